/*
 * Builds the game without a window, lets captureScreenshot run it to the requested game time, and
 * writes the resulting image as a PNG. The steps depend on each other: the content feeds the image
 * loader and the wiring, and the first scene is started before the capture. The result is the exit
 * code, 0 once the file is written and 1 as soon as a step fails.
 */
#include <cstdio>
#include <exception>

#include "app/game_setup.h"
#include "app/modes.h"
#include "platform/audio/audio.h"
#include "platform/audio/headless_mixer.h"
#include "platform/backends/common/frame_drawer.h"
#include "platform/backends/common/image_prefetch.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/sdl/screenshot.h"
#include "platform/core/engine.h"
#include "platform/render/screen.h"

namespace game {

int runScreenshot(const AppOptions& options) {
    const AssetDirs dirs = assetDirs(options.assets);
    // Checked first, so a scene that cannot start costs no engine or image loading.
    if (!sceneCanStart(dirs, options.scene)) return 1;

    const GameContent content = openContent(dirs);
    // Declared first so it outlives everything that reads images through it.
    rt::ImagePrefetcher images(rt::pngLoader(content.cooked));
    rt::Engine engine;
    // Declared after the engine, so it is destroyed before it.
    Wiring wiring;
    if (!wireGameOrSay(engine, options, content, wiring)) return 1;
    // A picture needs no sound device; clip lengths still hold, so timing matches the window.
    engine.module<rt::Audio>().setMixer(std::make_unique<rt::HeadlessMixer>(
        engine.log(), [&engine] { return engine.time().unscaledTime; }, content.cooked));

    // Built before the GL context opens, so the scene's images decode meanwhile.
    engine.module<rt::Screen>().resize(options.size.width, options.size.height);
    // Has to come before startFirstScene, or the scene would be built without the prefetcher and
    // its images could not start decoding early.
    engine.module<rt::SceneAssets>().setPrefetcher(&images);
    if (!startFirstScene(engine, options.scene)) return 1;
    rt::ScreenshotOptions shot;
    shot.width = options.size.width;
    shot.height = options.size.height;
    shot.seconds = options.screenshotAt;
    shot.cooked = content.cooked;
    // The same prefetcher the scene was given, so drawing can use the images already being
    // decoded.
    shot.images = images.loader();
    shot.overlay = wiring.overlay();
    std::string error;
    const auto captured = rt::captureScreenshot(engine, shot, error);
    if (!captured) {
        std::fprintf(stderr, "tinybakery: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    if (!rt::writePng(options.screenshotFile, captured->image)) {
        std::fprintf(stderr, "tinybakery: cannot write %s\n",
                     options.screenshotFile.string().c_str());
        return 1;
    }
    engine.log().info(
        "screenshot: " + options.screenshotFile.string() + " (" +
        std::to_string(captured->image.width) + "x" + std::to_string(captured->image.height) +
        ") after " + std::to_string(captured->frames) + " frames; drawn " +
        std::to_string(static_cast<int>(secondsSinceStart() * 1000)) + " ms after start");
    return 0;
}

}  // namespace game
