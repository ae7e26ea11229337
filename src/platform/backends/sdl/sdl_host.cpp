#include "platform/backends/sdl/sdl_host.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/backends/common/frame_drawer.h"
#include "platform/backends/common/screen_overlay.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/device.h"

namespace rt {

namespace {

// The loop sleeps this long between looks at the event queue while the window is away.
constexpr int kAwayWaitMs = 100;
// Frames are held to about this rate when the swap does not wait for the screen;
// a little above 60 so a real vsync never loses a frame to the sleep.
constexpr double kFrameLimitSeconds = 1.0 / 62.0;

double performanceSeconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

// Read by SDL when its video starts, so set before the first SDL_InitSubSystem.
void setPhoneHints() {
    // The back button reaches the game instead of closing the app (Android).
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL's default on Android blocks inside SDL_PollEvent while the app is paused and
    // delivers the background events only after the return, so OpenAL would play on in the
    // background. Not blocking, the loop sees them at once and holds game and sound itself,
    // as it does on the desktop (it waits 100 ms between looks and calls no GL meanwhile).
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    // A landscape game, either way up, as the manifest says (sensorLandscape).
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
}

// SDL falls back to a driver that shows nothing (offscreen, dummy) when it reaches no display.
// A game window nobody can see, with its music playing, is a failed start, unless such a
// driver was asked for (SDL_VIDEODRIVER, or the hint: tests and screenshots).
bool onlyAnInvisibleDriver(std::string& error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the environment's too
    if (asked && std::string(asked).find(name) != std::string::npos) return false;
    error = "no display could be reached (SDL found only its \"" + name +
            "\" video driver, which shows nothing)";
    return true;
}

}  // namespace

bool SdlHost::displayAvailable(std::string& error) {
    setPhoneHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // Found, SDL's video stays up for the window that follows (it counts its starts): a
    // second start of it would connect to the display again.
    if (!onlyAnInvisibleDriver(error)) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

int SdlHost::screenLines() {
    setPhoneHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    SDL_DisplayMode mode{};
    const int lines = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? std::min(mode.w, mode.h) : 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return lines;
}

std::unique_ptr<SdlHost> SdlHost::create(Engine& engine, SdlHostOptions options,
                                         std::string& error) {
    setPhoneHints();
    // Mouse and touch each come once; the translator drops SDL's copies anyway.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    std::unique_ptr<SdlHost> host(new SdlHost(engine, std::move(options)));
    GlContextOptions gl;
    gl.width = host->options_.width;
    gl.height = host->options_.height;
    gl.title = host->options_.title;
    gl.visible = host->options_.visible;
    gl.resizable = true;
    gl.fullscreen = host->options_.fullscreen;
    gl.vsync = host->options_.vsync;
    host->context_ = GlContext::create(gl, error);
    if (!host->context_ || onlyAnInvisibleDriver(error)) return nullptr;

    ImageLoader images =
        host->options_.images ? host->options_.images : pngLoader(host->options_.cooked);
    host->drawer_ =
        std::make_unique<FrameDrawer>(engine, std::move(images), host->options_.overlay);
    if (!host->drawer_->renderer().ready()) {
        error = "the OpenGL ES 2 shaders could not be built on \"" +
                host->context_->rendererName() + "\"";
        return nullptr;
    }
    engine.log().info("desktop: drawing with " + host->context_->rendererName());

    host->input_ = &engine.module<Input>();
    host->pointers_ = std::make_unique<PointerRouter>(*host->input_, host->options_.overlay);
    host->syncScreen();
    if (Device* device = engine.findService<Device>()) {
        if (device->screenSleepAllowed())
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    SdlHost* self = host.get();
    engine.setFrameEndHook([self] { self->drawNow(); });
    host->last_ = host->now();
    return host;
}

SdlHost::SdlHost(Engine& engine, SdlHostOptions options)
    : engine_(engine), options_(std::move(options)) {
    if (!options_.clock) options_.clock = performanceSeconds;
    created_ = now();
}

SdlHost::~SdlHost() {
    engine_.setFrameEndHook({});
    drawer_.reset();  // GL objects go while the context is still there
    context_.reset();
}

double SdlHost::now() const {
    return options_.clock();
}

void SdlHost::run() {
    while (step()) {
    }
}

bool SdlHost::step() {
    const double passStart = now();
    SDL_Event event;
    if (away() && SDL_WaitEventTimeout(&event, kAwayWaitMs)) handle(event);
    while (SDL_PollEvent(&event)) handle(event);

    Device* device = engine_.findService<Device>();
    if (device && device->quitRequested()) quit_ = true;
    if (quit_) return false;
    if (device) input_->setMultiTouch(device->multiTouchEnabled());
    syncScreen();

    const double t = now();
    const double dt = t - last_;
    last_ = t;
    Audio& audio = engine_.module<Audio>();
    if (away()) {
        audio.hostPass(heldByOverlay_);
        // Still on screen behind another window: keep its picture, advance nothing.
        if (!(awayReasons_ & (Minimised | Hidden | Background))) drawNow();
        return true;
    }

    ScreenOverlay* overlay = options_.overlay;
    if (overlay) overlay->advance(static_cast<float>(dt));
    const bool held = overlay && overlay->holdsGame();
    if (held && !heldByOverlay_) pointers_->releaseGame();
    heldByOverlay_ = held;
    // The card holds the music and every sound with the game, and lets them go with it.
    audio.hostPass(held);
    if (held) {
        drawNow();
    } else {
        engine_.frame(static_cast<float>(dt));  // draws in the frame-end hook
        ++framesRun_;
    }

    // A last frame is not held to the rate: the program is about to end.
    const bool ending = quit_ || (device && device->quitRequested());
    if (options_.limitFrameRate && !ending) {
        const double spent = now() - passStart;
        if (spent < kFrameLimitSeconds)
            SDL_Delay(static_cast<Uint32>((kFrameLimitSeconds - spent) * 1000.0));
    }
    return !quit_;
}

void SdlHost::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            // Settings need nothing here: each change is on disk before setInt returns, so an
            // app the system ends in the background has lost nothing.
            setAway(Background, true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            setAway(Background, false);
            return;
        case SDL_APP_LOWMEMORY:
            lowMemory();
            return;
        case SDL_RENDER_DEVICE_RESET:
            contextLost();
            return;
        case SDL_WINDOWEVENT:
            handleWindow(event.window);
            return;
        default:
            break;
    }
    const auto action = translator_.translate(event, metrics_);
    using Kind = SdlInputTranslator::Action::Kind;
    switch (action.kind) {
        case Kind::None:
            return;
        case Kind::BackDown:
            if (options_.overlay && options_.overlay->holdsGame())
                options_.overlay->backPressed();
            else if (!away())
                input_->keyDown(Key::Back);
            return;
        case Kind::BackUp:
            input_->keyUp(Key::Back);
            return;
        default:
            pointer(action);
    }
}

void SdlHost::handleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            setAway(Minimised, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            setAway(Minimised, false);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            setAway(Hidden, true);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            setAway(Hidden, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setAway(Unfocused, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setAway(Unfocused, false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

void SdlHost::setAway(unsigned reason, bool on) {
    const bool wasAway = away();
    awayReasons_ = on ? (awayReasons_ | reason) : (awayReasons_ & ~reason);
    if (!wasAway && away()) {
        pointers_->releaseGame();
        engine_.module<Audio>().hold(SoundHold::Away, true);
        engine_.log().info("desktop: the window is away; game and sound paused");
    } else if (wasAway && !away()) {
        // Under the card the sound stays held until the card goes.
        engine_.module<Audio>().hold(SoundHold::Away, false);
        last_ = now();  // the time away is not the game's
        engine_.log().info("desktop: the window is back; game and sound resumed");
    }
}

void SdlHost::lowMemory() {
    const std::size_t dropped = engine_.module<SceneAssets>().lowMemory();
    engine_.log().info("desktop: the system is short of memory; " + std::to_string(dropped) +
                       " textures of hidden objects let go");
}

void SdlHost::contextLost() {
    context_->adoptCurrent();
    const std::size_t restored = engine_.module<SceneAssets>().contextLost();
    ++contextsLost_;
    if (!drawer_->renderer().ready()) {
        engine_.log().error("desktop: the GL context was lost and the new one cannot draw");
        return;
    }
    engine_.log().info("desktop: the GL context was lost; shaders, buffers and " +
                       std::to_string(restored) + " textures made again from the cooked images");
}

void SdlHost::pointer(const SdlInputTranslator::Action& action) {
    using Kind = SdlInputTranslator::Action::Kind;
    const Screen& screen = engine_.module<Screen>();
    const float aspect = drawer_->lastList().aspect;
    const PixelRect view = fittedViewport(aspect, screen.width, screen.height);
    switch (action.kind) {
        case Kind::PointerDown:
            if (away()) return;
            pointers_->down(action.finger, action.pixel, view, aspect);
            return;
        case Kind::PointerMove:
            pointers_->move(action.finger, action.pixel);
            return;
        case Kind::PointerUp:
            pointers_->up(action.finger, action.pixel, view, aspect);
            return;
        default:
            return;
    }
}

void SdlHost::syncScreen() {
    metrics_ = WindowMetrics::of(context_->window());
    Screen& screen = engine_.module<Screen>();
    if (metrics_.drawableWidth > 0 && metrics_.drawableHeight > 0 &&
        (screen.width != metrics_.drawableWidth || screen.height != metrics_.drawableHeight))
        screen.resize(metrics_.drawableWidth, metrics_.drawableHeight);
}

void SdlHost::drawNow() {
    // The frame in which the game asks to end is not drawn: the window closes before it shows.
    if (const Device* device = engine_.findService<Device>(); device && device->quitRequested())
        return;
    const Screen& screen = engine_.module<Screen>();
    drawer_->draw(screen.width, screen.height);
    context_->swap();
    if (firstFrameSeconds_ < 0) firstFrameSeconds_ = now() - created_;
}

}  // namespace rt
