#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/gles2/image.h"
#include "platform/backends/gles2/renderer.h"
#include "platform/backends/sdl/gl_context.h"
#include "platform/render/draw_list.h"

namespace rt::test {

// Set by main() from --update-references: reference comparisons then write
// the rendered image as the new reference instead of comparing.
extern bool gUpdateReferences;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(Rgba, Rgba) = default;
};
std::ostream& operator<<(std::ostream& out, Rgba c);

// Expected 8-bit value of a colour channel in [0, 1].
int byteOf(float c);
Rgba rgbaOf(Color c);

// The world the render model would give: a camera of half-height 5 over a
// 16:9 view, so one world unit is 9 pixels at 160x90.
constexpr float kHalfHeight = 5.0f;
constexpr float kAspect = 16.0f / 9.0f;
Affine2 worldToClip();

// A sprite of `size` world units centred on `centre`, turned by `degrees`.
DrawQuad sprite(std::string_view image, Vec2 centre, Vec2 size, float degrees = 0,
                Color color = {});
// An axis-aligned rectangle straight in clip space.
DrawQuad clipRect(std::string_view image, Vec2 min, Vec2 max, Color color = {});

// Images made in code, so a test shows exactly which pixels it relies on.
Image solidImage(int width, int height, Rgba c);

// Renders draw lists offscreen and compares them with checked-in references.
// Test images come from `images`; the loader counts its calls per name.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // (Re)creates the window and renderer at this size.
    void useWindow(int width, int height);
    // Draws the list into the whole window and reads it back.
    Image render(const DrawList& list);

    Rgba pixel(const Image& image, int x, int y) const;  // y from the top
    // The pixel under a world point of the fitted 16:9 view filling the window.
    Rgba at(const Image& image, Vec2 world) const;

    // Compares with references/<name>.png within `tolerance` per channel; on a
    // difference reports the largest one and where, and writes the actual image
    // to the build tree.
    void expectMatchesReference(const Image& actual, const std::string& name,
                                int tolerance = 3) const;

    std::map<std::string, Image, std::less<>> images;
    std::map<std::string, int, std::less<>> loads;
    std::vector<std::string> errors;

    std::unique_ptr<GlContext> context;
    std::unique_ptr<Renderer> renderer;
    int width = 160, height = 90;
};

// Within `tolerance` per channel, alpha ignored (the window's alpha is not shown).
::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 2);

}  // namespace rt::test
