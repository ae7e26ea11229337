// The atlas changes no picture: every scene, played for a moment, is drawn once from its
// atlas pages and once from each sprite's own file as cooked (which does not ship), in one GL
// context, and the two pictures must match within what the pages' palette costs; drawn from
// the pages shrunk to the window's size, they must match within what the shrinking softens.
// All three are written next to the test program to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/temp_dir.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/gles2/image_scale.h"
#include "platform/backends/gles2/renderer.h"
#include "platform/backends/sdl/gl_context.h"
#include "platform/core/engine.h"
#include "platform/render/atlas_index.h"
#include "platform/render/render_model.h"
#include "platform/render/screen.h"
#include "support/quiet_game.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 723;

struct Difference {
    double meanDelta = 0;  // over every channel of every pixel, in 8-bit steps
    double farShare = 0;   // pixels with a channel more than kFar steps off
    int maxDelta = 0;
};
constexpr int kFar = 32;

Difference compare(const rt::Image& a, const rt::Image& b) {
    Difference d;
    long long sum = 0, far = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int pixelMax = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int delta = std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]});
            sum += delta;
            pixelMax = std::max(pixelMax, delta);
        }
        d.maxDelta = std::max(d.maxDelta, pixelMax);
        if (pixelMax > kFar) ++far;
    }
    const double pixels = static_cast<double>(a.rgba.size() / 4);
    d.meanDelta = static_cast<double>(sum) / (pixels * 3);
    d.farShare = static_cast<double>(far) / pixels;
    return d;
}

rt::Image drawn(rt::Renderer& renderer, const rt::DrawList& list) {
    renderer.draw(list, kWidth, kHeight);
    rt::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgba = rt::readPixels(0, 0, kWidth, kHeight);
    return image;
}

TEST(AtlasPictures, EverySceneLooksTheSameFromItsPagesAsFromItsFiles) {
    const GameContent content = openContent({TB_SOURCE_ASSETS, TB_COOKED_ASSETS});
    // Every sprite as the cook made it, one file each, before the packer put it in a page.
    const auto spriteFiles = openContent({TB_SOURCE_ASSETS, TB_SPRITE_FILES}).cooked;
    const fs::path shots = fs::path(TB_LIFECYCLE_SHOTS) / "atlas";
    fs::create_directories(shots);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    rt::GlContextOptions gl;
    gl.width = kWidth;
    gl.height = kHeight;
    gl.visible = false;
    gl.vsync = false;
    std::string error;
    auto context = rt::GlContext::create(gl, error);
    ASSERT_TRUE(context) << error;

    int scenes = 0, paged = 0;
    for (int index = 0; index <= 13; ++index) {
        SCOPED_TRACE("scene " + std::to_string(index));
        test::QuietGame game(content);
        rt::Engine& engine = game.engine;
        engine.module<rt::Screen>().resize(kWidth, kHeight);
        engine.loadScene(index);
        engine.frame(0);
        if (engine.activeSceneIndex() != index) continue;  // a scene still to be made
        ++scenes;
        rt::AtlasIndex& atlas = engine.module<rt::AtlasIndex>();
        ASSERT_FALSE(atlas.empty()) << "the cooked content has no atlas";
        atlas.select(index);
        if (!atlas.firstPages().empty()) ++paged;
        for (int i = 0; i < 90; ++i) engine.frame(1.0f / 60);  // things move in

        const rt::DrawList& list = engine.module<rt::RenderModel>().build();
        rt::Renderer fromPages(rt::pngLoader(content.cooked));
        fromPages.setAtlas(&atlas);
        const rt::Image paged_ = drawn(fromPages, list);
        const int pageCalls = fromPages.lastFrame().drawCalls;
        rt::Renderer fromFiles(rt::pngLoader(spriteFiles));
        const rt::Image files = drawn(fromFiles, list);
        const int fileCalls = fromFiles.lastFrame().drawCalls;
        const std::string stem = "scene" + std::to_string(index);
        rt::writePng(shots / (stem + "_pages.png"), paged_);
        rt::writePng(shots / (stem + "_files.png"), files);

        // The pages shrunk as a window of this height loads them.
        rt::Renderer fromShrunk(
            rt::scaledLoader(rt::pngLoader(content.cooked), rt::textureScaleFor(kHeight)));
        fromShrunk.setAtlas(&atlas);
        const rt::Image shrunk = drawn(fromShrunk, list);
        rt::writePng(shots / (stem + "_shrunk.png"), shrunk);

        const Difference d = compare(paged_, files);
        const Difference s = compare(shrunk, files);
        std::printf(
            "figure: scene %d: %d draw calls from pages, %d from files; mean difference "
            "%.3f, %.4f%% of pixels over %d; shrunk to %.2f: %.3f, %.4f%%\n",
            index, pageCalls, fileCalls, d.meanDelta, d.farShare * 100, kFar,
            rt::textureScaleFor(kHeight), s.meanDelta, s.farShare * 100);
        EXPECT_LT(d.meanDelta, 0.25) << "max " << d.maxDelta;
        EXPECT_LT(d.farShare, 0.0005) << "max " << d.maxDelta;
        EXPECT_LE(pageCalls, fileCalls);
        // Shrunk, thin outlines soften a little but nothing moves or bleeds.
        EXPECT_LT(s.meanDelta, 1.5) << "max " << s.maxDelta;
        EXPECT_LT(s.farShare, 0.012) << "max " << s.maxDelta;
    }
    EXPECT_GE(scenes, 14);
    EXPECT_EQ(paged, scenes) << "every scene draws from pages";
}

// What ships holds each sprite once: in a page, or (too large for one) as its own file.
TEST(AtlasPictures, EverySpriteShipsOnceInAPageOrAsItsOwnFile) {
    const GameContent content = openContent({TB_SOURCE_ASSETS, TB_COOKED_ASSETS});
    test::QuietGame game(content);
    rt::Engine& engine = game.engine;
    const rt::AtlasIndex& atlas = engine.module<rt::AtlasIndex>();
    ASSERT_FALSE(atlas.empty());
    const fs::path made = fs::path(TB_SPRITE_FILES) / "sprites";
    int sprites = 0, alone = 0;
    for (const auto& entry : fs::recursive_directory_iterator(made)) {
        if (entry.path().extension() != ".png") continue;
        std::string name = fs::relative(entry.path(), made).replace_extension().generic_string();
        const bool inPage = atlas.find(name) != nullptr;
        const bool ownFile = fs::exists(fs::path(TB_COOKED_ASSETS) / "sprites" / (name + ".png"));
        EXPECT_NE(inPage, ownFile) << name << (inPage ? " ships twice" : " does not ship");
        ++sprites;
        alone += ownFile;
    }
    EXPECT_GT(sprites, 100);
    EXPECT_LT(alone, 12) << "only what is too large for a page ships alone";
}

}  // namespace
}  // namespace game
