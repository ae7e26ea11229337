// Every scene fills every window from 4:3 to 21:9: the game's real scenes are drawn
// offscreen at phone and tablet shapes with the clear colour made a loud magenta, and no
// pixel of the window's edge rows and columns may show it. (A bar would; the backgrounds'
// bleed must not.) The pictures are written next to the test program to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/temp_dir.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/sdl/screenshot.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "support/quiet_game.h"

namespace game {
namespace {

namespace fs = std::filesystem;

struct Shape {
    const char* name;
    int width, height;
};
// 20:9 and 21:9 phones, a 4:3 tablet; small, since only the edges matter.
constexpr Shape kShapes[] = {{"20x9", 240, 108}, {"21x9", 252, 108}, {"4x3", 200, 150}};
constexpr rt::Color kClear{1, 0, 1, 1};

bool isClear(const rt::Image& image, int x, int y) {
    const auto* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

// A picture of the window at this shape after `seconds` of play.
rt::ScreenshotOptions shotOf(const Shape& shape, double seconds, const GameContent& content) {
    rt::ScreenshotOptions shot;
    shot.width = shape.width;
    shot.height = shape.height;
    shot.seconds = seconds;
    shot.cooked = content.cooked;
    return shot;
}

// The first edge pixel that shows the clear colour, as "x,y", or empty.
std::string clearEdgePixel(const rt::Image& image) {
    for (int x = 0; x < image.width; ++x)
        for (int y : {0, image.height - 1})
            if (isClear(image, x, y)) return std::to_string(x) + "," + std::to_string(y);
    for (int y = 0; y < image.height; ++y)
        for (int x : {0, image.width - 1})
            if (isClear(image, x, y)) return std::to_string(x) + "," + std::to_string(y);
    return {};
}

TEST(FullScreen, EverySceneIsPaintedToTheEdgesOfEveryWindowShape) {
    const GameContent content = openContent({TB_SOURCE_ASSETS, TB_COOKED_ASSETS});
    const fs::path shots = fs::path(TB_LIFECYCLE_SHOTS) / "full_screen";
    fs::create_directories(shots);
    int scenes = 0;
    for (int index = 0; index <= 13; ++index) {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE("scene " + std::to_string(index) + " at " + shape.name);
            test::QuietGame game(content);
            rt::Engine& engine = game.engine;
            engine.loadScene(index);
            engine.frame(0);
            if (engine.activeSceneIndex() != index) break;  // a scene still to be made
            rt::Camera* camera = rt::Camera::main(engine);
            ASSERT_NE(camera, nullptr);
            camera->background = kClear;
            rt::ScreenshotOptions shot = shotOf(shape, 1.0, content);
            std::string error;
            const auto picture = rt::captureScreenshot(engine, shot, error);
            ASSERT_TRUE(picture) << error;
            rt::writePng(shots / ("scene" + std::to_string(index) + "_" + shape.name + ".png"),
                         picture->image);
            EXPECT_EQ(clearEdgePixel(picture->image), "") << "a bar shows at this pixel";
            if (&shape == &kShapes[0]) ++scenes;
        }
    }
    EXPECT_GE(scenes, 6) << "the menu, the loading scene, the choices and the mixing at least";
}

int brightness(const rt::Image& image, int x, int y) {
    const auto* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return p[0] + p[1] + p[2];
}

// A panel's dim covers the whole window: the edges a wide phone or a tablet shows beside the
// view darken with it, as the view does, for each panel that dims the game.
TEST(FullScreen, APanelDimsTheEdgesOfEveryWindowShapeToo) {
    const GameContent content = openContent({TB_SOURCE_ASSETS, TB_COOKED_ASSETS});
    struct Panel {
        int scene;
        const char* object;  // shown to open the panel
    };
    const Panel panels[] = {{3, "SettingsPanel/Panel"},
                            {0, "PolicyPanel"},
                            {0, "ExitPopUp/blackTexture"},
                            {8, "RateUs/ParentalGate/Gate"}};
    for (const Panel& panel : panels) {
        for (const Shape& shape : {kShapes[0], kShapes[2]}) {
            SCOPED_TRACE(std::string(panel.object) + " at " + shape.name);
            test::QuietGame game(content);
            rt::Engine& engine = game.engine;
            engine.loadScene(panel.scene);
            engine.frame(0);
            rt::ScreenshotOptions shot = shotOf(shape, 0.5, content);
            std::string error;
            const auto open = rt::captureScreenshot(engine, shot, error);
            ASSERT_TRUE(open) << error;
            rt::GameObject* object = engine.activeScene()->findPath(panel.object);
            ASSERT_NE(object, nullptr);
            object->setActive(true);
            shot.seconds = 0.05;
            const auto dimmed = rt::captureScreenshot(engine, shot, error);
            ASSERT_TRUE(dimmed) << error;
            // The middle of the left and of the top edge: beside or above the view.
            const int w = shape.width, h = shape.height;
            for (const auto& [x, y] : {std::pair{0, h / 2}, std::pair{w / 2, 0}})
                EXPECT_LT(brightness(dimmed->image, x, y), brightness(open->image, x, y) * 8 / 10)
                    << "the window's edge at " << x << "," << y << " is not dimmed";
        }
    }
}

}  // namespace
}  // namespace game
