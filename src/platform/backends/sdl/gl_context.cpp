/*
 * Makes an SDL window with an OpenGL ES 2 context and releases both together with the video
 * subsystem. The first start and a simulated loss share createContext(), so either way the new
 * context is current and has the same swap setting. After a real loss adoptCurrent() takes over
 * the context that SDL made instead.
 */
#include "platform/backends/sdl/gl_context.h"

#include <GLES2/gl2.h>

namespace rt {

std::unique_ptr<GlContext> GlContext::create(const GlContextOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here an early return destroys this object, and its destructor gives back the video
    // subsystem started above.
    std::unique_ptr<GlContext> self(new GlContext());

    // These attributes are global to SDL and shape the window as well as the context, so they are
    // set before the window is made.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    self->window_ = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!self->window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    // Kept for later contexts too, since the swap interval has to be set again for each new one.
    self->vsync_ = options.vsync;
    if (!self->createContext(error)) return nullptr;
    return self;
}

bool GlContext::createContext(std::string& error) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("OpenGL ES 2 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Applies to the current context, so it comes after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
    return true;
}

void GlContext::adoptCurrent() {
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    // A context that is current on some other window is left alone.
    if (current && current != context_ && SDL_GL_GetCurrentWindow() == window_) context_ = current;
}

bool GlContext::simulateLoss(std::string& error) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (!createContext(error)) return false;
    // Queued rather than handled here, so recovery runs from the event loop just as after a real
    // loss.
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    return true;
}

// The context goes before its window; the checks cover a create() that stopped halfway.
GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void GlContext::swap() {
    SDL_GL_SwapWindow(window_);
}

void GlContext::resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

void GlContext::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

std::string GlContext::rendererName() const {
    // glGetString gives null when it fails, for example with no current context.
    const auto* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace rt
