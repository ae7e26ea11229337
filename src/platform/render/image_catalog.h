#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/math.h"
#include "platform/core/module.h"

namespace rt {

class ContentReader;
class Engine;

// Logical pixel sizes of the cooked images, by name ("common/button_round").
// The asset cooker writes them to sprites/manifest.json as
// { "common/button_round": [w, h], ... }; tests fill the catalogue by hand.
// Sprites take their world size from here (100 pixels per world unit).
class ImageCatalog final : public Module {
  public:
    static constexpr float kPixelsPerUnit = 100;
    static constexpr std::string_view kManifestName = "sprites/manifest.json";

    explicit ImageCatalog(Engine& engine) : engine_(engine) {}

    // Adds the entries of a manifest file to the catalogue. A file that cannot
    // be read or parsed is logged as an error and adds nothing; a malformed
    // entry is logged and skipped. Returns whether the file was read.
    bool loadManifest(const ContentReader& content, std::string_view name = kManifestName);
    // Adds the entries of manifest text; `origin` names it in messages.
    bool loadManifestText(std::string_view text, std::string_view origin);

    void set(std::string_view image, Vec2 pixels);
    bool contains(std::string_view image) const;
    size_t size() const { return pixels_.size(); }
    void clear();

    // Size in logical pixels. An image the catalogue does not know counts as
    // one world unit square and is reported once, as a warning.
    Vec2 pixelSize(std::string_view image) const;
    // Size in world units at scale 1.
    Vec2 worldSize(std::string_view image) const { return pixelSize(image) * (1 / kPixelsPerUnit); }

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

    Engine& engine_;
    std::unordered_map<std::string, Vec2, NameHash, std::equal_to<>> pixels_;
    mutable NameSet reported_;
};

}  // namespace rt
