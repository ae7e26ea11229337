// Wiring the game for a window or a picture: settings and analytics in the player's data
// folder, the desktop's device and the ads.
#include "app/game_setup.h"

#include <cstdio>
#include <exception>

#include "platform/backends/common/test_ads.h"
#include "platform/backends/sdl/desktop_device.h"
#include "platform/backends/sdl/user_data_folder.h"
#include "platform/core/engine.h"
#include "platform/render/image_catalog.h"
#include "platform/scene/content_folders.h"
#include "platform/services/json_lines_analytics.h"
#include "platform/services/no_ads.h"
#include "platform/services/settings.h"
#include "platform/services/unkept_analytics.h"
#include "platform/services/user_data_dir.h"

namespace game {

// Null unless wireGame() made test ads, so a caller has to check it before use.
rt::ScreenOverlay* Wiring::overlay() const {
    return testAds;
}

// The engine takes ownership of each service through provide(); the pointers in the returned
// Wiring only borrow them, so they must not be used once the engine is gone. The data folder is
// prepared first, so a failure there throws before the engine has been given any content or
// service.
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

    // An empty w.dataDir is the one sign that nothing is kept on disk; settings and analytics both
    // go by it, so they are either both in files or both not.
    auto settings = w.dataDir.empty()
                        ? std::make_unique<rt::Settings>(log)
                        : std::make_unique<rt::Settings>(log, w.dataDir / rt::kSettingsFileName);
    // The pointer is taken before the move, which leaves the local unique_ptr null.
    w.settings = settings.get();
    engine.provide<rt::Settings>(std::move(settings));
    if (w.dataDir.empty())
        engine.provide<rt::Analytics>(std::make_unique<rt::UnkeptAnalytics>());
    else
        engine.provide<rt::Analytics>(
            std::make_unique<rt::JsonLinesAnalytics>(log, w.dataDir / rt::kAnalyticsFileName));

    auto device = std::make_unique<rt::DesktopDevice>(log);
    // An unset option leaves reachability to the device, while a set one overrides it even when
    // its value is false.
    if (options.online) device->overrideReachability(*options.online);
    w.device = device.get();
    engine.provide<rt::Device>(std::move(device));

    // Both kinds of ads are built from *w.settings, so the settings have to be in place by now.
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

bool wireGameOrSay(rt::Engine& engine, const AppOptions& options, const GameContent& content,
                   Wiring& wiring) {
    // If wireGame() throws, the assignment never happens and the caller's wiring keeps its earlier
    // value.
    try {
        wiring = wireGame(engine, options, content);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tinybakery: cannot start: %s\n", e.what());
        return false;
    }
}

}  // namespace game
