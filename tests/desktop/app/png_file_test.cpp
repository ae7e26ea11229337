// Picture files that are damaged, not PNGs, or claim a giant size are refused with a reason
// naming the file; a good one decodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/temp_dir.h"
#include "platform/backends/gles2/image_file.h"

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
    EXPECT_FALSE(readPng(file, &why));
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

    EXPECT_FALSE(readPng(dir.path() / "nothing.png", &why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
}

}  // namespace
}  // namespace rt
