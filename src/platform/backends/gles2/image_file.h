#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/backends/gles2/image.h"

namespace rt {

class ContentReader;

// Pictures larger than this on a side, or files larger than this, are refused before
// decoding: a few bytes of header could otherwise claim gigabytes.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr long long kMaxPngFileBytes = 64ll << 20;

// Decodes a PNG into RGBA8; anything else, or a damaged or oversized PNG, is refused with
// the reason and the file's name in `why`.
std::optional<Image> readPng(const ContentReader& content, std::string_view name,
                             std::string* why = nullptr);
// The same from bytes in memory; `file` only names them in the reason.
std::optional<Image> decodePng(std::span<const unsigned char> bytes, std::string_view file,
                               std::string* why = nullptr);

// Writes RGBA8 pixels as a PNG; false when the file cannot be written.
bool writePng(const std::filesystem::path& file, const Image& image);

// The game's loader: image "a/b" is the cooked content's sprites/a/b.png. A class, so that
// a loader that shrinks what it loads can tell it is one and read the files itself.
struct PngFileLoader {
    std::shared_ptr<const ContentReader> cooked;
    std::string fileOf(std::string_view name) const;
    std::optional<Image> operator()(std::string_view name, std::string& why) const;
};
ImageLoader pngLoader(std::shared_ptr<const ContentReader> cooked);

// Inflates zlib data (a PNG's image data, joined) into a buffer of at least `expected`
// bytes made with malloc, with what it holds in `size`; nothing when the data is damaged.
std::uint8_t* inflateZlib(std::span<const unsigned char> data, std::size_t expected,
                          std::size_t& size);

}  // namespace rt
