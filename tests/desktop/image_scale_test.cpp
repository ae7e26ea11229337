// Shrinking an image to the window's size: areas averaged with premultiplied colour, edges
// kept where they were in texture coordinates, and the scale chosen from the window's height.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/backends/gles2/image_scale.h"

namespace rt {
namespace {

Image filled(int width, int height, auto colourAt) {
    Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::vector<std::uint8_t> c = colourAt(x, y);
            image.rgba.insert(image.rgba.end(), c.begin(), c.end());
        }
    return image;
}

std::vector<std::uint8_t> at(const Image& image, int x, int y) {
    const auto* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageScale, TheScaleFollowsTheWindowsHeightBetweenAHalfAndOne) {
    const struct {
        int lines;
        float scale;
    } cases[] = {{1080, 1},   {1440, 1},   {720, 2.0f / 3}, {723, 723.0f / 1080},
                 {540, 0.5f}, {320, 0.5f}, {0, 1},          {-5, 1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(textureScaleFor(c.lines), c.scale) << c.lines;
}

TEST(ImageScale, BlocksAverageToTheirOwnColourAndAnEdgeStaysWhereItWas) {
    // 2 × 2 blocks of four colours, halved: each block is one pixel of its colour.
    const Image blocks = filled(4, 4, [](int x, int y) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x < 2 ? 200 : 10),
                                         static_cast<std::uint8_t>(y < 2 ? 30 : 150), 90, 255};
    });
    const Image half = shrink(blocks, 2, 2);
    ASSERT_TRUE(half.valid());
    EXPECT_TRUE(half.premultiplied);
    EXPECT_EQ(at(half, 0, 0), (std::vector<std::uint8_t>{200, 30, 90, 255}));
    EXPECT_EQ(at(half, 1, 1), (std::vector<std::uint8_t>{10, 150, 90, 255}));

    // Six white columns then three black, taken from 9 to 6 (a step of 1.5): the edge at 6 of
    // 9 lands at 4 of 6, exactly, with no grey column.
    const Image edge = filled(9, 3, [](int x, int) {
        const std::uint8_t v = x < 6 ? 255 : 0;
        return std::vector<std::uint8_t>{v, v, v, 255};
    });
    const Image narrower = shrink(edge, 6, 2);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(at(narrower, x, 1)[0], x < 4 ? 255 : 0) << x;
}

TEST(ImageScale, ColourUnderClearPixelsDoesNotBleedAndTheMeanIsKept) {
    // Green under clear pixels beside opaque red: the shrunk edge is red, never brown.
    const Image sprite = filled(4, 4, [](int x, int) {
        return x < 2 ? std::vector<std::uint8_t>{255, 0, 0, 255}
                     : std::vector<std::uint8_t>{0, 255, 0, 0};
    });
    const Image two = shrink(sprite, 2, 2);
    EXPECT_EQ(at(two, 0, 0), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(at(two, 1, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    // Random opaque noise, 37 × 23 to 19 × 12 (nearly halved): every channel's mean stays
    // within a step.
    std::mt19937 random(7);
    const Image noise = filled(37, 23, [&](int, int) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(random() % 256),
                                         static_cast<std::uint8_t>(random() % 256),
                                         static_cast<std::uint8_t>(random() % 256), 255};
    });
    const Image small = shrink(noise, 19, 12);
    for (int c = 0; c < 3; ++c) {
        double before = 0, after = 0;
        for (std::size_t i = c; i < noise.rgba.size(); i += 4) before += noise.rgba[i];
        for (std::size_t i = c; i < small.rgba.size(); i += 4) after += small.rgba[i];
        EXPECT_NEAR(after / (19 * 12), before / (37 * 23), 1.0) << "channel " << c;
    }
}

TEST(ImageScale, TheLoaderShrinksByItsScaleAndPassesFailuresAndScaleOneOn) {
    const ImageLoader source = [](std::string_view name, std::string& why) -> std::optional<Image> {
        if (name == "missing") {
            why = "not found";
            return std::nullopt;
        }
        return filled(300, 100, [](int, int) { return std::vector<std::uint8_t>{9, 9, 9, 128}; });
    };
    std::string why;
    const auto shrunk = scaledLoader(source, 0.67f)("page", why);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->width, 201);
    EXPECT_EQ(shrunk->height, 67);
    EXPECT_EQ(at(*shrunk, 100, 30), (std::vector<std::uint8_t>{5, 5, 5, 128})) << "premultiplied";
    EXPECT_FALSE(scaledLoader(source, 0.67f)("missing", why));
    EXPECT_EQ(why, "not found");
    const auto same = scaledLoader(source, 1.0f)("page", why);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->width, 300);
    EXPECT_FALSE(same->premultiplied);
}

}  // namespace
}  // namespace rt
