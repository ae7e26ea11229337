/*
 * Parses the atlas index into pages of sprite rectangles and answers where an image is drawn from.
 * loadText fills pages_ first, then builds anyPage_ and the scene lists from it; select gathers
 * one scene's sprites into current_, which find consults before anyPage_. Both lookup maps hold
 * views and pointers into pages_, so pages_ must not change between a load and the next clear.
 * Loading resets the selection, so select has to follow it.
 */
#include "platform/render/atlas_index.h"

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"

namespace rt {

namespace {
const std::vector<std::string> kNoPages;
}  // namespace

bool AtlasIndex::load(const ContentReader& content, std::string_view name) {
    clear();
    ContentError why;
    const auto text = content.read(name, why);
    if (!text) {
        // Content cooked without an atlas draws every sprite from its own file.
        if (why.kind != ContentError::Kind::Missing)
            engine_.log().error("cannot read the atlas index: " + why.message);
        return false;
    }
    return loadText(*text, content.where(name));
}

bool AtlasIndex::loadText(std::string_view text, std::string_view origin) {
    clear();
    // The maps are filled while the index is still being checked, so a fault found late must also
    // discard the pages and scenes already stored.
    const auto fail = [&](const std::string& why) {
        engine_.log().error("atlas index " + std::string(origin) + ": " + why +
                            "; every sprite is drawn from its own file");
        clear();
        return false;
    };
    Json index;
    try {
        index = parseJsonc(text);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!index.is_object() || !index.contains("pages") || !index["pages"].is_object() ||
        !index.contains("scenes") || !index["scenes"].is_object())
        return fail("expected an object of pages and scenes");
    for (const auto& [name, page] : index["pages"].items()) {
        const Json* size = page.contains("size") ? &page["size"] : nullptr;
        // Both sides must be above zero because the sprite rectangles are divided by them below.
        if (!size || !size->is_array() || size->size() != 2 || !(*size)[0].is_number() ||
            !(*size)[1].is_number() || (*size)[0].get<float>() <= 0 ||
            (*size)[1].get<float>() <= 0 || !page.contains("sprites") ||
            !page["sprites"].is_object())
            return fail("page \"" + name + "\" needs a size and its sprites");
        const float w = (*size)[0].get<float>(), h = (*size)[1].get<float>();
        PageInfo& info = pages_[name];
        for (const auto& [sprite, r] : page["sprites"].items()) {
            if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() ||
                !r[2].is_number() || !r[3].is_number())
                return fail("sprite \"" + sprite + "\" needs [x, y, width, height]");
            const float x = r[0].get<float>(), y = r[1].get<float>();
            const float rw = r[2].get<float>(), rh = r[3].get<float>();
            // Touching the far edge is allowed: on a page 256 wide, x 192 with width 64 ends at
            // 256 and passes, giving u0 0.75 and u1 1.
            if (x < 0 || y < 0 || rw <= 0 || rh <= 0 || x + rw > w || y + rh > h)
                return fail("sprite \"" + sprite + "\" lies outside its page");
            info.sprites[sprite] = {{}, x / w, y / h, (x + rw) / w, (y + rh) / h};
        }
    }
    // Each place names its page by the page's own key, which lives as long as the index.
    for (auto& [name, page] : pages_)
        for (auto& [sprite, place] : page.sprites) {
            place.page = name;
            // emplace keeps the first entry, so a sprite held by several pages resolves to
            // whichever page the unordered map yields first. The pointer survives rehashing
            // because unordered_map does not move its elements.
            anyPage_.emplace(sprite, &place);
        }
    for (const auto& [key, scene] : index["scenes"].items()) {
        int buildIndex = 0;
        try {
            buildIndex = std::stoi(key);
        } catch (const std::exception&) {
            return fail("scene \"" + key + "\" is not a build index");
        }
        SceneInfo& info = scenes_[buildIndex];
        for (const auto& [group, into] :
             {std::pair{"first", &info.first}, std::pair{"later", &info.later}}) {
            if (!scene.contains(group)) continue;
            for (const auto& page : scene[group]) {
                // select looks these names up without checking the result, so an unknown page has
                // to be refused here.
                if (!page.is_string() || !pages_.count(page.get<std::string>()))
                    return fail("scene " + key + " names a page that is not there");
                into->push_back(page.get<std::string>());
            }
        }
    }
    return true;
}

void AtlasIndex::clear() {
    current_.clear();
    anyPage_.clear();
    scenes_.clear();
    pages_.clear();
    // Back to -1 so that selecting the same scene after a reload rebuilds current_ instead of
    // returning early.
    selected_ = -1;
}

void AtlasIndex::select(int buildIndex) {
    if (buildIndex == selected_) return;
    selected_ = buildIndex;
    current_.clear();
    auto scene = scenes_.find(buildIndex);
    if (scene == scenes_.end()) return;
    // First pages go in before later ones and emplace does not overwrite, so a sprite in both is
    // drawn from the first page.
    for (const auto* group : {&scene->second.first, &scene->second.later})
        for (const std::string& page : *group)
            for (const auto& [sprite, place] : pages_.find(page)->second.sprites)
                current_.emplace(sprite, &place);
}

const AtlasIndex::Place* AtlasIndex::find(std::string_view image) const {
    if (auto it = current_.find(image); it != current_.end()) return it->second;
    auto it = anyPage_.find(image);
    return it == anyPage_.end() ? nullptr : it->second;
}

// The returned view points either at a page key, good until the next clear, or at the caller's own
// text, which must outlive it.
std::string_view AtlasIndex::fileOf(std::string_view image) const {
    const Place* place = find(image);
    return place ? place->page : image;
}

const std::vector<std::string>& AtlasIndex::firstPages() const {
    auto it = scenes_.find(selected_);
    return it == scenes_.end() ? kNoPages : it->second.first;
}

const std::vector<std::string>& AtlasIndex::laterPages() const {
    auto it = scenes_.find(selected_);
    return it == scenes_.end() ? kNoPages : it->second.later;
}

}  // namespace rt
