#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/common/pointer_router.h"
#include "platform/backends/gles2/image.h"
#include "platform/backends/sdl/gl_context.h"
#include "platform/backends/sdl/sdl_input.h"
#include "platform/core/math.h"

namespace rt {

class Engine;
class FrameDrawer;
class Input;
class ContentReader;
class ScreenOverlay;

struct SdlHostOptions {
    int width = 1280;
    int height = 723;
    bool fullscreen = false;
    bool visible = true;
    bool vsync = true;
    const char* title = "Tiny Bakery";
    // Cooked images (the content's sprites/<name>.png), read by `images` when it is set
    // (an ImagePrefetcher's loader), else straight from the content.
    std::shared_ptr<const ContentReader> cooked;
    ImageLoader images;
    // Drawn over the game and given the pointer first; may be null.
    ScreenOverlay* overlay = nullptr;
    // Seconds on a steady clock; SDL's performance counter unless a test drives its own.
    std::function<double()> clock;
    // Keeps the loop near 60 frames a second when vsync does not hold it back
    // (software GL, 144 Hz screens): the game needs no more and a tablet's battery thanks us.
    bool limitFrameRate = true;
};

// The desktop host: one SDL window with an OpenGL ES 2 context, driving the
// engine with the window's clock. Each pass of the loop takes SDL's events
// (pointer and back key into Input, the overlay first), then runs one engine
// frame on the real time elapsed, which draws in the engine's frame-end hook.
//
// The game is held still, with no engine frames, while:
// - the window is minimised, hidden, unfocused, or the app is in the
//   background: sound is held too (Audio::hold) and both resume when the
//   window comes back; the time away never reaches the game;
// - the overlay holds the game (an interstitial covers it): the picture is
//   still drawn, the pointer goes to the overlay only and sound is held
//   (Audio::hostPass, every pass).
// The game's own time scale is never touched. Closing the window or
// Device::quit() ends the loop.
//
// What a phone reports besides (Android through SDL):
// - SDL_APP_LOWMEMORY: the textures of what the last frame did not draw (hidden panels and
//   prompts) are let go; they load again when they show;
// - SDL_RENDER_DEVICE_RESET (the GL context was lost, SDL made a new one current): the
//   renderer builds its shaders and buffers again and re-uploads every texture it had
//   from the cooked images, so the picture is the same as before.
class SdlHost {
  public:
    // Whether SDL can reach a display at all (cheap, unlike a GL context), so a
    // start without one fails before anything else begins. When it can, SDL's video is
    // left started for the window to come.
    static bool displayAvailable(std::string& error);
    // The shorter side of the first display in pixels (what a full-screen window in
    // landscape is high), or 0 when it cannot be told.
    static int screenLines();
    // Nothing, with the reason in `error`, when no window or GL context can be had.
    static std::unique_ptr<SdlHost> create(Engine& engine, SdlHostOptions options,
                                           std::string& error);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Runs until the window is closed or the game quits.
    void run();
    // One pass of the loop; false once it is time to stop.
    bool step();

    // Why the game is on hold, if it is (bits of Away).
    bool away() const { return awayReasons_ != 0; }
    bool quitting() const { return quit_; }
    std::uint64_t framesRun() const { return framesRun_; }
    // How many lost GL contexts the host has recovered from.
    int contextsLost() const { return contextsLost_; }
    // Real seconds from the host's creation to its first drawn frame; negative before it.
    double firstFrameSeconds() const { return firstFrameSeconds_; }
    GlContext& context() { return *context_; }
    FrameDrawer& drawer() { return *drawer_; }

  private:
    enum Away : unsigned { Minimised = 1, Hidden = 2, Unfocused = 4, Background = 8 };

    SdlHost(Engine& engine, SdlHostOptions options);
    void handle(const SDL_Event& event);
    void handleWindow(const SDL_WindowEvent& event);
    void setAway(unsigned reason, bool on);
    void lowMemory();
    void contextLost();
    void pointer(const SdlInputTranslator::Action& action);
    void syncScreen();
    void drawNow();
    double now() const;

    Engine& engine_;
    SdlHostOptions options_;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<FrameDrawer> drawer_;
    Input* input_ = nullptr;
    SdlInputTranslator translator_;
    WindowMetrics metrics_;
    std::unique_ptr<PointerRouter> pointers_;
    unsigned awayReasons_ = 0;
    bool heldByOverlay_ = false;
    bool quit_ = false;
    double last_ = 0;
    double created_ = 0;
    double firstFrameSeconds_ = -1;
    std::uint64_t framesRun_ = 0;
    int contextsLost_ = 0;
};

}  // namespace rt
