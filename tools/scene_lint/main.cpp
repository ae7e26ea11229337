// scene_lint ASSETS_DIR: validates every scene of scenes/scenes.jsonc and every
// prefab under scenes/prefabs/, prints each problem, and exits 1 on any.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/rwops/rw_content.h"
#include "platform/scene/scene_file_loader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scene_lint ASSETS_DIR\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        std::fprintf(stderr, "scene_lint: %s is not a folder\n", argv[1]);
        return 2;
    }

    const rt::SceneFileLoader loader(std::make_shared<rt::RwContent>(assets));
    const auto prefabs = loader.prefabNames();
    std::vector<std::string> problems;
    if (loader.hasTable()) {
        problems = loader.validateAll();
    } else {
        // Before the first scene exists there is nothing to load; prefabs still count.
        std::printf("scene_lint: no scenes/scenes.jsonc in %s: no scenes to check\n", argv[1]);
        problems = loader.validatePrefabs();
    }

    for (const auto& problem : problems) std::printf("%s\n", problem.c_str());
    std::printf("scene_lint: %d scene(s), %zu prefab(s): %zu problem(s)\n", loader.sceneCount(),
                prefabs.size(), problems.size());
    return problems.empty() ? 0 : 1;
}
