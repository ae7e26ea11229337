/*
 * Turns a JSON table of scene files into a lookup by build index, and builds or checks the scenes
 * and prefabs it finds. The table is read once, on construction, and its faults are collected
 * instead of thrown. They come out later, when a build index has no file or when validation runs.
 * Normal loading goes through build, which shares one cache of parsed files between calls. The
 * const paths used by validation bypass that cache and read the files anew. Validation gathers the
 * problems of every failed build into one list without repeats.
 */
#include "platform/scene/scene_file_loader.h"

#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_builder.h"

namespace rt {

namespace {

// Keeps the first of identical problems: a broken prefab used by several
// scenes is reported once.
void append(std::vector<std::string>& into, std::unordered_set<std::string>& seen,
            std::vector<std::string> problems) {
    // The insert copies the string before the move empties it, so the order of the two matters.
    // First occurrences keep their order in the result.
    for (auto& p : problems)
        if (seen.insert(p).second) into.push_back(std::move(p));
}

}  // namespace

// The reader must not be null, as the table is read through it at once. A missing or malformed
// table does not throw here.
SceneFileLoader::SceneFileLoader(std::shared_ptr<const ContentReader> files)
    : files_(std::move(files)) {
    readTable();
}

void SceneFileLoader::readTable() {
    const std::string file = kSceneTableFile;
    ContentError why;
    const auto text = files_->read(file, why);
    if (!text) {
        tableProblems_.push_back(why.kind == ContentError::Kind::Missing ? file + ": missing"
                                                                         : why.message);
        return;
    }
    // Set before parsing, so it stays true for a table that was read but turned out malformed.
    hasTable_ = true;
    const auto doc = parseSceneJson(file, *text, tableProblems_);
    if (!doc) return;
    auto problem = [&](const std::string& where, const std::string& message) {
        tableProblems_.push_back(file + ": " + where + ": " + message);
    };
    if (!doc->is_object() || !doc->contains("scenes")) {
        tableProblems_.push_back(file + ": expected an object with \"scenes\"");
        return;
    }
    for (const auto& [key, value] : doc->items())
        if (key != "scenes") problem(key, "unknown key: the table holds \"scenes\"");

    // Grows both vectors together to reach the index, before the entry is checked. Keys "0" and
    // "4" alone give five slots, with 1 to 3 left empty, and a rejected entry leaves its slot
    // empty too.
    auto set = [&](int index, const Json& entry, const std::string& where) {
        if (static_cast<size_t>(index) >= table_.size()) {
            table_.resize(static_cast<size_t>(index) + 1);
            reserved_.resize(table_.size());
        }
        // null keeps a place for a scene still to be made: no problem, but it cannot load.
        if (entry.is_null()) {
            reserved_[static_cast<size_t>(index)] = true;
            return;
        }
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            problem(where, "expected a scene file name, got " + jsonKind(entry));
            return;
        }
        table_[static_cast<size_t>(index)] = kScenesFolder + entry.get<std::string>();
    };
    const Json& scenes = (*doc)["scenes"];
    if (scenes.is_array()) {
        // A list that is too long is dropped whole, before any slot is filled.
        if (scenes.size() > static_cast<size_t>(kMaxBuildIndex) + 1) {
            problem("scenes", "more than " + std::to_string(kMaxBuildIndex + 1) + " scenes");
            return;
        }
        for (size_t i = 0; i < scenes.size(); ++i)
            set(static_cast<int>(i), scenes[i], "scenes[" + std::to_string(i) + "]");
    } else if (scenes.is_object()) {
        for (const auto& [key, entry] : scenes.items()) {
            // At most three digits, so std::stoi below cannot throw or overflow and the table
            // cannot grow past 1000 slots. Leading zeros pass: "7" and "007" name the same slot.
            const bool digits = !key.empty() && key.size() <= 3 &&
                                key.find_first_not_of("0123456789") == std::string::npos;
            if (!digits) {
                problem("scenes", "key \"" + key + "\" is not a build index (0 to " +
                                      std::to_string(kMaxBuildIndex) + ")");
                continue;
            }
            set(std::stoi(key), entry, "scenes \"" + key + "\"");
        }
    } else {
        problem("scenes",
                "expected a list of scene files or an object of build index → file, "
                "got " +
                    jsonKind(scenes));
    }
}

bool SceneFileLoader::isReserved(int buildIndex) const {
    return buildIndex >= 0 && static_cast<size_t>(buildIndex) < reserved_.size() &&
           reserved_[static_cast<size_t>(buildIndex)];
}

// An empty result covers an index out of range, a reserved place, a gap and a rejected entry
// alike; isReserved tells the reserved place apart.
std::string SceneFileLoader::sceneFile(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
    return table_[static_cast<size_t>(buildIndex)];
}

std::unique_ptr<Scene> SceneFileLoader::build(Engine& engine, int buildIndex) {
    const std::string file = sceneFile(buildIndex);
    if (file.empty()) {
        // The table's own problems go first, since one of them may be why this index has no file.
        // When the index does have a file, they do not stop the build.
        auto problems = tableProblems_;
        problems.push_back(std::string(kSceneTableFile) + ": " +
                           (isReserved(buildIndex)
                                ? "build index " + std::to_string(buildIndex) + " has no scene yet"
                                : "no scene for build index " + std::to_string(buildIndex)));
        throw SceneError(std::move(problems));
    }
    return buildSceneFile(engine, *files_, file, buildIndex, &parsed_);
}

// Being const, this leaves parsed_ alone and passes no cache, so each call reads its files again.
std::unique_ptr<Scene> SceneFileLoader::buildFile(Engine& engine, const std::string& file,
                                                  int buildIndex) const {
    return buildSceneFile(engine, *files_, file, buildIndex);
}

std::unique_ptr<Scene> SceneFileLoader::buildPrefab(Engine& engine, const std::string& prefab,
                                                    int buildIndex) const {
    return buildPrefabScene(engine, *files_, prefab, buildIndex);
}

std::vector<std::string> SceneFileLoader::prefabNames() const {
    std::vector<std::string> names;
    const std::string folder = std::string(kPrefabsFolder) + "/";
    for (const auto& file : files_->list(kPrefabsFolder, ".jsonc")) {
        // Relies on the listed paths starting with the folder:
        // "scenes/prefabs/settings_panel.jsonc" loses 15 characters in front and 6 at the end,
        // which leaves "settings_panel".
        std::string name = file.substr(folder.size());
        name.resize(name.size() - 6);  // ".jsonc"
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> SceneFileLoader::validateScenes() const {
    std::vector<std::string> problems;
    std::unordered_set<std::string> seen;
    append(problems, seen, tableProblems_);
    // A local engine to build against, so the check touches no running one.
    Engine engine;
    engine.log().setEcho(false);
    for (int i = 0; i < sceneCount(); ++i) {
        if (sceneFile(i).empty()) {
            if (isReserved(i)) continue;
            append(
                problems, seen,
                {std::string(kSceneTableFile) + ": no scene for build index " + std::to_string(i)});
            continue;
        }
        try {
            // The returned scene is destroyed at once; only a SceneError matters here, and any
            // other exception ends the validation.
            buildFile(engine, sceneFile(i), i);
        } catch (const SceneError& e) {
            append(problems, seen, e.problems());
        }
    }
    return problems;
}

std::vector<std::string> SceneFileLoader::validatePrefabs() const {
    std::vector<std::string> problems;
    std::unordered_set<std::string> seen;
    Engine engine;
    engine.log().setEcho(false);
    for (const auto& name : prefabNames()) {
        try {
            buildPrefab(engine, name);
        } catch (const SceneError& e) {
            append(problems, seen, e.problems());
        }
    }
    return problems;
}

std::vector<std::string> SceneFileLoader::validateAll() const {
    std::vector<std::string> problems = validateScenes();
    // Seeded with the scene problems, so a broken prefab already reported through a scene that
    // places it is not listed again.
    std::unordered_set<std::string> seen(problems.begin(), problems.end());
    append(problems, seen, validatePrefabs());
    return problems;
}

std::vector<std::string> validateAll(std::shared_ptr<const ContentReader> content) {
    return SceneFileLoader(std::move(content)).validateAll();
}

}  // namespace rt
