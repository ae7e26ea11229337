// atlas_pack SCENES_DIR SPRITES_DIR [PNGQUANT]: packs the cooked sprites each scene uses
// into atlas pages, so that a scene draws from a few textures instead of one per sprite.
//
// Plan:
// 1. Read the scene table and the sprite manifest (every sprite's name).
// 2. A scene's sprites are the strings of its objects (and of the prefabs they place,
//    followed recursively) that name a sprite: the rule the web packs follow too, so that
//    whatever a scene names is found with no list kept by hand. A sprite named only under
//    inactive objects (a popup, a keypad, the next button) is drawn later than the scene's
//    first frame. Each scene gets "first" pages, decoded before its first frame, and
//    "later" pages, after it. A sprite no scene names (set by code: the hint hand, the test
//    ads' card) stays a file of its own, loaded when it is first drawn.
// 3. A sprite too large for a page (the backgrounds) stays a file of its own.
// 4. Each group packs onto shelves, tallest first, in pages of at most 2048², each sprite
//    with a border of its own edge pixels copied outwards, so that filtering at its edge
//    sees its own colour, never a neighbour's.
// 5. Written: the pages as sprites/atlas/<scene>_<n>.png, straight alpha like every sprite
//    (the renderer premultiplies as it uploads; a palette keeps no colour under clear
//    pixels), through pngquant when given, and sprites/atlas.json:
//      { "pages": { "atlas/mixing_0": { "size": [w, h], "sprites": { name: [x, y, w, h] } } },
//        "scenes": { "3": { "first": ["atlas/mixing_0"], "later": ["atlas/mixing_1"] } } }
//    with rectangles in page pixels from the top left.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/gles2/image_file.h"
#include "platform/core/json.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxPage = 2048;
constexpr int kBorder = 2;

rt::Json readJsonc(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return rt::parseJsonc(text.str());
}

struct Uses {
    std::set<std::string> shown, hidden;
};

void collectStrings(const rt::Json& value, bool active, Uses& uses) {
    if (value.is_string()) {
        (active ? uses.shown : uses.hidden).insert(value.get<std::string>());
    } else if (value.is_array() || value.is_object()) {
        for (const auto& v : value) collectStrings(v, active, uses);
    }
}

// One object of a scene or prefab: its own fields at its activeness, its children and the
// prefab it places under it.
void walkObject(const rt::Json& object, bool active, const fs::path& prefabs, Uses& uses,
                std::vector<std::string>& placing) {
    if (!object.is_object()) return;
    if (auto it = object.find("active"); it != object.end() && it->is_boolean() && !*it)
        active = false;
    for (const auto& [key, value] : object.items()) {
        if (key == "children" && value.is_array()) {
            for (const auto& child : value) walkObject(child, active, prefabs, uses, placing);
        } else if (key == "prefab" && value.is_string()) {
            const std::string name = value.get<std::string>();
            const fs::path file = prefabs / (name + ".jsonc");
            // A prefab that places itself is the scene loader's error to report, not ours.
            if (std::find(placing.begin(), placing.end(), name) != placing.end() ||
                !fs::exists(file))
                continue;
            placing.push_back(name);
            walkObject(readJsonc(file), active, prefabs, uses, placing);
            placing.pop_back();
        } else {
            collectStrings(value, active, uses);
        }
    }
}

Uses sceneUses(const fs::path& scenesDir, const std::string& file) {
    Uses uses;
    std::vector<std::string> placing;
    const rt::Json scene = readJsonc(scenesDir / file);
    for (const auto& [key, value] : scene.items()) {
        if (key == "objects" && value.is_array()) {
            for (const auto& object : value)
                walkObject(object, true, scenesDir / "prefabs", uses, placing);
        } else {
            collectStrings(value, true, uses);
        }
    }
    return uses;
}

struct Placed {
    std::string name;
    int x = 0, y = 0;
};
struct Page {
    std::string name;
    int width = 0, height = 0;
    std::vector<Placed> sprites;
};

// Shelves: simple, and the art's few sizes pack well enough on them when the order is
// right, so a few orders are tried (tallest, widest, largest first) and the one that needs
// the fewest pages, then the least area, is kept.
std::vector<Page> shelves(std::vector<std::string> names,
                          const std::map<std::string, rt::Image>& art, int order) {
    const auto h = [&](const std::string& n) { return art.at(n).height + 2 * kBorder; };
    const auto w = [&](const std::string& n) { return art.at(n).width + 2 * kBorder; };
    const auto key = [&](const std::string& n) {
        switch (order) {
            case 0:
                return std::pair{h(n), w(n)};
            case 1:
                return std::pair{w(n), h(n)};
            default:
                return std::pair{w(n) * h(n), h(n)};
        }
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        if (key(a) != key(b)) return key(a) > key(b);
        return a < b;
    });
    // As narrow a page as holds the area with some slack for the shelves' gaps.
    double area = 0;
    int widest = 0;
    for (const auto& n : names) {
        area += static_cast<double>(w(n)) * h(n);
        widest = std::max(widest, w(n));
    }
    int width = 256;
    while (width < kMaxPage && (width < widest || static_cast<double>(width) * width < area * 1.2))
        width *= 2;

    std::vector<Page> pages;
    Page page;
    int x = 0, y = 0, shelf = 0;
    const auto close = [&] {
        page.width = width;
        page.height = y + shelf;
        pages.push_back(std::move(page));
        page = {};
        x = y = shelf = 0;
    };
    for (const auto& n : names) {
        if (x + w(n) > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h(n) > kMaxPage) close();
        page.sprites.push_back({n, x + kBorder, y + kBorder});
        x += w(n);
        shelf = std::max(shelf, h(n));
    }
    close();
    return pages;
}

std::vector<Page> pack(const std::vector<std::string>& names,
                       const std::map<std::string, rt::Image>& art, const std::string& stem,
                       int& pageNumber) {
    if (names.empty()) return {};
    std::vector<Page> best;
    long long bestArea = 0;
    for (int order = 0; order < 3; ++order) {
        std::vector<Page> pages = shelves(names, art, order);
        long long area = 0;
        for (const Page& p : pages) area += static_cast<long long>(p.width) * p.height;
        if (best.empty() || pages.size() < best.size() ||
            (pages.size() == best.size() && area < bestArea)) {
            best = std::move(pages);
            bestArea = area;
        }
    }
    for (Page& p : best) p.name = "atlas/" + stem + "_" + std::to_string(pageNumber++);
    return best;
}

// The page's pixels, each sprite with its edge copied into its border.
rt::Image draw(const Page& page, const std::map<std::string, rt::Image>& art) {
    rt::Image out;
    out.width = page.width;
    out.height = page.height;
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    for (const Placed& p : page.sprites) {
        const rt::Image& src = art.at(p.name);
        for (int y = -kBorder; y < src.height + kBorder; ++y)
            for (int x = -kBorder; x < src.width + kBorder; ++x) {
                const int sx = std::clamp(x, 0, src.width - 1),
                          sy = std::clamp(y, 0, src.height - 1);
                const unsigned char* s =
                    &src.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(src.width) +
                               static_cast<size_t>(sx)) *
                              4];
                unsigned char* d =
                    &out.rgba[(static_cast<size_t>(p.y + y) * static_cast<size_t>(out.width) +
                               static_cast<size_t>(p.x + x)) *
                              4];
                std::copy(s, s + 4, d);
            }
    }
    return out;
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

int run(const fs::path& scenesDir, const fs::path& spritesDir, const std::string& pngquant) {
    const rt::Json table = readJsonc(scenesDir / "scenes.jsonc").at("scenes");
    const rt::Json manifest = readJsonc(spritesDir / "manifest.json");
    std::set<std::string> sprites;
    for (const auto& [name, size] : manifest.items()) sprites.insert(name);

    std::map<int, std::pair<std::string, Uses>> scenes;
    for (const auto& [index, file] : table.items()) {
        if (!file.is_string()) continue;  // a station still to be made
        Uses uses = sceneUses(scenesDir, file.get<std::string>());
        scenes[std::stoi(index)] = {fs::path(file.get<std::string>()).stem().string(),
                                    std::move(uses)};
    }

    std::map<std::string, rt::Image> art;
    const auto fits = [&](const std::string& name) {
        auto it = art.find(name);
        if (it == art.end()) {
            std::string why;
            const fs::path file = spritesDir / (name + ".png");
            std::ifstream in(file, std::ios::binary);
            const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()};
            auto image = rt::decodePng(bytes, file.string(), &why);
            if (!image) throw std::runtime_error(why);
            it = art.emplace(name, std::move(*image)).first;
        }
        return it->second.width + 2 * kBorder <= kMaxPage &&
               it->second.height + 2 * kBorder <= kMaxPage;
    };

    const fs::path atlasDir = spritesDir / "atlas";
    fs::remove_all(atlasDir);
    fs::create_directories(atlasDir);
    rt::Json index = {{"pages", rt::Json::object()}, {"scenes", rt::Json::object()}};
    for (auto& [buildIndex, scene] : scenes) {
        auto& [stem, uses] = scene;
        std::vector<std::string> first, later;
        for (const auto& s : uses.shown)
            if (sprites.count(s) && fits(s)) first.push_back(s);
        for (const auto& s : uses.hidden)
            if (sprites.count(s) && !uses.shown.count(s) && fits(s)) later.push_back(s);
        int number = 0;
        rt::Json groups = rt::Json::object();
        for (const auto& [group, names] :
             {std::pair{"first", &first}, std::pair{"later", &later}}) {
            rt::Json list = rt::Json::array();
            for (const Page& page : pack(*names, art, stem, number)) {
                const fs::path file = spritesDir / (page.name + ".png");
                if (!rt::writePng(file, draw(page, art)))
                    throw std::runtime_error("cannot write " + file.string());
                if (!pngquant.empty()) {
                    // Exit 98 (not smaller) and 99 (below the floor) keep the full-colour page.
                    const std::string command = "'" + pngquant +
                                                "' --quality=85-100 --speed 3 --skip-if-larger "
                                                "--force --ext .png " +
                                                quoted(file);
                    const int status = std::system(command.c_str());
                    (void)status;
                }
                rt::Json rects = rt::Json::object();
                for (const Placed& p : page.sprites)
                    rects[p.name] = {p.x, p.y, art.at(p.name).width, art.at(p.name).height};
                index["pages"][page.name] = {{"size", {page.width, page.height}},
                                             {"sprites", std::move(rects)}};
                list.push_back(page.name);
            }
            groups[group] = std::move(list);
        }
        index["scenes"][std::to_string(buildIndex)] = std::move(groups);
    }
    std::ofstream(spritesDir / "atlas.json") << index.dump(1) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: atlas_pack SCENES_DIR SPRITES_DIR [PNGQUANT]\n");
        return 2;
    }
    try {
        return run(argv[1], argv[2], argc == 4 ? argv[3] : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atlas_pack: %s\n", e.what());
        return 1;
    }
}
