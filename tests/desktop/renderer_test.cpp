#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/backends/gles2/image_file.h"
#include "platform/backends/gles2/renderer.h"
#include "platform/backends/rwops/rw_content.h"
#include "render_fixture.h"

namespace rt::test {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kYellow{1, 1, 0, 1};
// Comes out as 51 in each channel, a background that no quad in these tests uses, so a probe can
// tell "nothing was drawn here" from the other colours.
const Color kGrey{0.2f, 0.2f, 0.2f, 1};
// What the renderer draws in place of an image it could not load.
const Rgba kMagenta{255, 0, 255};

// 8x8, one colour per quarter: top-left red, top-right green, bottom-left
// blue, bottom-right yellow. Shows which way round an image lands.
Image quadrantsImage() {
    Image image{8, 8, {}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Rows are appended from the top, so y >= 4 is the lower half of the picture.
            const bool right = x >= 4, bottom = y >= 4;
            const Rgba c = !bottom ? (right ? Rgba{0, 255, 0} : Rgba{255, 0, 0})
                                   : (right ? Rgba{255, 255, 0} : Rgba{0, 0, 255});
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.b), 255});
        }
    }
    return image;
}

// 16x2, four bands of four columns from the left: red, green, blue, white.
Image bandsImage() {
    const Rgba bands[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    Image image{16, 2, {}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Integer division gives the band: columns 0 to 3 are band 0, and column 15 is band 3.
            const Rgba c = bands[x / 4];
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.b), 255});
        }
    }
    return image;
}

// 32x32 mask: opaque within radius 10 of the centre, alpha 100 (below one
// half, so outside the mask) out to radius 15, clear beyond. Green everywhere,
// a colour that must never reach the screen.
Image discImage() {
    Image image{32, 32, {}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Measured from the pixel's centre, hence the half, so the disc is symmetric around
            // (16, 16), where four pixels meet.
            const float r =
                std::hypot(static_cast<float>(x) + 0.5f - 16, static_cast<float>(y) + 0.5f - 16);
            // Alpha 100 is about 0.39 of full, a value that would count as mask if the test were
            // merely "not zero".
            const std::uint8_t a = r < 10 ? 255 : r < 15 ? 100 : 0;
            image.rgba.insert(image.rgba.end(), {0, 255, 0, a});
        }
    }
    return image;
}

// A quad of `size` with its left edge at `left`, cropped to the first `fill`
// of the image the way the render model passes a horizontal fill amount.
DrawQuad filled(std::string_view image, Vec2 left, Vec2 size, float fill, float uvStart = 0) {
    DrawQuad q;
    q.image = image;
    // The width shrinks along with the crop, so the image is cut off and not squeezed. A size of
    // 12 with fill 0.5 is 6 wide and shows the first half. With fill 1 and uvStart 0.5 it is also
    // 6 wide, still begins at `left`, and shows the second half. Fill 0 gives a quad without
    // width.
    q.toClip = worldToClip() *
               Affine2{size.x * (fill - uvStart), 0, 0, size.y, left.x, left.y - size.y / 2};
    q.uvMin = {uvStart, 0};
    q.uvMax = {fill, 1};
    return q;
}

// Works on a copy, so it can wrap a quad built in the same expression.
DrawQuad masked(DrawQuad q, MaskInteraction mask) {
    q.mask = mask;
    return q;
}

TEST_F(RenderTest, WorldDrawsBackToFrontAndTheOverlayOnTop) {
    // Red covers x from -5 to 1, green -2 to 4 and blue -1 to 1, so each probe below lies where a
    // known set of them overlaps.
    DrawList list;
    list.background = kGrey;
    list.world = {sprite("", {-2, 0}, {6, 6}, 0, kRed), sprite("", {1, 0}, {6, 4}, 0, kGreen),
                  sprite("", {0, 1}, {2, 6}, 0, kBlue)};
    list.overlay = {sprite("", {0, 1.5f}, {1, 1}, 0, kYellow)};
    const Image img = render(list);

    EXPECT_TRUE(near(at(img, {-4, 0}), rgbaOf(kRed)));
    EXPECT_TRUE(near(at(img, {-1.5f, 0}), rgbaOf(kGreen))) << "second over first";
    EXPECT_TRUE(near(at(img, {0, 0}), rgbaOf(kBlue))) << "third over both";
    // Above red, which ends at y = 3, and green, which ends at 2, so blue is alone here.
    EXPECT_TRUE(near(at(img, {0, 3.5f}), rgbaOf(kBlue)));
    EXPECT_TRUE(near(at(img, {0, 1.5f}), rgbaOf(kYellow))) << "overlay over the world";
    EXPECT_TRUE(near(at(img, {6, 0}), rgbaOf(kGrey)));
    expectMatchesReference(img, "sorting");
}

TEST_F(RenderTest, ImageCornersFollowTheQuadsAffine) {
    images["quadrants"] = quadrantsImage();
    DrawList list;
    list.background = kGrey;
    // The same image upright, turned by a right angle, and both stretched and turned. The first
    // two show the orientation, the third that size and turn are applied in the right order.
    list.world = {sprite("quadrants", {-5, 0}, {4, 4}), sprite("quadrants", {0, 0}, {4, 4}, 90),
                  sprite("quadrants", {5.5f, 0}, {5, 2}, 30)};
    const Image img = render(list);

    // Upright: the image's top-left is at the top-left.
    EXPECT_TRUE(near(at(img, {-6, 1}), rgbaOf(kRed)));
    EXPECT_TRUE(near(at(img, {-4, 1}), rgbaOf(kGreen)));
    EXPECT_TRUE(near(at(img, {-6, -1}), rgbaOf(kBlue)));
    EXPECT_TRUE(near(at(img, {-4, -1}), rgbaOf(kYellow)));
    // A quarter turn anticlockwise carries the top-left corner to the bottom-left.
    EXPECT_TRUE(near(at(img, {-1, -1}), rgbaOf(kRed)));
    EXPECT_TRUE(near(at(img, {-1, 1}), rgbaOf(kGreen)));
    EXPECT_TRUE(near(at(img, {1, 1}), rgbaOf(kYellow)));
    EXPECT_TRUE(near(at(img, {1, -1}), rgbaOf(kBlue)));
    // Stretched 5x2 and turned 30 degrees: points of the local upper-right and
    // lower-left quarters land where only the rotated quad reaches.
    const float c = std::cos(30 * kDegToRad), s = std::sin(30 * kDegToRad);
    // The centre of the upper-right quarter is (1.25, 0.5) from the middle before the turn, and
    // lands at about (6.33, 1.06). An unturned quad ends at y = 1 and would miss it.
    EXPECT_TRUE(near(at(img, {5.5f + 1.25f * c - 0.5f * s, 1.25f * s + 0.5f * c}), rgbaOf(kGreen)));
    EXPECT_TRUE(near(at(img, {5.5f - 1.25f * c + 0.5f * s, -1.25f * s - 0.5f * c}), rgbaOf(kBlue)));
    expectMatchesReference(img, "rotation");
}

TEST_F(RenderTest, BlendsPremultipliedOverTheBackground) {
    images["glass"] = solidImage(4, 4, {255, 255, 255, 128});  // half-transparent white
    // If its red were not multiplied by its alpha of 0, blending would add it to the blue and the
    // sprite would show as magenta.
    images["ghost"] = solidImage(4, 4, {255, 0, 0, 0});        // red, but fully transparent
    DrawList list;
    list.background = kBlue;
    list.world = {
        sprite("", {-6, 0}, {2, 6}, 0, {1, 0, 0, 0.5f}),
        sprite("glass", {-3, 0}, {2, 6}),
        sprite("glass", {0, 0}, {2, 6}, 0, {1, 0, 0, 0.5f}),
        sprite("ghost", {3, 0}, {2, 6}),
        sprite("", {6, 0}, {2, 6}, 0, {1, 0, 0, 0.5f}),
        sprite("", {6, 0}, {2, 6}, 0, {0, 1, 0, 0.5f}),
    };
    const Image img = render(list);

    struct Case {
        float x;
        Rgba expected;
        const char* what;
    };
    // Premultiplied blending adds source times alpha to background times (1 - alpha). Glass tinted
    // red at one half has an alpha of about 0.5 * 0.5 = 0.25, so red is 64 and blue 191. In the
    // last case red over blue gives (128, 0, 128), and green over that halves both and adds 128 of
    // its own.
    const Case cases[] = {
        {-6, {128, 0, 128}, "straight-alpha tint, half over blue"},
        {-3, {128, 128, 255}, "half-transparent texture: white half over blue"},
        {0, {64, 0, 191}, "texture alpha times tint alpha: a quarter of red"},
        {3, {0, 0, 255}, "a transparent pixel adds nothing, whatever its colour"},
        {6, {64, 128, 64}, "green half over red half over blue"},
    };
    for (const Case& c : cases) EXPECT_TRUE(near(at(img, {c.x, 0}), c.expected)) << c.what;
    expectMatchesReference(img, "alpha");
}

TEST_F(RenderTest, FillAmountShowsTheLeftPartOfTheImage) {
    images["bands"] = bandsImage();
    struct Row {
        float y, fill, uvStart;
        int bandAt[4];  // which band each quarter of the full width shows; -1: background
    };
    // The rows are 2 units apart and 1.5 high, so a strip of background lies between them and none
    // can colour another's probe.
    const Row rows[] = {
        {4, 1.0f, 0, {0, 1, 2, 3}},
        {2, 0.5f, 0, {0, 1, -1, -1}},
        {0, 0.25f, 0, {0, -1, -1, -1}},
        {-2, 0.0f, 0, {-1, -1, -1, -1}},
        // A crop need not start at the image's left edge.
        {-4, 1.0f, 0.5f, {2, 3, -1, -1}},
    };
    DrawList list;
    list.background = kGrey;
    for (const Row& r : rows)
        list.world.push_back(filled("bands", {-6, r.y}, {12, 1.5f}, r.fill, r.uvStart));
    const Image img = render(list);

    const Rgba bandColour[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const Row& r : rows) {
        for (int slot = 0; slot < 4; ++slot) {
            const int band = r.bandAt[slot];
            // The full width runs from x = -6 to 6, so its quarters are 3 wide with centres at
            // -4.5, -1.5, 1.5 and 4.5. Probing the centres keeps clear of the band borders, where
            // filtering may mix colours.
            EXPECT_TRUE(near(at(img, {-4.5f + 3.0f * static_cast<float>(slot), r.y}),
                             band < 0 ? rgbaOf(kGrey) : bandColour[band]))
                << "fill " << r.fill << " from " << r.uvStart << ", quarter " << slot;
        }
    }
    expectMatchesReference(img, "fill");
}

TEST_F(RenderTest, MasksClipInsideAndOutsideAndNeverTheOverlay) {
    images["disc"] = discImage();
    DrawList list;
    list.background = kGrey;
    // A textured mask and one without an image. The second covers x from -6.5 to -3.5 and must
    // count over its whole area.
    list.masks = {sprite("disc", {3, 0}, {6, 6}), sprite("", {-5, 0}, {3, 8})};
    // Red and blue both cover the full view with opposite mask modes, so outside the green strip
    // the colour tells directly whether a point counts as inside a mask.
    list.world = {
        masked(clipRect("", {-1, -1}, {1, 1}, kRed), MaskInteraction::VisibleInsideMask),
        masked(clipRect("", {-1, -1}, {1, 1}, kBlue), MaskInteraction::VisibleOutsideMask),
        sprite("", {0, -4}, {18, 1}, 0, kGreen),
    };
    // The canvas ignores masks even if a quad asks for one.
    list.overlay = {
        masked(sprite("", {6, 3.5f}, {1, 1}, 0, kYellow), MaskInteraction::VisibleInsideMask)};
    const Image img = render(list);

    // The disc's opaque core has radius 10/32 of 6 units, about 1.9.
    EXPECT_TRUE(near(at(img, {3, 0}), rgbaOf(kRed)));
    EXPECT_TRUE(near(at(img, {4.5f, 0}), rgbaOf(kRed)));
    // 2.4 units from the disc's centre is 12.8 of its pixels, in the ring of alpha 100 between
    // radius 10 and 15.
    EXPECT_TRUE(near(at(img, {5.4f, 0}), rgbaOf(kBlue))) << "alpha below one half is not mask";
    EXPECT_TRUE(near(at(img, {3, 2.4f}), rgbaOf(kBlue))) << "alpha below one half is not mask";
    EXPECT_TRUE(near(at(img, {-5, 2}), rgbaOf(kRed))) << "a solid mask counts too";
    EXPECT_TRUE(near(at(img, {0, 3}), rgbaOf(kBlue)));
    EXPECT_TRUE(near(at(img, {-8, 4}), rgbaOf(kBlue)));
    EXPECT_TRUE(near(at(img, {-5, -4}), rgbaOf(kGreen))) << "unmasked quad inside a mask";
    EXPECT_TRUE(near(at(img, {0, -4}), rgbaOf(kGreen))) << "unmasked quad outside masks";
    EXPECT_TRUE(near(at(img, {6, 3.5f}), rgbaOf(kYellow)));
    expectMatchesReference(img, "masks");

    // Next frame without masks: nothing is inside, everything outside; the
    // last frame's stencil must not linger.
    list.masks.clear();
    const Image next = render(list);
    EXPECT_TRUE(near(at(next, {3, 0}), rgbaOf(kBlue)));
    EXPECT_TRUE(near(at(next, {-5, 2}), rgbaOf(kBlue)));
    // The overlay quad asks to be visible inside a mask and there is none now, so it would vanish
    // if the overlay obeyed masks.
    EXPECT_TRUE(near(at(next, {6, 3.5f}), rgbaOf(kYellow)));
}

// The expected rectangles are x, y, width and height. The side that limits the view is filled, and
// what is left on the other is shared between two bars.
TEST(FitViewport, LargestCentredRectangleOfTheAspect) {
    struct Case {
        float aspect;
        int w, h;
        ViewportRect expected;
    };
    // In 160x120 the width limits: 160 * 9 / 16 = 90 rows are used, and the 30 left over make two
    // bars of 15. In 101x100 a square leaves one column, and half of it rounds down to x = 0. An
    // aspect of zero or NaN must not reach a division, so it falls back to the window.
    const Case cases[] = {
        {16.0f / 9, 160, 90, {0, 0, 160, 90}},
        {16.0f / 9, 160, 120, {0, 15, 160, 90}},  // 4:3 window: bars above and below
        {16.0f / 9, 180, 90, {10, 0, 160, 90}},   // 2:1 window: bars left and right
        {16.0f / 9, 1920, 1200, {0, 60, 1920, 1080}},
        {1.0f, 101, 100, {0, 0, 100, 100}},  // an odd pixel left over goes right
        {2.0f, 100, 100, {0, 25, 100, 50}},
        {0.0f, 64, 48, {0, 0, 64, 48}},  // no usable aspect: the whole window
        {std::nanf(""), 64, 48, {0, 0, 64, 48}},
        {16.0f / 9, 0, 0, {0, 0, 0, 0}},
    };
    // The whole rectangle is compared at once, and the message spells out what came back.
    for (const Case& c : cases) {
        const ViewportRect r = fitViewport(c.aspect, c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.aspect << " in " << c.w << "x" << c.h << ": got " << r.x
                                 << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST_F(RenderTest, BarsInTheBackgroundColourAroundTheFittedView) {
    const Rgba orange{255, 128, 0};
    struct Case {
        int w, h;
        const char* reference;
        // First and one-past-last rows/columns of the view, top-down.
        int left, top, right, bottom;
    };
    // `right` and `bottom` are one past the view: 180 columns with a view of 160 leave 10 on each
    // side, so the view is columns 10 to 169.
    const Case cases[] = {
        {160, 120, "bars_4x3", 0, 15, 160, 105},
        {180, 90, "bars_2x1", 10, 0, 170, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // The case needs a window of its own shape, so the fixture's context and renderer are
        // replaced, and `width` and `height` follow.
        useWindow(c.w, c.h);
        DrawList list;
        list.background = {0.1f, 0.1f, 0.4f, 1};
        // The whole view in orange, a green marker in its top-left corner.
        list.world = {clipRect("", {-1, -1}, {1, 1}, {1, 128.0f / 255, 0, 1}),
                      clipRect("", {-1, 0.8f}, {-0.8f, 1}, kGreen)};
        const Image img = render(list);
        const Rgba bg = rgbaOf(list.background);
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        // Each shape has bars in one direction only, so the probes just outside the view go above
        // and below, or else left and right.
        if (c.top > 0) {
            EXPECT_TRUE(near(pixel(img, midX, c.top - 1), bg));
            EXPECT_TRUE(near(pixel(img, midX, c.bottom), bg));
        } else {
            EXPECT_TRUE(near(pixel(img, c.left - 1, midY), bg));
            EXPECT_TRUE(near(pixel(img, c.right, midY), bg));
        }
        // Together with the probes one pixel further out, these fix the view's edges exactly: a
        // rectangle off by one row or column fails one of the two.
        EXPECT_TRUE(near(pixel(img, midX, c.top), orange));
        EXPECT_TRUE(near(pixel(img, midX, c.bottom - 1), orange));
        EXPECT_TRUE(near(pixel(img, c.left, midY), orange));
        EXPECT_TRUE(near(pixel(img, c.right - 1, midY), orange));
        // The marker is a tenth of the view each way, 16 by 9 pixels, so one pixel in from the
        // corner is well inside it. A view drawn upside down would have it at the bottom.
        EXPECT_TRUE(near(pixel(img, c.left + 1, c.top + 1), rgbaOf(kGreen)));
        expectMatchesReference(img, c.reference);
    }
}

TEST_F(RenderTest, TheBackdropFillsTheBarsWhileTheWorldStaysInTheFittedView) {
    // Mint is what the backdrop's tint gives in bytes: 0.5 becomes 128, 0.85 becomes 217 and 0.75
    // becomes 191.
    const Rgba orange{255, 128, 0}, mint{128, 217, 191};
    struct Case {
        int w, h;
        int left, top, right, bottom;  // the view, as above
    };
    const Case cases[] = {{160, 120, 0, 15, 160, 105}, {180, 90, 10, 0, 170, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        useWindow(c.w, c.h);
        DrawList list;
        list.background = {0.1f, 0.1f, 0.4f, 1};
        // Both reach twice past the view's edges; only the backdrop may show there.
        list.backdrop = {clipRect("", {-2, -2}, {2, 2}, {0.5f, 0.85f, 0.75f, 1})};
        // Half the view's height, but twice its width, so in the wide window it would run into the
        // side bars if it were not clipped.
        list.world = {clipRect("", {-2, -0.5f}, {2, 0.5f}, {1, 128.0f / 255, 0, 1})};
        const Image img = render(list);
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        // Every edge of the window is painted by the backdrop, none by the clear colour.
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{c.w - 1, c.h - 1}, std::pair{midX, 0}})
            EXPECT_TRUE(near(pixel(img, x, y), mint)) << x << "," << y;
        // The backdrop covers this point as well, so orange shows that the world is drawn after
        // it.
        EXPECT_TRUE(near(pixel(img, midX, midY), orange));
        // In the 4:3 window the view already spans the full width and there is no side bar to
        // probe.
        if (c.left > 0) {
            EXPECT_TRUE(near(pixel(img, c.left - 1, midY), mint)) << "world clipped";
        }
    }
}

// The flash over a change of view: a world quad marked for the whole window covers the bars
// in its place among the world (over what lies under it, under what comes after).
TEST_F(RenderTest, AWholeWindowWorldQuadCoversTheBarsInItsDrawOrder) {
    const Rgba cream{255, 244, 224}, orange{255, 128, 0}, mint{128, 217, 191};
    useWindow(160, 120);  // the view: rows 15 to 104
    DrawList list;
    list.background = {0.1f, 0.1f, 0.4f, 1};
    list.backdrop = {clipRect("", {-2, -2}, {2, 2}, {0.5f, 0.85f, 0.75f, 1})};
    DrawQuad sheet = clipRect("", {-3, -3}, {3, 3}, {1, 244.0f / 255, 224.0f / 255, 1});
    sheet.clipped = false;
    list.world = {sheet, clipRect("", {-0.2f, -0.2f}, {0.2f, 0.2f}, {1, 128.0f / 255, 0, 1})};
    Image img = render(list);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{80, 5}, std::pair{159, 119}})
        EXPECT_TRUE(near(pixel(img, x, y), cream)) << x << "," << y;
    EXPECT_TRUE(near(pixel(img, 80, 60), orange)) << "what comes after draws over it";

    list.world[0].clipped = true;
    img = render(list);
    EXPECT_TRUE(near(pixel(img, 80, 5), mint)) << "an ordinary world quad stays in the view";
    EXPECT_TRUE(near(pixel(img, 80, 30), cream));
}

// A panel's dim: an overlay quad marked for the whole window covers the bars over the world,
// and the overlay after it still draws in the view.
TEST_F(RenderTest, AWholeWindowOverlayQuadCoversTheBarsOverTheWorld) {
    const Rgba mint{128, 217, 191}, orange{255, 128, 0}, black{0, 0, 0};
    useWindow(160, 120);  // the view: rows 15 to 104
    DrawList list;
    list.background = {0.1f, 0.1f, 0.4f, 1};
    list.backdrop = {clipRect("", {-2, -2}, {2, 2}, {0.5f, 0.85f, 0.75f, 1})};
    DrawQuad dim = clipRect("", {-3, -3}, {3, 3}, {0, 0, 0, 1});
    dim.clipped = false;
    list.overlay = {dim, clipRect("", {-0.2f, -0.2f}, {0.2f, 0.2f}, {1, 128.0f / 255, 0, 1})};
    Image img = render(list);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{80, 5}, std::pair{159, 119}})
        EXPECT_TRUE(near(pixel(img, x, y), black)) << x << "," << y;
    EXPECT_TRUE(near(pixel(img, 80, 60), orange));

    list.overlay[0].clipped = true;
    img = render(list);
    EXPECT_TRUE(near(pixel(img, 80, 5), mint)) << "an ordinary overlay quad stays in the view";
    EXPECT_TRUE(near(pixel(img, 80, 30), black));
}

TEST_F(RenderTest, BatchesKeepDrawOrderAcrossTextureSwitches) {
    images["a"] = solidImage(2, 2, {255, 0, 0, 255});
    images["b"] = solidImage(2, 2, {0, 255, 0, 255});
    images["c"] = solidImage(2, 2, {0, 0, 255, 255});
    // A staircase where each quad overlaps the one before.
    const char* order[] = {"a", "b", "a", "", "a", "c", "c"};
    DrawList list;
    list.background = kGrey;
    for (int i = 0; i < 7; ++i) {
        const float x = -6 + 2 * static_cast<float>(i), y = 3 - static_cast<float>(i);
        list.world.push_back(sprite(order[i], {x, y}, {3, 3}, 0, order[i][0] ? Color{} : kYellow));
    }
    const Image img = render(list);

    EXPECT_EQ(renderer->lastFrame().quads, 7);
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1) << "four textures, each on a unit of its own";
    const Rgba expected[] = {{255, 0, 0}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0},
                             {255, 0, 0}, {0, 0, 255}, {0, 0, 255}};
    for (int i = 1; i < 7; ++i) {
        // The corner that quad i covers over quad i-1.
        const float x = -6 + 2 * static_cast<float>(i) - 0.6f, y = 3 - static_cast<float>(i) + 0.6f;
        EXPECT_TRUE(near(at(img, {x, y}), expected[i])) << "quad " << i << " over quad " << i - 1;
    }
    expectMatchesReference(img, "batching");
}

TEST_F(RenderTest, DrawCallsFollowRunsOfTextureAndMaskMode) {
    std::vector<std::string> names;
    for (int t = 0; t < 10; ++t) {
        names.push_back("tex" + std::to_string(t));
        images[names.back()] = solidImage(2, 2, {25 * t, 255 - 25 * t, 128, 255});
    }
    struct Case {
        const char* what;
        int masks, quads;
        int (*textureOf)(int i);
        MaskInteraction (*maskOf)(int i);
        bool apart;  // side by side, none over another; else all in one place
        int drawCalls;
    };
    auto none = [](int) { return MaskInteraction::None; };
    const Case cases[] = {
        // Eight textures a call: the ninth starts the next.
        {"500 sprites sorted into 10 textures", 0, 500, [](int i) { return i / 50; }, none, false,
         2},
        {"500 sprites cycling 10 textures, each over the last", 0, 500,
         [](int i) { return i % 10; }, none, false, 63},
        {"200 sprites cycling 10 textures side by side", 0, 200, [](int i) { return i % 10; }, none,
         true, 2},
        {"one texture, mask mode switching every 5, each over the last", 0, 20,
         [](int) { return 0; },
         [](int i) {
             return i / 5 % 2 ? MaskInteraction::VisibleInsideMask : MaskInteraction::None;
         },
         false, 4},
        {"masks and sprites of one texture", 3, 3, [](int) { return 0; }, none, false, 2},
    };
    for (const Case& c : cases) {
        DrawList list;
        for (int i = 0; i < c.masks; ++i) list.masks.push_back(sprite(names[0], {0, 0}, {1, 1}));
        for (int i = 0; i < c.quads; ++i) {
            const Vec2 at = c.apart ? Vec2{static_cast<float>(i % 20) * 0.85f - 8.1f,
                                           static_cast<float>(i / 20) * 0.8f - 4}
                                    : Vec2{0, 0};
            list.world.push_back(
                masked(sprite(names[c.textureOf(i)], at, {c.apart ? 0.6f : 1.0f, 1}), c.maskOf(i)));
        }
        renderer->draw(list, width, height);
        EXPECT_EQ(renderer->lastFrame().quads, c.masks + c.quads) << c.what;
        EXPECT_EQ(renderer->lastFrame().drawCalls, c.drawCalls) << c.what;
    }
}

// Calls joined across what lies between them, each sampling several textures, draw the same
// picture as the list's own order, one texture a call: many overlapping, turned, translucent
// quads of more pages than a call has units, some masked, some solid.
TEST_F(RenderTest, JoiningRunsOfATextureNeverChangesThePicture) {
    const Rgba colours[] = {{230, 40, 40, 255},  {40, 200, 60, 200}, {50, 60, 230, 255},
                            {240, 200, 30, 140}, {20, 20, 20, 255},  {250, 250, 250, 90},
                            {120, 60, 200, 255}, {0, 180, 180, 220}, {200, 120, 0, 255},
                            {90, 90, 40, 160}};
    const char* names[] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", ""};
    for (int t = 0; t < 10; ++t) images[names[t]] = solidImage(4, 4, colours[t]);
    std::mt19937 random(23);
    const auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    DrawList list;
    list.background = kGrey;
    list.masks.push_back(sprite("p0", {-3, 0}, {5, 6}));
    for (int i = 0; i < 160; ++i) {
        const char* name = names[std::uniform_int_distribution<int>(0, 10)(random)];
        DrawQuad q = sprite(name, {uniform(-8, 8), uniform(-4.5f, 4.5f)},
                            {uniform(0.3f, 3), uniform(0.3f, 3)}, uniform(0, 90),
                            {1, 1, 1, uniform(0.4f, 1)});
        if (i % 7 == 0) q = masked(q, MaskInteraction::VisibleInsideMask);
        list.world.push_back(q);
    }
    list.overlay.push_back(clipRect("p2", {-0.9f, -0.9f}, {-0.5f, -0.5f}));
    list.overlay.push_back(clipRect("p3", {-0.7f, -0.7f}, {0.2f, 0.2f}));

    renderer->setJoinRuns(false);
    const Image inOrder = render(list);
    const int callsInOrder = renderer->lastFrame().drawCalls;
    renderer->setJoinRuns(true);
    const Image joined = render(list);
    EXPECT_LT(renderer->lastFrame().drawCalls, callsInOrder * 2 / 3);
    ASSERT_EQ(joined.rgba.size(), inOrder.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < joined.rgba.size(); ++i) differing += joined.rgba[i] != inOrder.rgba[i];
    EXPECT_EQ(differing, 0u) << "of " << joined.rgba.size() << " bytes";
}

TEST_F(RenderTest, RunsBeyondSixteenBitIndicesAreSplitAndAllDrawn) {
    images["white"] = solidImage(2, 2, {255, 255, 255, 255});
    // A quad has four corners and a 16-bit index reaches 65536 of them, so one call holds 16384
    // quads. The other 3616 need a second.
    constexpr int kQuads = 20000;  // more than 65536 / 4 in one texture
    DrawList list;
    list.background = kGrey;
    for (int i = 0; i < kQuads; ++i) list.world.push_back(sprite("white", {0, 0}, {1, 1}, 0, kRed));
    // Thousands of quads lie on the same spot, so green shows there only if the last one was
    // drawn, and drawn last.
    list.world.back().color = kGreen;                                  // the very last quad
    // These two are moved aside to either side of the split, where no later quad hides them. A
    // quad lost or drawn twice from wrong corners at the border would show here.
    list.world[16383] = sprite("white", {-4, 0}, {1, 1}, 0, kYellow);  // last of the first draw
    list.world[16384] = sprite("white", {4, 0}, {1, 1}, 0, kBlue);     // first of the second
    const Image img = render(list);

    EXPECT_EQ(renderer->lastFrame().drawCalls, 2);
    EXPECT_TRUE(near(at(img, {0, 0}), rgbaOf(kGreen)));
    EXPECT_TRUE(near(at(img, {-4, 0}), rgbaOf(kYellow)));
    EXPECT_TRUE(near(at(img, {4, 0}), rgbaOf(kBlue)));
}

TEST_F(RenderTest, TexturesUnusedForAWholeSceneAreReleasedAtTheNextSceneChange) {
    images["a"] = solidImage(2, 2, {255, 0, 0, 255});
    images["b"] = solidImage(2, 2, {0, 255, 0, 255});
    images["c"] = solidImage(2, 2, {0, 0, 255, 255});
    // Places the names in a row at x = -4, 0 and 4. A quad 3 wide leaves a gap to its neighbour,
    // so each texture can be probed on its own.
    auto listOf = [](std::vector<std::string_view> names) {
        DrawList list;
        for (std::size_t i = 0; i < names.size(); ++i)
            list.world.push_back(sprite(names[i], {-4 + 4 * static_cast<float>(i), 0}, {3, 3}));
        return list;
    };

    renderer->draw(listOf({"a", "b"}), width, height);
    renderer->draw(listOf({"a", "b"}), width, height);
    EXPECT_EQ(loads["a"], 1) << "loaded once, not per frame";
    // "a" was drawn in the scene that ends here, so this change must keep it.
    renderer->beginScene();
    renderer->draw(listOf({"b", "c"}), width, height);
    EXPECT_TRUE(renderer->isResident("a")) << "used during the scene that just ended";
    EXPECT_EQ(renderer->residentTextures(), 3u);

    // The scene that ends now drew "b" and "c" but not "a", so "a" is the one to go.
    renderer->beginScene();
    EXPECT_FALSE(renderer->isResident("a")) << "unused for the whole last scene";
    EXPECT_TRUE(renderer->isResident("b"));
    EXPECT_TRUE(renderer->isResident("c"));
    EXPECT_EQ(loads["b"], 1);

    // Preloading the new scene's images and sweeping drops the rest at once.
    renderer->preload("a");
    // "b" and "c" were in use until the last scene change and go all the same: a sweep at this
    // point keeps just what has been asked for since the new scene began.
    renderer->releaseUnused();
    // The second load shows that the earlier release really dropped the pixels and that preload()
    // fetched them again.
    EXPECT_EQ(loads["a"], 2);
    EXPECT_EQ(renderer->residentTextures(), 1u);
    EXPECT_TRUE(renderer->isResident("a"));

    // After all that churn every name still shows its own pixels.
    const Image img = render(listOf({"a", "b", "c"}));
    EXPECT_TRUE(near(at(img, {-4, 0}), {255, 0, 0}));
    EXPECT_TRUE(near(at(img, {0, 0}), {0, 255, 0}));
    EXPECT_TRUE(near(at(img, {4, 0}), {0, 0, 255}));
    EXPECT_TRUE(errors.empty());
}

// Resident memory of this process, in KiB.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A software driver keeps textures in the process: one released at a scene change must leave
// its memory then, not only when a later draw binds others (the old scene's pages would stay
// beside the new ones as they load).
TEST_F(RenderTest, AReleasedTextureLeavesASoftwareDriversMemoryAtOnce) {
    const auto* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!gpu || (!std::strstr(gpu, "llvmpipe") && !std::strstr(gpu, "softpipe")))
        GTEST_SKIP() << "textures live in the GPU's memory here";
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);  // as the window does: large blocks go back when freed
#endif
    images["page"] = solidImage(2048, 2048, {10, 20, 30, 255});  // 16 MiB on the driver's side
    DrawList list;
    list.world = {sprite("page", {0, 0}, {3, 3})};
    const Image shown = render(list);
    EXPECT_TRUE(near(at(shown, {0, 0}), {10, 20, 30}));
    const long before = residentKiB();
    renderer->beginScene();
    renderer->beginScene();  // not used for a whole scene: released
    ASSERT_FALSE(renderer->isResident("page"));
    const long after = residentKiB();
    EXPECT_GT(before - after, 12 * 1024)
        << before << " KiB before the release, " << after << " after";
    // The next frame draws as ever.
    list.world = {sprite("", {0, 0}, {3, 3}, 0, {0, 1, 0, 1})};
    EXPECT_TRUE(near(at(render(list), {0, 0}), {0, 255, 0}));
}

TEST_F(RenderTest, UnloadableImagesDrawMagentaAndAreReportedOncePerName) {
    Image broken = solidImage(4, 4, {0, 255, 0, 255});
    // A 4x4 image needs 4 * 4 * 4 = 64 bytes. The loader succeeds with this one, so the renderer
    // itself has to notice the mismatch before handing the buffer to GL.
    broken.rgba.resize(10);  // pixels that do not match the stated size
    images["broken"] = broken;
    DrawList list;
    list.world = {sprite("nope", {-3, 0}, {3, 3}), sprite("broken", {3, 0}, {3, 3})};

    Image img = render(list);
    // The second frame checks that a failure is remembered: asking the loader again each frame
    // would raise the count tested below.
    img = render(list);
    // Released and requested again in a later scene: still reported only once.
    renderer->beginScene();
    renderer->beginScene();
    renderer->beginScene();
    img = render(list);

    // One request for the first two frames together and one after the scene changes.
    EXPECT_EQ(loads["nope"], 2);
    EXPECT_TRUE(near(at(img, {-3, 0}), kMagenta));
    EXPECT_TRUE(near(at(img, {3, 0}), kMagenta));
    // Fatal, because the lines below index the first two messages. They come in drawing order, and
    // the repeated failure must not have added a third.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'nope'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("'broken'"), std::string::npos) << errors[1];
    // The magenta drawn for a failed image does not count as a resident texture.
    EXPECT_EQ(renderer->residentTextures(), 0u);
}

TEST_F(RenderTest, PngLoaderReadsCookedSpritesByName) {
    const auto root =
        std::filesystem::temp_directory_path() /
        ("tb_png_loader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "sprites" / "kitchen");
    // Straight alpha in the file: the half-transparent pixel must come back unchanged.
    Image tile{2, 1, {200, 100, 50, 255, 10, 20, 30, 128}};
    ASSERT_TRUE(writePng(root / "sprites" / "kitchen" / "tile.png", tile));

    ImageLoader load = pngLoader(std::make_shared<RwContent>(root));
    std::string why;
    const std::optional<Image> read = load("kitchen/tile", why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->width, 2);
    EXPECT_EQ(read->height, 1);
    EXPECT_EQ(read->rgba, tile.rgba);
    EXPECT_FALSE(load("kitchen/none", why));
    EXPECT_NE(why.find("none.png"), std::string::npos) << why;

    Renderer fromFiles(pngLoader(std::make_shared<RwContent>(root)),
                       [this](std::string_view m) { errors.emplace_back(m); });
    DrawList list;
    list.world = {sprite("kitchen/tile", {0, 0}, {16, 8})};
    fromFiles.draw(list, width, height);
    const Image img{width, height, readPixels(0, 0, width, height)};
    EXPECT_TRUE(near(at(img, {-6, 0}), {200, 100, 50}));
    EXPECT_TRUE(errors.empty());
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace rt::test
