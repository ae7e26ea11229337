#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/backends/gles2/image.h"

namespace rt {

// Decodes a PNG (or anything stb_image reads) into RGBA8.
std::optional<Image> readPng(const std::filesystem::path& file, std::string* why = nullptr);

// Writes RGBA8 pixels as a PNG; false when the file cannot be written.
bool writePng(const std::filesystem::path& file, const Image& image);

// The game's loader: image "a/b" is the cooked file <assetsRoot>/sprites/a/b.png.
ImageLoader pngFileLoader(std::filesystem::path assetsRoot);

}  // namespace rt
