/*
 * Renders one picture of the game without a visible window. It opens a hidden GL context, steps
 * overlay and engine by a fixed amount, then draws only the final state and reads its pixels. A
 * missing context or failed shaders end it early with `error` set.
 */
#include "platform/backends/sdl/screenshot.h"

#include <SDL.h>

#include <chrono>
#include <cmath>

#include "platform/backends/common/frame_drawer.h"
#include "platform/backends/common/screen_overlay.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/gles2/renderer.h"
#include "platform/backends/sdl/gl_context.h"
#include "platform/core/engine.h"
#include "platform/render/screen.h"

namespace rt {

std::optional<Screenshot> captureScreenshot(Engine& engine, const ScreenshotOptions& options,
                                            std::string& error) {
    const auto started = std::chrono::steady_clock::now();
    // A hint, so SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    GlContextOptions gl;
    gl.width = options.width;
    gl.height = options.height;
    gl.visible = false;
    gl.vsync = false;
    auto context = GlContext::create(gl, error);
    if (!context) return std::nullopt;

    // The drawable may differ from the requested size, so the game, the drawing and the image all
    // use this one.
    int w = 0, h = 0;
    context->drawableSize(w, h);
    engine.module<Screen>().resize(w, h);
    // Declared after the context, so its GL objects are destroyed first.
    FrameDrawer drawer(engine, options.images ? options.images : pngLoader(options.cooked),
                       options.overlay);
    if (!drawer.renderer().ready()) {
        error = "the OpenGL ES 2 shaders could not be built on \"" + context->rendererName() + "\"";
        return std::nullopt;
    }

    // At least one frame runs: 0 s gives 1, 0.51 s gives 31. The 1e-6 stops rounding noise just
    // above a whole number from adding a frame.
    Screenshot shot;
    shot.frames =
        std::max(1, static_cast<int>(std::ceil(options.seconds / kScreenshotStep - 1e-6)));
    // Passes held by the overlay count too.
    for (int i = 0; i < shot.frames; ++i) {
        ScreenOverlay* overlay = options.overlay;
        if (overlay) overlay->advance(kScreenshotStep);
        // As in the window: while the card covers the game, game time stands.
        if (!overlay || !overlay->holdsGame()) engine.frame(kScreenshotStep);
    }
    drawer.draw(w, h);
    shot.image.width = w;
    shot.image.height = h;
    // Read before any swap, which could leave the back buffer undefined.
    shot.image.rgba = readPixels(0, 0, w, h);
    shot.drawnAfter =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return shot;
}

}  // namespace rt
