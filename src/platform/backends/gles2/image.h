#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// RGBA8 pixels, rows from the top of the image down; straight alpha unless a loader has
// premultiplied them already (to scale them, say).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool premultiplied = false;

    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

// Returns the pixels of a cooked image name such as "mixing/bowl", or nothing
// (and a reason in `why`) when it cannot. Called once per name while the
// texture stays resident, so it may be slow (file I/O, decoding).
using ImageLoader = std::function<std::optional<Image>(std::string_view name, std::string& why)>;

}  // namespace rt
