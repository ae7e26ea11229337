#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/module.h"

namespace rt {

class ContentReader;
class Engine;

// Where a sprite lies in the atlas pages of the scene being played. The asset cooker packs
// each scene's sprites into a few pages and writes sprites/atlas.json:
//   { "pages": { "atlas/mixing_0": { "size": [w, h], "sprites": { name: [x, y, w, h] } } },
//     "scenes": { "3": { "first": [pages], "later": [pages] } } }
// "first" pages hold what the scene shows as it opens, "later" ones its panels, prompts and
// what it shows later; a page may serve several scenes. A sprite outside the scene's pages
// is drawn from whichever page holds it (what code sets, what a kept object brings along);
// one in no page (or without an index at all) is a file of its own.
class AtlasIndex final : public Module {
  public:
    // A rectangle of a page, in texture coordinates from its top left.
    struct Place {
        std::string_view page;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };

    explicit AtlasIndex(Engine& engine) : engine_(engine) {}

    static constexpr std::string_view kIndexName = "sprites/atlas.json";

    // Reads an index; one that is missing leaves the atlas empty (every sprite a file), one
    // that is damaged is an error and leaves it empty too. Returns whether it was read.
    bool load(const ContentReader& content, std::string_view name = kIndexName);
    bool loadText(std::string_view text, std::string_view origin);
    void clear();

    // The scene whose pages are used from now on (its build index).
    void select(int buildIndex);
    int selected() const { return selected_; }
    // Where `image` is drawn from in the selected scene (its pages first, then any page),
    // or null: a file of its own.
    const Place* find(std::string_view image) const;
    // The file a texture of `image` comes from: its page, or the image itself.
    std::string_view fileOf(std::string_view image) const;
    // The pages of the selected scene: what it opens on, and the rest.
    const std::vector<std::string>& firstPages() const;
    const std::vector<std::string>& laterPages() const;
    bool empty() const { return pages_.empty(); }

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct PageInfo {
        std::unordered_map<std::string, Place, NameHash, std::equal_to<>> sprites;
    };
    struct SceneInfo {
        std::vector<std::string> first, later;
    };

    Engine& engine_;
    std::unordered_map<std::string, PageInfo, NameHash, std::equal_to<>> pages_;
    std::unordered_map<int, SceneInfo> scenes_;
    // The selected scene's sprites, and every page's, pointing into pages_.
    std::unordered_map<std::string_view, const Place*> current_;
    std::unordered_map<std::string_view, const Place*> anyPage_;
    int selected_ = -1;
};

}  // namespace rt
