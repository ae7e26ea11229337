#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/content_location.h"
#include "app/options.h"

namespace rt {
class ContentReader;
class Engine;
class Settings;
class DesktopDevice;
class TestAds;
class ScreenOverlay;
}  // namespace rt

namespace game {

// The game's content for this program (locateContent from the program's own folder):
// with --assets DIR, scenes from DIR and images and sounds too when DIR holds cooked
// sprites; else a build tree's folders, or the installed layout beside the program.
AssetDirs assetDirs(const std::optional<std::filesystem::path>& assets);

// What stands in the way of starting build index `scene`, in words; nothing
// when its scene file is there.
std::optional<std::string> missingScene(const AssetDirs& dirs, int scene);

// The store of the files below a folder, and the folder of the running program: the window's
// game reads through SDL_RWops, as a phone reads its assets (content_store_rw.cpp), the
// headless game with the system's own calls (content_store_files.cpp).
std::shared_ptr<const rt::ContentReader> contentStore(const std::filesystem::path& root);
std::filesystem::path programFolder();

// The readers of the content the dirs name: one store when both are one folder.
struct GameContent {
    std::shared_ptr<const rt::ContentReader> source;
    std::shared_ptr<const rt::ContentReader> cooked;
};
GameContent openContent(const AssetDirs& dirs);

struct Wiring {
    std::filesystem::path dataDir;  // empty: settings and analytics in memory only
    rt::Settings* settings = nullptr;
    rt::DesktopDevice* device = nullptr;
    rt::TestAds* testAds = nullptr;  // null with --ads off
    rt::ScreenOverlay* overlay() const;
};

// Everything the game needs but a window and sound: the scene loader, image
// sizes, animation clips, settings and analytics in the user data directory,
// the device and the ads. Throws std::runtime_error when the data directory
// cannot be made.
Wiring wireGame(rt::Engine& engine, const AppOptions& options, const GameContent& content);

// The start-up steps every mode shares. Each says on stderr what stands in the way and
// returns false when the game cannot start.
bool sceneCanStart(const AssetDirs& dirs, int scene);
bool wireGameOrSay(rt::Engine& engine, const AppOptions& options, const GameContent& content,
                   Wiring& wiring);
// Loads the first scene and runs the frame that builds it.
bool startFirstScene(rt::Engine& engine, int scene);

// When the program started, for the cold-start figure.
std::chrono::steady_clock::time_point processStart();
double secondsSinceStart();

}  // namespace game
