#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/backends/gles2/image.h"

namespace rt {

// Pictures larger than this on a side, or files larger than this, are refused before
// decoding: a few bytes of header could otherwise claim gigabytes.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr long long kMaxPngFileBytes = 64ll << 20;

// Decodes a PNG into RGBA8; anything else, or a damaged or oversized PNG, is refused with
// the reason and the file's name in `why`.
std::optional<Image> readPng(const std::filesystem::path& file, std::string* why = nullptr);
// The same from bytes in memory; `file` only names them in the reason.
std::optional<Image> decodePng(std::span<const unsigned char> bytes,
                               const std::filesystem::path& file, std::string* why = nullptr);

// Writes RGBA8 pixels as a PNG; false when the file cannot be written.
bool writePng(const std::filesystem::path& file, const Image& image);

// The game's loader: image "a/b" is the cooked file <assetsRoot>/sprites/a/b.png.
ImageLoader pngFileLoader(std::filesystem::path assetsRoot);

}  // namespace rt
