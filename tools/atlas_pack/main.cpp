// atlas_pack SCENES_DIR FILES_DIR OUT_DIR [PNGQUANT]: packs the cooked sprites (one file each
// in FILES_DIR/sprites) into atlas pages in OUT_DIR, so that a scene draws from a few
// textures instead of one per sprite, and each sprite ships once.
//
// Plan:
// 1. Read the scene table and the sprite manifest (every sprite's name).
// 2. A scene's sprites are the strings of its objects (and of the prefabs they place,
//    followed recursively) that name a sprite: the rule the web packs follow too, so that
//    whatever a scene names is found with no list kept by hand. A sprite named only under
//    inactive objects (a popup, a keypad, the next button) is drawn later than the scene's
//    first frame.
// 3. Every sprite that fits a page lies in pages only:
//    - named by one scene: that scene's own pages, "first" ones for what it shows as it
//      opens and "later" ones for the rest;
//    - named by several: the shared pages when a copy in each would cost much, grouped by
//      the scenes that name them so that a scene needs few of them; a small one is copied
//      into each scene's own pages instead (fewer pages to draw from, a little more to ship);
//    - named by none (set by code: the hint hand, the gate's words, the test ads' card):
//      "rest" pages, one set per top folder, loaded when first drawn.
//    A scene lists the shared pages holding its sprites among its own first or later pages.
// 4. A sprite too large for a page (the backgrounds) is copied to OUT_DIR as its own file;
//    no other sprite file is left there.
// 5. Each group packs onto shelves, tallest first, in pages of at most 2048², each sprite
//    with a border of its own edge pixels copied outwards, so that filtering at its edge
//    sees its own colour, never a neighbour's.
// 6. Written: the pages as OUT_DIR/atlas/<group>_<n>.png, straight alpha like every sprite
//    (the renderer premultiplies as it uploads; a palette keeps no colour under clear
//    pixels), through pngquant when given, and OUT_DIR/atlas.json:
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
#include <tuple>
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

// Writes the pages of one group and adds them to the index; returns their names.
std::vector<std::string> writePages(const std::vector<std::string>& names,
                                    const std::map<std::string, rt::Image>& art,
                                    const std::string& stem, int& number, const fs::path& outDir,
                                    const std::string& pngquant, rt::Json& index) {
    std::vector<std::string> written;
    for (const Page& page : pack(names, art, stem, number)) {
        const fs::path file = outDir / (page.name + ".png");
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
        written.push_back(page.name);
    }
    return written;
}

int run(const fs::path& scenesDir, const fs::path& filesDir, const fs::path& outDir,
        const std::string& pngquant) {
    const rt::Json table = readJsonc(scenesDir / "scenes.jsonc").at("scenes");
    const rt::Json manifest = readJsonc(outDir / "manifest.json");
    std::set<std::string> sprites;
    for (const auto& [name, size] : manifest.items()) sprites.insert(name);

    struct Scene {
        std::string stem;
        Uses uses;
    };
    std::map<int, Scene> scenes;
    for (const auto& [index, file] : table.items()) {
        if (!file.is_string()) continue;  // a station still to be made
        scenes[std::stoi(index)] = {fs::path(file.get<std::string>()).stem().string(),
                                    sceneUses(scenesDir, file.get<std::string>())};
    }

    std::map<std::string, rt::Image> art;
    const auto fits = [&](const std::string& name) {
        auto it = art.find(name);
        if (it == art.end()) {
            std::string why;
            const fs::path file = filesDir / "sprites" / (name + ".png");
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

    // Which scenes name each sprite.
    std::map<std::string, std::set<int>> namedBy;
    for (const auto& [buildIndex, scene] : scenes)
        for (const auto* group : {&scene.uses.shown, &scene.uses.hidden})
            for (const auto& s : *group)
                if (sprites.count(s)) namedBy[s].insert(buildIndex);

    // A sprite several scenes name lies in the shared pages when a copy in each scene's own
    // pages would cost much (the settings board, the gate, the dimming sheet); a small one
    // (a prop, a burst, a button) is copied into each, so a scene draws from fewer pages.
    constexpr std::uintmax_t kShareBytes = 16000;
    const auto sharedSprite = [&](const std::string& name) {
        const auto it = namedBy.find(name);
        if (it == namedBy.end() || it->second.size() < 2) return false;
        return (it->second.size() - 1) * fs::file_size(filesDir / "sprites" / (name + ".png")) >=
               kShareBytes;
    };

    // Nothing of an earlier layout may ship beside what this one writes.
    fs::remove_all(outDir / "atlas");
    fs::create_directories(outDir / "atlas");
    std::vector<fs::path> stale;
    for (const auto& entry : fs::recursive_directory_iterator(outDir))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            stale.push_back(entry.path());
    for (const fs::path& file : stale) fs::remove(file);
    for (bool removed = true; removed;) {  // and the folders they leave empty, deepest first
        removed = false;
        std::vector<fs::path> empty;
        for (const auto& entry : fs::recursive_directory_iterator(outDir))
            if (entry.is_directory() && fs::is_empty(entry.path()) &&
                entry.path() != outDir / "atlas")
                empty.push_back(entry.path());
        for (const fs::path& dir : empty) removed |= fs::remove(dir);
    }
    std::vector<std::string> alone, shared;
    std::map<std::string, std::vector<std::string>> rest;  // by top folder
    for (const std::string& name : sprites) {
        if (!fits(name)) {
            alone.push_back(name);
            continue;
        }
        const auto it = namedBy.find(name);
        if (it == namedBy.end())
            rest[name.substr(0, name.find('/'))].push_back(name);
        else if (sharedSprite(name))
            shared.push_back(name);
    }
    for (const std::string& name : alone) {
        const fs::path to = outDir / (name + ".png");
        fs::create_directories(to.parent_path());
        fs::copy_file(filesDir / "sprites" / (name + ".png"), to,
                      fs::copy_options::overwrite_existing);
    }

    rt::Json index = {{"pages", rt::Json::object()}, {"scenes", rt::Json::object()}};
    // Shared sprites: those named by the same scenes form a group; the largest group goes
    // first, each into the page whose scenes are most like its own (when they are alike
    // enough and it has room), so that a scene needs few shared pages and loads little it
    // does not draw.
    struct Bin {
        std::set<int> scenes;
        double area = 0;
        std::vector<std::string> names;
    };
    const auto areaOf = [&](const std::string& n) {
        return static_cast<double>(art.at(n).width + 2 * kBorder) *
               (art.at(n).height + 2 * kBorder);
    };
    std::map<std::set<int>, Bin> bySignature;
    for (const std::string& name : shared) {
        Bin& g = bySignature[namedBy[name]];
        g.scenes = namedBy[name];
        g.area += areaOf(name);
        g.names.push_back(name);
    }
    std::vector<Bin> ordered;
    for (auto& [scenesOf, g] : bySignature) ordered.push_back(std::move(g));
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Bin& a, const Bin& b) { return a.area > b.area; });
    constexpr double kPageRoom = 0.8 * kMaxPage * kMaxPage;
    std::vector<Bin> bins;
    for (Bin& g : ordered) {
        Bin* best = nullptr;
        double bestLikeness = 0.3;  // below it, a page of its own
        for (Bin& bin : bins) {
            if (bin.area + g.area > kPageRoom) continue;
            std::vector<int> both, either;
            std::set_intersection(bin.scenes.begin(), bin.scenes.end(), g.scenes.begin(),
                                  g.scenes.end(), std::back_inserter(both));
            std::set_union(bin.scenes.begin(), bin.scenes.end(), g.scenes.begin(), g.scenes.end(),
                           std::back_inserter(either));
            const double likeness =
                static_cast<double>(both.size()) / static_cast<double>(either.size());
            if (likeness >= bestLikeness) {
                best = &bin;
                bestLikeness = likeness;
            }
        }
        if (!best) {
            bins.push_back(std::move(g));
            continue;
        }
        best->scenes.insert(g.scenes.begin(), g.scenes.end());
        best->area += g.area;
        best->names.insert(best->names.end(), g.names.begin(), g.names.end());
    }
    std::map<std::string, std::string> pageOf;
    int sharedNumber = 0;
    for (const Bin& bin : bins)
        for (const std::string& page :
             writePages(bin.names, art, "shared", sharedNumber, outDir, pngquant, index))
            for (const auto& [sprite, r] : index["pages"][page]["sprites"].items())
                pageOf[sprite] = page;
    for (const auto& [folder, names] : rest) {
        int number = 0;
        writePages(names, art, "rest_" + folder, number, outDir, pngquant, index);
    }

    for (auto& [buildIndex, scene] : scenes) {
        const Uses& uses = scene.uses;
        std::vector<std::string> first, later;
        std::vector<std::string> firstShared, laterShared;
        const auto addShared = [&](std::vector<std::string>& into, const std::string& sprite) {
            const std::string& page = pageOf.at(sprite);
            if (std::find(into.begin(), into.end(), page) == into.end()) into.push_back(page);
        };
        for (const auto& s : uses.shown) {
            if (!sprites.count(s) || !fits(s)) continue;
            if (sharedSprite(s))
                addShared(firstShared, s);
            else
                first.push_back(s);
        }
        for (const auto& s : uses.hidden) {
            if (!sprites.count(s) || uses.shown.count(s) || !fits(s)) continue;
            if (sharedSprite(s))
                addShared(laterShared, s);
            else
                later.push_back(s);
        }
        int number = 0;
        rt::Json groups = rt::Json::object();
        for (const auto& [group, names, sharedPages] :
             {std::tuple{"first", &first, &firstShared},
              std::tuple{"later", &later, &laterShared}}) {
            rt::Json list = rt::Json::array();
            for (const std::string& page :
                 writePages(*names, art, scene.stem, number, outDir, pngquant, index))
                list.push_back(page);
            for (const std::string& page : *sharedPages)
                if (group == std::string("first") ||
                    std::find(firstShared.begin(), firstShared.end(), page) == firstShared.end())
                    list.push_back(page);
            groups[group] = std::move(list);
        }
        index["scenes"][std::to_string(buildIndex)] = std::move(groups);
    }
    std::ofstream(outDir / "atlas.json") << index.dump(1) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: atlas_pack SCENES_DIR FILES_DIR OUT_DIR [PNGQUANT]\n");
        return 2;
    }
    try {
        return run(argv[1], argv[2], argv[3], argc == 5 ? argv[4] : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atlas_pack: %s\n", e.what());
        return 1;
    }
}
