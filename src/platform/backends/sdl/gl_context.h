#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace rt {

struct GlContextOptions {
    int width = 160;
    int height = 90;
    const char* title = "Tiny Bakery";
    // Hidden by default: render tests and screenshots need no visible window
    // (with SDL_VIDEODRIVER=offscreen they need no display at all).
    bool visible = false;
    bool resizable = false;
    // Borderless at the desktop's resolution (the drawable follows).
    bool fullscreen = false;
    bool vsync = false;
};

// An SDL2 window with a current OpenGL ES 2.0 context: RGBA8, 8 stencil bits,
// double-buffered. Owns one reference to SDL's video subsystem.
class GlContext {
  public:
    // Nothing, with the reason in `error`, when no such context can be had.
    static std::unique_ptr<GlContext> create(const GlContextOptions& options, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    void makeCurrent();
    void swap();
    // Resizes the window; the drawable follows (check drawableSize()).
    void resize(int width, int height);
    // The framebuffer's size in pixels (larger than the window's on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)", for logs.
    std::string rendererName() const;

    // After SDL_RENDER_DEVICE_RESET: SDL found the context lost and made a new one current
    // on our window (Android does this on the way back from the background); it becomes
    // this object's. Nothing changes when the current context is already ours.
    void adoptCurrent();
    // What Android does to an app in the background, for tests and for trying the recovery
    // on the desktop: the context is destroyed, a new one is made current on the same
    // window, and SDL_RENDER_DEVICE_RESET is queued. False, with the reason, when no new
    // context can be had.
    bool simulateLoss(std::string& error);

  private:
    GlContext() = default;
    bool createContext(std::string& error);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace rt
