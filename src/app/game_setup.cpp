#include "app/game_setup.h"

#include <cstdio>
#include <exception>

#include "platform/backends/common/test_ads.h"
#include "platform/backends/rwops/rw_content.h"
#include "platform/backends/sdl/desktop_device.h"
#include "platform/backends/sdl/program_dir.h"
#include "platform/backends/sdl/user_data_folder.h"
#include "platform/core/engine.h"
#include "platform/render/image_catalog.h"
#include "platform/scene/content_folders.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_file_loader.h"
#include "platform/services/json_lines_analytics.h"
#include "platform/services/no_ads.h"
#include "platform/services/settings.h"
#include "platform/services/unkept_analytics.h"
#include "platform/services/user_data_dir.h"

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
    return locateContent(assets, rt::programDirectory());
}

GameContent openContent(const AssetDirs& dirs) {
    GameContent content;
    content.source = std::make_shared<rt::RwContent>(dirs.source);
    content.cooked =
        dirs.cooked == dirs.source ? content.source : std::make_shared<rt::RwContent>(dirs.cooked);
    return content;
}

std::optional<std::string> missingScene(const AssetDirs& dirs, int scene) {
    const auto source = std::make_shared<rt::RwContent>(dirs.source);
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

rt::ScreenOverlay* Wiring::overlay() const {
    return testAds;
}

Wiring wireGame(rt::Engine& engine, const AppOptions& options, const GameContent& content) {
    rt::Log& log = engine.log();
    Wiring w;
    // A picture keeps its settings in memory unless told where (as headless runs do), so it
    // leaves nothing in the player's own data folder.
    std::optional<std::filesystem::path> dataDir;
    if (options.mode == RunMode::Window || options.dataDir)
        dataDir = rt::findUserDataFolder(options.dataDir);
    if (dataDir) {
        w.dataDir = rt::prepareUserDataDir(*dataDir);
    } else if (options.mode == RunMode::Window) {
        log.warning(
            "no folder for the game's data (no HOME or XDG_DATA_HOME, and the system gave "
            "none): settings are kept for this run only; --data-dir DIR keeps them");
    }

    rt::useContent(engine, content.source, content.cooked);

    auto settings = w.dataDir.empty()
                        ? std::make_unique<rt::Settings>(log)
                        : std::make_unique<rt::Settings>(log, w.dataDir / rt::kSettingsFileName);
    w.settings = settings.get();
    engine.provide<rt::Settings>(std::move(settings));
    if (w.dataDir.empty())
        engine.provide<rt::Analytics>(std::make_unique<rt::UnkeptAnalytics>());
    else
        engine.provide<rt::Analytics>(
            std::make_unique<rt::JsonLinesAnalytics>(log, w.dataDir / rt::kAnalyticsFileName));

    auto device = std::make_unique<rt::DesktopDevice>(log);
    if (options.online) device->overrideReachability(*options.online);
    w.device = device.get();
    engine.provide<rt::Device>(std::move(device));

    if (options.ads == AdsMode::Test) {
        auto ads =
            std::make_unique<rt::TestAds>(*w.settings, log, engine.module<rt::ImageCatalog>());
        w.testAds = ads.get();
        engine.provide<rt::Ads>(std::move(ads));
    } else {
        engine.provide<rt::Ads>(std::make_unique<rt::NoAds>(*w.settings));
    }
    return w;
}

bool sceneCanStart(const AssetDirs& dirs, int scene) {
    if (auto missing = missingScene(dirs, scene)) {
        std::fprintf(stderr, "tinybakery: cannot start: %s\n", missing->c_str());
        return false;
    }
    return true;
}

bool wireGameOrSay(rt::Engine& engine, const AppOptions& options, const GameContent& content,
                   Wiring& wiring) {
    try {
        wiring = wireGame(engine, options, content);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tinybakery: cannot start: %s\n", e.what());
        return false;
    }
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
