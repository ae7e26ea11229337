/*
 * Fills a table of pixel sizes keyed by image name, from JSON text or one entry at a time, and
 * answers size queries from it. The file loader only fetches the text and passes it to the text
 * loader, which stores entries through the public setter. Unknown names get a fallback size, and a
 * second set remembers which of them have been warned about.
 */
#include "platform/render/image_catalog.h"

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"

namespace rt {

bool ImageCatalog::loadManifest(const ContentReader& content, std::string_view name) {
    ContentError why;
    const auto text = content.read(name, why);
    if (!text) {
        engine_.log().error("cannot read the sprite manifest: " + why.message);
        return false;
    }
    return loadManifestText(*text, content.where(name));
}

bool ImageCatalog::loadManifestText(std::string_view text, std::string_view origin) {
    Json manifest;
    try {
        manifest = parseJsonc(text);
    } catch (const std::exception& e) {
        engine_.log().error("sprite manifest " + std::string(origin) + ": " + e.what());
        return false;
    }
    // Text can parse and still be an array or a bare number, so the shape is checked before
    // entries are read as name and size.
    if (!manifest.is_object()) {
        engine_.log().error("sprite manifest " + std::string(origin) +
                            ": expected an object of image sizes");
        return false;
    }
    for (const auto& [name, size] : manifest.items()) {
        // The length test must precede the indexing; a zero side such as [128, 0] is refused.
        const bool valid = size.is_array() && size.size() == 2 && size[0].is_number() &&
                           size[1].is_number() && size[0].get<float>() > 0 &&
                           size[1].get<float>() > 0;
        if (!valid) {
            engine_.log().error("sprite manifest " + std::string(origin) + ": \"" + name +
                                "\" needs [width, height] in pixels");
            continue;
        }
        set(name, {size[0].get<float>(), size[1].get<float>()});
    }
    // True even when entries were skipped.
    return true;
}

void ImageCatalog::set(std::string_view image, Vec2 pixels) {
    // Searching by view builds a string only for a new name; a repeated name takes the later size.
    auto it = pixels_.find(image);
    if (it != pixels_.end())
        it->second = pixels;
    else
        pixels_.emplace(std::string(image), pixels);
}

bool ImageCatalog::contains(std::string_view image) const {
    return pixels_.find(image) != pixels_.end();
}

void ImageCatalog::clear() {
    pixels_.clear();
    // Forgetting the reports lets a still missing image warn again.
    reported_.clear();
}

Vec2 ImageCatalog::pixelSize(std::string_view image) const {
    if (auto it = pixels_.find(image); it != pixels_.end()) return it->second;
    if (reported_.find(image) == reported_.end()) {
        reported_.emplace(image);
        engine_.log().warning("image \"" + std::string(image) +
                              "\" is not in the sprite manifest; it is sized 1x1 units");
    }
    // 100 by 100 pixels, which worldSize() turns into 1 by 1 units.
    return {kPixelsPerUnit, kPixelsPerUnit};
}

}  // namespace rt
