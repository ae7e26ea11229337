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

  private:
    GlContext() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace rt
