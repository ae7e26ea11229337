#include <cstdio>
#include <exception>
#include <future>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/automation_hooks.h"
#include "app/game_setup.h"
#include "app/modes.h"
#include "platform/audio/audio.h"
#include "platform/backends/common/frame_drawer.h"
#include "platform/backends/common/image_prefetch.h"
#include "platform/backends/common/openal_mixer.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/gles2/image_scale.h"
#include "platform/backends/gles2/renderer.h"
#include "platform/backends/sdl/sdl_host.h"
#include "platform/core/engine.h"
#include "platform/input/edge_reach.h"
#include "platform/render/screen.h"
#include "platform/services/device.h"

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
// --stats: how each scene was drawn over the whole run.
void printDrawStats(const rt::FrameDrawer& drawer) {
    std::printf("stats: scene  frames  draw calls (max, mean)  quads (max)  textures (MiB, max)\n");
    for (const auto& [scene, t] : drawer.byScene())
        std::printf("stats: %5d  %6ld  %10d  %6.2f  %11d  %8.1f\n", scene, t.frames, t.maxDrawCalls,
                    t.meanDrawCalls(), t.maxQuads,
                    static_cast<double>(t.maxTextureBytes) / (1024.0 * 1024.0));
    std::fflush(stdout);
}
}  // namespace

int runWindow(const AppOptions& options) {
#if defined(__GLIBC__)
    // Decoded pages and the driver's copies are megabytes each: mapped and unmapped one by
    // one, they go back to the system when freed, instead of raising glibc's threshold and
    // staying in the heap (and in each decoding thread's arena) for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    const AssetDirs dirs = assetDirs(options.assets);
    if (!sceneCanStart(dirs, options.scene)) return 1;

    const GameContent content = openContent(dirs);
    // Declared first so it outlives everything that reads images through it. Images are
    // shrunk as they decode to what the window shows (content is cooked for 1080 lines).
    const int lines = options.fullscreen ? rt::SdlHost::screenLines() : options.size.height;
    rt::ImagePrefetcher images(
        rt::scaledLoader(rt::pngLoader(content.cooked), rt::textureScaleFor(lines)));
    rt::Engine engine;
    // The sound device opens on a thread of its own while the game is wired and the display
    // looked for (a sound server may take a while to answer); it logs nothing meanwhile.
    std::string noSound;
    auto soundDevice = std::async(std::launch::async, [&engine, &content, &noSound] {
        return rt::OpenAlMixer::open(engine.log(), content.cooked, noSound);
    });
    Wiring wiring;
    if (!wireGameOrSay(engine, options, content, wiring)) return 1;

    std::string error;
    if (!rt::SdlHost::displayAvailable(error)) return windowFailed(error);

    const AutomationHooks& hooks = automationHooks();
    if (hooks.installGame) hooks.installGame(engine);
    if (options.edgeCheck) engine.module<rt::EdgeCheck>();
    // Pictures asked for by a script or --shots are taken in the next drawn frame.
    std::optional<std::filesystem::path> pendingShot;
    const bool automated = wantsAutomation(options);
    if (automated) {
        if (!hooks.setUp) {
            std::fputs("tinybakery: this program has no automation\n", stderr);
            return 1;
        }
        auto shot = [&pendingShot](const std::filesystem::path& file) { pendingShot = file; };
        if (auto problem = hooks.setUp(
                engine, options, [] { return secondsSinceStart(); }, shot)) {
            std::fprintf(stderr, "tinybakery: %s\n", problem->c_str());
            return 1;
        }
    }
    auto mixer = rt::desktopMixer(soundDevice.get(), noSound, engine.log(), content.cooked,
                                  [&engine] { return engine.time().unscaledTime; });
    if (automated && hooks.wrapMixer) mixer = hooks.wrapMixer(engine, std::move(mixer));
    engine.module<rt::Audio>().setMixer(std::move(mixer));

    // The first scene is built before the window opens, so its images decode while the
    // window and its GL context come up (the longest part of a start).
    engine.module<rt::Screen>().resize(options.size.width, options.size.height);
    engine.module<rt::SceneAssets>().setPrefetcher(&images);
    if (!startFirstScene(engine, options.scene)) return 1;

    rt::SdlHostOptions window;
    window.width = options.size.width;
    window.height = options.size.height;
    window.fullscreen = options.fullscreen;
    window.cooked = content.cooked;
    window.images = images.loader();
    window.overlay = wiring.overlay();
    auto host = rt::SdlHost::create(engine, window, error);
    if (!host) return windowFailed(error);
    if (automated && hooks.countTextures)
        hooks.countTextures(engine,
                            [h = host.get()] { return h->drawer().renderer().residentTextures(); });
    if (automated && hooks.countDrawCalls)
        hooks.countDrawCalls(engine, [h = host.get()] {
            const rt::DrawTally& t = h->drawer().visit();
            return DrawnFrames{t.scene, t.frames, t.maxDrawCalls, t.meanDrawCalls(), t.maxQuads};
        });
    if (automated) {
        // The host's own drawing, with a read-back between drawing and showing the frame.
        rt::SdlHost* h = host.get();
        engine.setFrameEndHook([&engine, h, &pendingShot] {
            // As the host's own: the frame that ends the run is not drawn, unless to be kept.
            const rt::Device* device = engine.findService<rt::Device>();
            if (!pendingShot && device && device->quitRequested()) return;
            const rt::Screen& screen = engine.module<rt::Screen>();
            h->drawer().draw(screen.width, screen.height);
            if (pendingShot) {
                rt::Image image;
                image.width = screen.width;
                image.height = screen.height;
                image.rgba = rt::readPixels(0, 0, screen.width, screen.height);
                if (rt::writePng(*pendingShot, image))
                    engine.log().info("screenshot: " + pendingShot->string());
                else
                    engine.log().error("screenshot: cannot write " + pendingShot->string());
                pendingShot.reset();
            }
            h->context().swap();
        });
    }
    host->step();
    engine.log().info("desktop: first frame drawn " +
                      std::to_string(static_cast<int>(secondsSinceStart() * 1000)) +
                      " ms after start");
    host->run();
    if (options.stats) printDrawStats(host->drawer());
    // A failing script or a stuck autoplay fails the run here as it does headless.
    const int code = automated && hooks.exitCode ? hooks.exitCode(engine) : 0;
    // The sound device closes on a thread of its own while the window goes: OpenAL's mixing
    // thread may sleep out the rest of its period (up to some 20 ms) before it ends.
    std::thread closeSound(
        [mixer = engine.module<rt::Audio>().takeMixer()]() mutable { mixer.reset(); });
    host.reset();
    closeSound.join();
    return code;
}

}  // namespace game
