#include "platform/backends/gles2/image_file.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/content.h"

// stb is third-party C: keep its warnings out of our build.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
// The game's pictures are PNGs: no other format gets a decoder to be fooled.
#define STBI_ONLY_PNG
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace rt {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::optional<Image> refuse(std::string* why, const std::string& reason, std::string_view file) {
    if (why) *why = reason + ": " + std::string(file);
    return std::nullopt;
}

// The decoder copies each IDAT chunk's data into a buffer that it makes at the first data it
// sees, so an empty IDAT that comes first is a copy of nothing into a null pointer: undefined
// behaviour, which an optimiser may take as leave to drop the decoder's later checks of that
// pointer. Empty IDAT chunks carry nothing of the picture (the image data is their contents
// joined), so they are left out before decoding. Nothing to leave out: nothing returned. The
// walk stops at a chunk that runs past the end; the decoder refuses such a file itself.
std::optional<std::vector<unsigned char>> withoutEmptyImageData(
    std::span<const unsigned char> png) {
    constexpr std::size_t kChunkFrame = 12;  // length, type, CRC
    auto length = [&](std::size_t at) {
        return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
               std::uint32_t{png[at + 2]} << 8 | std::uint32_t{png[at + 3]};
    };
    std::vector<std::size_t> empty;
    for (std::size_t at = sizeof kPngSignature; at + kChunkFrame <= png.size();) {
        const std::uint32_t n = length(at);
        if (n == 0 && std::memcmp(&png[at + 4], "IDAT", 4) == 0) empty.push_back(at);
        if (n > png.size() - at - kChunkFrame) break;
        at += kChunkFrame + n;
    }
    if (empty.empty()) return std::nullopt;
    std::vector<unsigned char> kept;
    kept.reserve(png.size());
    std::size_t from = 0;
    for (const std::size_t at : empty) {
        kept.insert(kept.end(), png.begin() + static_cast<std::ptrdiff_t>(from),
                    png.begin() + static_cast<std::ptrdiff_t>(at));
        from = at + kChunkFrame;
    }
    kept.insert(kept.end(), png.begin() + static_cast<std::ptrdiff_t>(from), png.end());
    return kept;
}

}  // namespace

std::optional<Image> readPng(const ContentReader& content, std::string_view name,
                             std::string* why) {
    ContentError error;
    const auto bytes = content.read(name, error, static_cast<std::size_t>(kMaxPngFileBytes));
    if (!bytes) {
        if (why) *why = "cannot read the picture: " + error.message;
        return std::nullopt;
    }
    return decodePng(
        std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()),
        content.where(name), why);
}

std::optional<Image> decodePng(std::span<const unsigned char> bytes, std::string_view file,
                               std::string* why) {
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0)
        return refuse(why, "not a PNG file", file);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return refuse(why, "the picture file is too large", file);
    const std::optional<std::vector<unsigned char>> kept = withoutEmptyImageData(bytes);
    if (kept) bytes = *kept;
    const auto* data = bytes.data();
    const int length = static_cast<int>(bytes.size());
    // The header says how big the picture claims to be: refuse a giant before decoding it.
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        const char* reason = stbi_failure_reason();
        return refuse(why,
                      std::string("bad PNG header (") + (reason ? reason : "no reason given") + ")",
                      file);
    }
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
        return refuse(why,
                      "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                          " pixels, more than " + std::to_string(kMaxPictureSide) + " on a side",
                      file);
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        // The decoder does not always say why.
        const char* reason = stbi_failure_reason();
        return refuse(
            why,
            std::string("cannot decode the PNG (") + (reason ? reason : "no reason given") + ")",
            file);
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::memcpy(image.rgba.data(), pixels, image.rgba.size());
    stbi_image_free(pixels);
    return image;
}

bool writePng(const std::filesystem::path& file, const Image& image) {
    // stb reads height rows of width * 4 bytes with no knowledge of the vector's length, so an
    // image whose buffer does not match its size must stop here.
    if (!image.valid()) return false;
    return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

std::string PngFileLoader::fileOf(std::string_view name) const {
    return "sprites/" + std::string(name) + ".png";
}

std::optional<Image> PngFileLoader::operator()(std::string_view name, std::string& why) const {
    return readPng(*cooked, fileOf(name), &why);
}

ImageLoader pngLoader(std::shared_ptr<const ContentReader> cooked) {
    return PngFileLoader{std::move(cooked)};
}

std::uint8_t* inflateZlib(std::span<const unsigned char> data, std::size_t expected,
                          std::size_t& size) {
    constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int>::max());
    size = 0;
    if (data.size() > kMost || expected > kMost) return nullptr;
    int length = 0;
    char* out = stbi_zlib_decode_malloc_guesssize_headerflag(
        reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()),
        static_cast<int>(expected), &length, 1);
    if (out) size = static_cast<std::size_t>(length);
    return reinterpret_cast<std::uint8_t*>(out);
}

}  // namespace rt
