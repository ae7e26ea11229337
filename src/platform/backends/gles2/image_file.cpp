#include "platform/backends/gles2/image_file.h"

#include <cstring>
#include <utility>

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
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace rt {

std::optional<Image> readPng(const std::filesystem::path& file, std::string* why) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        if (why) *why = std::string(stbi_failure_reason()) + ": " + file.string();
        return std::nullopt;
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
    if (!image.valid()) return false;
    return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

ImageLoader pngFileLoader(std::filesystem::path assetsRoot) {
    return [root = std::move(assetsRoot)](std::string_view name,
                                          std::string& why) -> std::optional<Image> {
        std::filesystem::path file = root / "sprites" / std::string(name);
        file += ".png";
        return readPng(file, &why);
    };
}

}  // namespace rt
