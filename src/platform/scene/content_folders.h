#pragma once

#include <filesystem>

namespace rt {

class Engine;

// Points an engine at the game's content: scenes, prefabs and animation clips from the
// source folder, image sizes from the cooked folder the build writes. Every host (the
// window, the headless runs, the test host) starts with this.
void useContentFolders(Engine& engine, const std::filesystem::path& source,
                       const std::filesystem::path& cooked);

}  // namespace rt
