/*
 * Builds the quads and images that render tests draw, owns the offscreen window they draw into,
 * and judges the pixels read back. A test fills `images` and a draw list, `render` turns the list
 * into an image, and `at` or `pixel` picks single pixels for `near`, while
 * `expectMatchesReference` checks the whole image against a PNG. `useWindow` must have succeeded
 * before anything is drawn. The renderer's callbacks write to the fixture's `loads` and `errors`,
 * which therefore keep their contents when the window is recreated.
 */
#include "render_fixture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "platform/backends/gles2/image_file.h"
#include "platform/backends/rwops/rw_content.h"

namespace rt::test {

bool gUpdateReferences = false;

std::ostream& operator<<(std::ostream& out, Rgba c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

int byteOf(float c) {
    // Rounds to nearest after clamping, so 0.5 gives 127.5 and then 128, and 1.2 gives 255.
    return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

Rgba rgbaOf(Color c) {
    return {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
}

// Scales only, with the camera at the origin: x by 0.1125 and y by 0.2, so world (4, 2.5) lands at
// clip (0.45, 0.5).
Affine2 worldToClip() {
    return {1.0f / (kHalfHeight * kAspect), 0, 0, 1.0f / kHalfHeight, 0, 0};
}

// The matrices apply from right to left. For a 4x4 sprite at (-5, 0) without rotation, the unit
// corner (1, 1) becomes (0.5, 0.5), then world (-3, 2), then clip space.
DrawQuad sprite(std::string_view image, Vec2 centre, Vec2 size, float degrees, Color color) {
    DrawQuad q;
    q.image = image;
    // The unit square's centre onto the sprite's centre, as a centred pivot does.
    q.toClip =
        worldToClip() * Affine2::trs(centre, degrees, size) * Affine2{1, 0, 0, 1, -0.5f, -0.5f};
    q.color = color;
    return q;
}

DrawQuad clipRect(std::string_view image, Vec2 min, Vec2 max, Color color) {
    DrawQuad q;
    q.image = image;
    // Maps unit corner (0, 0) to `min` and (1, 1) to `max`; the full view from -1 to 1 gets scale
    // 2 and offset -1.
    q.toClip = {max.x - min.x, 0, 0, max.y - min.y, min.x, min.y};
    q.color = color;
    return q;
}

Image solidImage(int w, int h, Rgba c) {
    Image image{w, h, {}};
    for (int i = 0; i < w * h; ++i) {
        // The casts keep only the low 8 bits, so channels must lie in 0 to 255; 256 would turn
        // into 0.
        image.rgba.insert(image.rgba.end(),
                          {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                           static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)});
    }
    return image;
}

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance) {
    // The largest single channel difference decides, not the sum: (128, 0, 128) against (126, 1,
    // 128) gives 2.
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                            std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << actual << " differs from " << expected << " by " << d;
}

void RenderTest::SetUp() {
    useWindow(width, height);
}

void RenderTest::TearDown() {
    renderer.reset();  // needs the context to release its GL objects
    context.reset();
}

void RenderTest::useWindow(int w, int h) {
    // Same order as in TearDown: the old renderer must go while its context still exists.
    renderer.reset();
    context.reset();
    width = w;
    height = h;
    std::string why;
    context = GlContext::create({.width = w, .height = h}, why);
    ASSERT_TRUE(context) << why;
    int dw = 0, dh = 0;
    context->drawableSize(dw, dh);
    // Tests probe exact pixel positions, so a drawable scaled differently from the requested size
    // must fail here.
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    renderer = std::make_unique<Renderer>(
        [this](std::string_view name, std::string& whyNot) -> std::optional<Image> {
            // Counted before the lookup, so failed loads count too.
            ++loads[std::string(name)];
            auto it = images.find(name);
            if (it == images.end()) {
                whyNot = "no such test image";
                return std::nullopt;
            }
            // Hands out a copy, so the entry can be loaded again after its texture was released.
            return it->second;
        },
        [this](std::string_view message) { errors.emplace_back(message); });
    ASSERT_TRUE(renderer->ready()) << (errors.empty() ? "" : errors.front());
}

Image RenderTest::render(const DrawList& list) {
    renderer->draw(list, width, height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return {width, height, readPixels(0, 0, width, height)};
}

Rgba RenderTest::pixel(const Image& image, int x, int y) const {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        ADD_FAILURE() << "probe (" << x << ", " << y << ") lies outside the image";
        return {};
    }
    // Four bytes per pixel, row by row: at width 160, pixel (2, 1) starts at byte 648.
    const auto* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Rgba RenderTest::at(const Image& image, Vec2 world) const {
    const Vec2 clip = worldToClip().apply(world);
    // Clip -1 to 1 spans the width, and y is flipped because rows count from the top. At 160x90,
    // world (0, 1.5) is column 80, row 31.
    const auto x = static_cast<int>(std::floor((clip.x + 1) / 2 * static_cast<float>(image.width)));
    const auto y =
        static_cast<int>(std::floor((1 - clip.y) / 2 * static_cast<float>(image.height)));
    // A point on the right edge computes column 160 and is pulled back to 159; points beyond the
    // view read the nearest edge pixel.
    return pixel(image, std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
}

void RenderTest::expectMatchesReference(const Image& actual, const std::string& name,
                                        int tolerance) const {
    const std::filesystem::path reference =
        std::filesystem::path(TB_RENDER_REFERENCES) / (name + ".png");
    if (gUpdateReferences) {
        ASSERT_TRUE(writePng(reference, actual)) << "cannot write " << reference;
        std::printf("updated %s\n", reference.string().c_str());
        return;
    }
    std::string why;
    const std::optional<Image> expected =
        readPng(RwContent(reference.parent_path()), reference.filename().string(), &why);
    const std::filesystem::path actualDir(TB_RENDER_ACTUAL);
    std::filesystem::create_directories(actualDir);
    const std::filesystem::path actualFile = actualDir / (name + ".png");
    if (!expected) {
        writePng(actualFile, actual);
        ADD_FAILURE() << "no reference " << name << " (" << why
                      << "); regenerate with desktop_tests --update-references; actual image in "
                      << actualFile;
        return;
    }
    // The loop below uses one offset for both images, so their sizes must agree first.
    if (expected->width != actual.width || expected->height != actual.height) {
        writePng(actualFile, actual);
        ADD_FAILURE() << "reference " << name << " is " << expected->width << "x"
                      << expected->height << ", rendered " << actual.width << "x" << actual.height;
        return;
    }
    int worst = 0, worstX = 0, worstY = 0, over = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * actual.width + x) * 4;
            int d = 0;
            for (std::size_t c = 0; c < 3; ++c)
                d = std::max(d, std::abs(actual.rgba[i + c] - expected->rgba[i + c]));
            if (d > tolerance) ++over;
            // Strictly greater, so among equal differences the first in row order is reported.
            if (d > worst) {
                worst = d;
                worstX = x;
                worstY = y;
            }
        }
    }
    // Differences within the tolerance pass without writing an image.
    if (over == 0) return;
    writePng(actualFile, actual);
    ADD_FAILURE() << name << ": " << over << " pixels differ by more than " << tolerance
                  << "; the largest difference is " << worst << " at (" << worstX << ", " << worstY
                  << "): rendered " << pixel(actual, worstX, worstY) << ", reference "
                  << pixel(*expected, worstX, worstY) << ". Actual image: " << actualFile;
}

}  // namespace rt::test
