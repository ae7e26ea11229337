// The start-up steps that read the game's content, shared by every mode and by both builds of
// the game's library (the window's, and the headless one without SDL): where the content is,
// whether the first scene is there, and its loading. The store that reads the files is the
// build's own (content_store_*.cpp).
#include <cstdio>

#include "app/game_setup.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_file_loader.h"

namespace game {

namespace {
// Taken while the program loads, before main() runs.
const std::chrono::steady_clock::time_point gStart = std::chrono::steady_clock::now();
}  // namespace

std::chrono::steady_clock::time_point processStart() {
    return gStart;
}

double secondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
}

AssetDirs assetDirs(const std::optional<std::filesystem::path>& assets) {
#if defined(__ANDROID__)
    // On a phone the content is the APK's assets, which the content reader opens from an
    // empty root; there is no program folder to look beside.
    if (!assets) return {};
#endif
    return locateContent(assets, programFolder());
}

GameContent openContent(const AssetDirs& dirs) {
    GameContent content;
    content.source = contentStore(dirs.source);
    content.cooked = dirs.cooked == dirs.source ? content.source : contentStore(dirs.cooked);
    return content;
}

std::optional<std::string> missingScene(const AssetDirs& dirs, int scene) {
    const auto source = contentStore(dirs.source);
    const std::string table = source->where(rt::kSceneTableFile);
    if (!source->exists(rt::kSceneTableFile))
        return "there is no scene table: " + table +
               " is missing (the game's scenes have not been written yet?)";
    rt::SceneFileLoader loader(source);
    // A table that does not read says why, rather than seeming to list no scenes.
    if (!loader.tableProblems().empty()) {
        std::string why = "the scene table " + table + " cannot be used:";
        for (const std::string& problem : loader.tableProblems()) why += "\n  " + problem;
        return why;
    }
    const std::string file = loader.sceneFile(scene);
    if (file.empty())
        return "build index " + std::to_string(scene) + " has no scene in " + table +
               " (it lists " + std::to_string(loader.sceneCount()) + ")";
    if (!source->exists(file))
        return "scene " + std::to_string(scene) + " is " + source->where(file) +
               ", which is missing";
    return std::nullopt;
}

bool sceneCanStart(const AssetDirs& dirs, int scene) {
    if (auto missing = missingScene(dirs, scene)) {
        std::fprintf(stderr, "tinybakery: cannot start: %s\n", missing->c_str());
        return false;
    }
    return true;
}

bool startFirstScene(rt::Engine& engine, int scene) {
    engine.loadScene(scene);
    engine.frame(0);
    if (engine.activeSceneIndex() == scene) return true;
    std::fprintf(stderr, "tinybakery: scene %d could not be started; the log above says why\n",
                 scene);
    return false;
}

}  // namespace game
