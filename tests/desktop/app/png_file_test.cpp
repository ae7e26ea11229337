// Picture files that are damaged, not PNGs, or claim a giant size are refused with a reason
// naming the file; a good one decodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/temp_dir.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/rwops/rw_content.h"

namespace rt {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A real 4x3 PNG written by our own writer.
Bytes goodPng(const std::filesystem::path& dir) {
    Image image;
    image.width = 4;
    image.height = 3;
    image.rgba.assign(4 * 3 * 4, 0x80);
    const auto file = dir / "good.png";
    EXPECT_TRUE(writePng(file, image));
    return readAll(file);
}

size_t chunkData(const Bytes& png, const char* type) {
    for (size_t i = 8; i + 8 <= png.size(); ++i)
        if (std::memcmp(&png[i + 4], type, 4) == 0) return i + 8;
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

void put32be(Bytes& out, size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        out[at + static_cast<size_t>(k)] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

struct BadPicture {
    const char* name;
    std::function<Bytes(Bytes)> spoil;  // from a good PNG
    const char* reason;                 // a part of the reason
};

void PrintTo(const BadPicture& c, std::ostream* os) {
    *os << c.name;
}

class PngFile_Refused : public testing::TestWithParam<BadPicture> {};

TEST_P(PngFile_Refused, WithAReasonNamingTheFile) {
    test::TempDir dir;
    const auto file = dir.path() / "bad.png";
    {
        const Bytes bytes = GetParam().spoil(goodPng(dir.path()));
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::string why;
    EXPECT_FALSE(readPng(RwContent(dir.path()), "bad.png", &why));
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    EXPECT_NE(why.find("bad.png"), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngFile_Refused,
    testing::Values(
        BadPicture{"Empty", [](Bytes) { return Bytes{}; }, "not a PNG file"},
        // 21 bytes of TGA whose header claims 65535 x 65535 pixels.
        BadPicture{"Tga",
                   [](Bytes) {
                       Bytes tga(21, 0);
                       tga[2] = 2;
                       tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;
                       tga[16] = 32;
                       return tga;
                   },
                   "not a PNG file"},
        BadPicture{"OnlyTheSignature",
                   [](Bytes png) { return Bytes(png.begin(), png.begin() + 8); }, "bad PNG header"},
        // 400 MB of pixels claimed by a few bytes of header.
        BadPicture{"GiantByItsHeader",
                   [](Bytes png) {
                       const size_t ihdr = chunkData(png, "IHDR");
                       put32be(png, ihdr, 10000);
                       put32be(png, ihdr + 4, 10000);
                       return png;
                   },
                   "more than 4096 on a side"},
        // The deflate stream's first block of a reserved type: the decoder gives no reason.
        BadPicture{"MalformedDeflateBlock",
                   [](Bytes png) {
                       const size_t idat = chunkData(png, "IDAT");
                       png[idat + 2] = 0x07;  // after the zlib header: final block, type 3
                       return png;
                   },
                   "cannot decode the PNG"},
        BadPicture{"CutShort",
                   [](Bytes png) {
                       png.resize(chunkData(png, "IDAT") + 3);
                       return png;
                   },
                   "cannot decode the PNG"}),
    [](const testing::TestParamInfo<BadPicture>& p) { return std::string(p.param.name); });

TEST(PngFile, AGoodPictureDecodesAndAMissingOneSaysSo) {
    test::TempDir dir;
    const Bytes png = goodPng(dir.path());
    std::string why;
    const auto image = decodePng(png, "good.png", &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 3);
    EXPECT_EQ(image->rgba[0], 0x80);

    const RwContent content(dir.path());
    EXPECT_FALSE(readPng(content, "nothing.png", &why));
    EXPECT_NE(why.find("cannot read the picture"), std::string::npos) << why;
    EXPECT_NE(why.find("nothing.png"), std::string::npos) << why;
    // A folder where a picture should be is named as one, not read as a huge file.
    std::filesystem::create_directories(dir.path() / "folder.png");
    EXPECT_FALSE(readPng(content, "folder.png", &why));
    EXPECT_NE(why.find("a directory"), std::string::npos) << why;
}

// A PNG's chunks, and the file they make: its image data can then be cut into several IDAT
// chunks, some of them empty, as other writers do.
struct Chunk {
    std::string type;
    Bytes data;
};

std::uint32_t crc32(const std::string& type, const Bytes& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    auto add = [&crc](unsigned char byte) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    };
    for (const char c : type) add(static_cast<unsigned char>(c));
    for (const unsigned char b : data) add(b);
    return ~crc;
}

std::vector<Chunk> chunksOf(const Bytes& png) {
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t n = size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 |
                         size_t{png[at + 2]} << 8 | size_t{png[at + 3]};
        chunks.push_back({std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                      png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                          Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                png.begin() + static_cast<std::ptrdiff_t>(at + 8 + n))});
        at += 12 + n;
    }
    return chunks;
}

Bytes pngOf(const std::vector<Chunk>& chunks) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Chunk& c : chunks) {
        const size_t at = png.size();
        png.resize(at + 8);
        put32be(png, at, static_cast<std::uint32_t>(c.data.size()));
        std::memcpy(&png[at + 4], c.type.data(), 4);
        png.insert(png.end(), c.data.begin(), c.data.end());
        png.resize(png.size() + 4);
        put32be(png, png.size() - 4, crc32(c.type, c.data));
    }
    return png;
}

// An empty IDAT chunk carries nothing of the picture: wherever it stands (first of all, where
// the decoder had no buffer yet to copy into), the picture decodes to the same pixels.
TEST(PngFile, EmptyImageDataChunksChangeNothing) {
    test::TempDir dir;
    Image image;
    image.width = 5;
    image.height = 4;
    for (int i = 0; i < 5 * 4 * 4; ++i) image.rgba.push_back(static_cast<unsigned char>(i * 37));
    ASSERT_TRUE(writePng(dir.path() / "p.png", image));
    const Bytes original = readAll(dir.path() / "p.png");
    const std::vector<Chunk> written = chunksOf(original);
    ASSERT_EQ(pngOf(written), original);
    ASSERT_EQ(written.size(), 3u);  // IHDR, IDAT, IEND
    ASSERT_EQ(written[1].type, "IDAT");
    const Bytes& data = written[1].data;
    const Chunk first{"IDAT", Bytes(data.begin(), data.begin() + 5)};
    const Chunk rest{"IDAT", Bytes(data.begin() + 5, data.end())};
    const Chunk empty{"IDAT", {}};

    const std::pair<const char*, std::vector<Chunk>> cases[] = {
        {"first", {empty, first, rest}},
        {"between", {first, empty, rest}},
        {"last", {first, rest, empty}},
        {"several", {empty, empty, first, empty, rest, empty}},
    };
    for (const auto& [where, idat] : cases) {
        std::vector<Chunk> chunks{written[0]};
        chunks.insert(chunks.end(), idat.begin(), idat.end());
        chunks.push_back(written[2]);
        std::string why;
        const auto decoded = decodePng(pngOf(chunks), "p.png", &why);
        ASSERT_TRUE(decoded) << where << ": " << why;
        EXPECT_EQ(decoded->width, 5) << where;
        EXPECT_EQ(decoded->height, 4) << where;
        EXPECT_EQ(decoded->rgba, image.rgba) << where;
    }
}

}  // namespace
}  // namespace rt
