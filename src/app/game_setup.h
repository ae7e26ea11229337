#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/options.h"

namespace rt {
class Engine;
class Settings;
class DesktopDevice;
class TestAds;
class ScreenOverlay;
}  // namespace rt

namespace game {

// Scenes, prefabs and animation clips come from the assets source folder;
// images and sounds from the cooked folder the build writes.
struct AssetDirs {
    std::filesystem::path source;
    std::filesystem::path cooked;
};

// Without --assets: the repository's assets and this build's cooked ones.
// With --assets DIR: scenes from DIR, and images and sounds from DIR too when
// it holds cooked sprites (sprites/manifest.json), else from this build.
AssetDirs assetDirs(const std::optional<std::filesystem::path>& assets);

// What stands in the way of starting build index `scene`, in words; nothing
// when its scene file is there.
std::optional<std::string> missingScene(const AssetDirs& dirs, int scene);

struct Wiring {
    std::filesystem::path dataDir;
    rt::Settings* settings = nullptr;
    rt::DesktopDevice* device = nullptr;
    rt::TestAds* testAds = nullptr;  // null with --ads off
    rt::ScreenOverlay* overlay() const;
};

// Everything the game needs but a window and sound: the scene loader, image
// sizes, animation clips, settings and analytics in the user data directory,
// the device and the ads. Throws std::runtime_error when the data directory
// cannot be made.
Wiring wireGame(rt::Engine& engine, const AppOptions& options, const AssetDirs& dirs);

// The start-up steps every mode shares. Each says on stderr what stands in the way and
// returns false when the game cannot start.
bool sceneCanStart(const AssetDirs& dirs, int scene);
bool wireGameOrSay(rt::Engine& engine, const AppOptions& options, const AssetDirs& dirs,
                   Wiring& wiring);
// Loads the first scene and runs the frame that builds it.
bool startFirstScene(rt::Engine& engine, int scene);

// When the program started, for the cold-start figure.
std::chrono::steady_clock::time_point processStart();
double secondsSinceStart();

}  // namespace game
