// A palette page shrunk as it decodes, row by row, must be the very bytes of the page decoded
// whole and then shrunk; a file that is not a plain palette PNG goes the whole decoder's way
// and fails, or not, as it does there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/gles2/image_file.h"
#include "platform/backends/gles2/image_scale.h"
#include "platform/backends/gles2/palette_rows.h"
#include "platform/core/content.h"

namespace rt {
namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Neither reader checks a chunk's CRC, so the fixtures leave it 0.
void chunk(std::string& png, const char* type, const std::string& body) {
    put32(png, static_cast<std::uint32_t>(body.size()));
    png += type;
    png += body;
    put32(png, 0);
}

// Image data as zlib with stored (unpacked) blocks: each reader inflates it like any other.
std::string zlibStored(const std::vector<unsigned char>& data) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        out += static_cast<char>(at + n == data.size() ? 1 : 0);
        out += {static_cast<char>(n & 0xff), static_cast<char>(n >> 8),
                static_cast<char>(~n & 0xff), static_cast<char>((~n >> 8) & 0xff)};
        out.append(reinterpret_cast<const char*>(data.data() + at), n);
        at += n;
    } while (at < data.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, b << 16 | a);
    return out;
}

struct Fixture {
    int width = 37, height = 23;
    int colours = 256, transparent = 200;  // tRNS shorter than the palette
    int interlace = 0;
    bool rgba = false;      // colour type 6 instead of a palette
    bool truncate = false;  // the image data cut short
};

// An 8-bit palette PNG whose rows go through every filter type in turn, with random data.
std::string palettePng(const Fixture& f) {
    std::mt19937 random(7);
    const auto byte = [&] { return static_cast<unsigned char>(random() & 0xff); };
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<std::uint32_t>(f.width));
    put32(header, static_cast<std::uint32_t>(f.height));
    header += {8, static_cast<char>(f.rgba ? 6 : 3), 0, 0, static_cast<char>(f.interlace)};
    chunk(png, "IHDR", header);
    if (!f.rgba) {
        std::string palette, alpha;
        for (int i = 0; i < f.colours * 3; ++i) palette += static_cast<char>(byte());
        for (int i = 0; i < f.transparent; ++i)  // clear, opaque, between
            alpha += static_cast<char>(i % 3 == 0 ? 0 : (i % 3 == 1 ? 255 : byte()));
        chunk(png, "PLTE", palette);
        if (f.transparent) chunk(png, "tRNS", alpha);
    }
    std::vector<unsigned char> rows;
    const int bytesPerRow = f.width * (f.rgba ? 4 : 1);
    for (int y = 0; y < f.height; ++y) {
        // With a full palette any data is a known colour once unfiltered; with fewer
        // colours the rows are left unfiltered, each index within the palette.
        const bool anyByte = f.rgba || f.colours == 256;
        rows.push_back(static_cast<unsigned char>(anyByte ? y % 5 : 0));
        for (int x = 0; x < bytesPerRow; ++x)
            rows.push_back(anyByte ? byte() : static_cast<unsigned char>(byte() % f.colours));
    }
    std::string data = zlibStored(rows);
    if (f.truncate) data.resize(data.size() / 2);
    // Split in two chunks: the image data is their contents joined.
    chunk(png, "IDAT", data.substr(0, data.size() / 3));
    chunk(png, "IDAT", data.substr(data.size() / 3));
    chunk(png, "IEND", "");
    return png;
}

struct Both {
    std::optional<Image> rows, whole;
    std::string rowsWhy, wholeWhy;
};

// The page through the game's shrinking loader, and decoded whole then shrunk.
Both load(const std::string& png, float scale) {
    auto content = std::make_shared<MemoryContent>();
    content->set("sprites/page.png", png);
    Both b;
    b.rows = scaledLoader(pngLoader(content), scale)("page", b.rowsWhy);
    const ImageLoader opaque = [content](std::string_view name, std::string& why) {
        return readPng(*content, "sprites/" + std::string(name) + ".png", &why);
    };
    b.whole = scaledLoader(opaque, scale)("page", b.wholeWhy);
    return b;
}

TEST(PaletteRows, AShrunkPageHasTheBytesOfThePageDecodedWholeThenShrunk) {
    const struct {
        const char* what;
        Fixture fixture;
        float scale;
    } cases[] = {
        {"every filter, tRNS shorter than the palette", {}, 0.67f},
        {"to a half", {}, 0.5f},
        {"no tRNS: opaque", {.transparent = 0}, 0.67f},
        {"a few colours", {.colours = 3, .transparent = 2}, 0.8f},
        {"one column more than a half", {.width = 3, .height = 40}, 0.6f},
        {"not shrunk at all", {}, 1.0f},
    };
    for (const auto& c : cases) {
        Fixture f = c.fixture;
        if (f.colours < 256) f.transparent = std::min(f.transparent, f.colours);
        const Both b = load(palettePng(f), c.scale);
        ASSERT_TRUE(b.whole) << c.what << ": " << b.wholeWhy;
        ASSERT_TRUE(b.rows) << c.what << ": " << b.rowsWhy;
        EXPECT_EQ(b.rows->width, b.whole->width) << c.what;
        EXPECT_EQ(b.rows->height, b.whole->height) << c.what;
        EXPECT_EQ(b.rows->premultiplied, b.whole->premultiplied) << c.what;
        EXPECT_TRUE(b.rows->rgba == b.whole->rgba) << c.what;
    }
}

TEST(PaletteRows, ADamagedOrOtherPictureFailsOrDecodesAsTheWholeDecoderSays) {
    const struct {
        const char* what;
        std::string png;
        bool decodes;
    } cases[] = {
        {"image data cut short", palettePng({.truncate = true}), false},
        {"not a PNG", "GIF89a and more", false},
        {"cut inside a chunk", palettePng({}).substr(0, 60), false},
        {"RGBA, not a palette", palettePng({.rgba = true}), true},
        // Rows laid out as if not interlaced: the whole decoder finds a filter it does not know.
        {"interlaced", palettePng({.interlace = 1}), false},
    };
    for (const auto& c : cases) {
        const Both b = load(c.png, 0.67f);
        EXPECT_EQ(b.rows.has_value(), c.decodes) << c.what;
        EXPECT_EQ(b.whole.has_value(), c.decodes) << c.what;
        EXPECT_EQ(b.rowsWhy, b.wholeWhy) << c.what;
        if (b.rows && b.whole) {
            EXPECT_TRUE(b.rows->rgba == b.whole->rgba) << c.what;
        }
    }
}

}  // namespace
}  // namespace rt
