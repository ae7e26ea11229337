#include <cstdio>
#include <exception>

#include "app/game_setup.h"
#include "app/modes.h"
#include "platform/audio/audio.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/sdl/frame_drawer.h"
#include "platform/backends/sdl/image_prefetch.h"
#include "platform/backends/sdl/openal_mixer.h"
#include "platform/backends/sdl/sdl_host.h"
#include "platform/core/engine.h"
#include "platform/render/screen.h"

namespace game {

namespace {
int windowFailed(const std::string& error) {
    std::fprintf(stderr,
                 "tinybakery: cannot open the game window: %s\n"
                 "  Is there a display? Without one, pictures can still be taken with "
                 "--screenshot FILE.\n",
                 error.c_str());
    return 1;
}
}  // namespace

int runWindow(const AppOptions& options) {
    const AssetDirs dirs = assetDirs(options.assets);
    if (auto missing = missingScene(dirs, options.scene)) {
        std::fprintf(stderr, "tinybakery: cannot start: %s\n", missing->c_str());
        return 1;
    }

    // Declared first so it outlives everything that reads images through it.
    rt::ImagePrefetcher images(rt::pngFileLoader(dirs.cooked));
    rt::Engine engine;
    Wiring wiring;
    try {
        wiring = wireGame(engine, options, dirs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tinybakery: cannot start: %s\n", e.what());
        return 1;
    }

    std::string error;
    if (!rt::SdlHost::displayAvailable(error)) return windowFailed(error);
    engine.module<rt::Audio>().setMixer(rt::openDesktopMixer(
        engine.log(), dirs.cooked / "sounds", [&engine] { return engine.time().unscaledTime; }));

    // The first scene is built before the window opens, so its images decode while the
    // window and its GL context come up (the longest part of a start).
    engine.module<rt::Screen>().resize(options.size.width, options.size.height);
    engine.module<rt::SceneAssets>().setPrefetcher(&images);
    engine.loadScene(options.scene);
    engine.frame(0);
    if (engine.activeSceneIndex() != options.scene) {
        std::fprintf(stderr, "tinybakery: scene %d could not be started; the log above says why\n",
                     options.scene);
        return 1;
    }

    rt::SdlHostOptions window;
    window.width = options.size.width;
    window.height = options.size.height;
    window.fullscreen = options.fullscreen;
    window.cookedAssets = dirs.cooked;
    window.images = images.loader();
    window.overlay = wiring.overlay();
    auto host = rt::SdlHost::create(engine, window, error);
    if (!host) return windowFailed(error);
    host->step();
    engine.log().info("desktop: first frame drawn " +
                      std::to_string(static_cast<int>(secondsSinceStart() * 1000)) +
                      " ms after start");
    host->run();
    return 0;
}

}  // namespace game
