/*
 * Turns SDL mouse, touch and key events into pointer and back-key actions, with positions in
 * drawable pixels. Between calls translate() remembers which pointers are held, in mouseDown_ and
 * fingers_, and a move or release with no remembered press gives an empty action. Mouse positions
 * are scaled from window coordinates and finger positions from fractions, so the metrics passed in
 * must match the window's current size.
 */
#include "platform/backends/sdl/sdl_input.h"

namespace rt {

Vec2 WindowMetrics::toPixels(float x, float y) const {
    // A window size of zero gives a scale of 1 instead of a division by zero. With a window 1280
    // wide and a drawable 2560 wide, x = 100 becomes 200.
    const float sx = windowWidth > 0
                         ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth)
                         : 1.0f;
    const float sy = windowHeight > 0
                         ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight)
                         : 1.0f;
    return {x * sx, y * sy};
}

WindowMetrics WindowMetrics::of(SDL_Window* window) {
    WindowMetrics m;
    SDL_GetWindowSize(window, &m.windowWidth, &m.windowHeight);
    SDL_GL_GetDrawableSize(window, &m.drawableWidth, &m.drawableHeight);
    return m;
}

// Held ids are searched first, so a second press with the same id keeps its slot; a new id takes
// the lowest free one.
int SdlInputTranslator::fingerSlot(SDL_FingerID id, bool allocate) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingers_[i].used && fingers_[i].id == id) return i;
    if (!allocate) return -1;
    for (int i = 0; i < kMaxFingers; ++i)
        if (!fingers_[i].used) {
            fingers_[i] = {true, id};
            return i;
        }
    return -1;  // more fingers than anyone can use: ignore the rest
}

bool SdlInputTranslator::anyDown() const {
    if (mouseDown_) return true;
    for (const Finger& f : fingers_)
        if (f.used) return true;
    return false;
}

// No PointerUp comes out of this, and a release that arrives later is dropped because its press is
// forgotten.
void SdlInputTranslator::reset() {
    mouseDown_ = false;
    fingers_ = {};
}

SdlInputTranslator::Action SdlInputTranslator::translate(const SDL_Event& event,
                                                         const WindowMetrics& metrics) {
    using Kind = Action::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return {};
            const Vec2 p = metrics.toPixels(static_cast<float>(b.x), static_cast<float>(b.y));
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (mouseDown_) return {};
                mouseDown_ = true;
                return {Kind::PointerDown, kMouseFinger, p};
            }
            if (!mouseDown_) return {};  // pressed outside the window, or before a reset
            mouseDown_ = false;
            return {Kind::PointerUp, kMouseFinger, p};
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            // Hovering means nothing on a touch game.
            if (m.which == SDL_TOUCH_MOUSEID || !mouseDown_) return {};
            return {Kind::PointerMove, kMouseFinger,
                    metrics.toPixels(static_cast<float>(m.x), static_cast<float>(m.y))};
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return {};
            // Finger positions are fractions of the window.
            const Vec2 p{f.x * static_cast<float>(metrics.drawableWidth),
                         f.y * static_cast<float>(metrics.drawableHeight)};
            // Only a press may claim a slot: a motion or release of an unknown finger gets -1 and
            // is ignored.
            const int slot = fingerSlot(f.fingerId, event.type == SDL_FINGERDOWN);
            if (slot < 0) return {};
            // Slot 0 becomes finger 1 and slot 9 finger 10, which keeps clear of the mouse's 0.
            const int finger = kMouseFinger + 1 + slot;
            if (event.type == SDL_FINGERDOWN) return {Kind::PointerDown, finger, p};
            if (event.type == SDL_FINGERMOTION) return {Kind::PointerMove, finger, p};
            // From here the next new finger may be given this number again.
            fingers_[slot].used = false;
            return {Kind::PointerUp, finger, p};
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key != SDLK_ESCAPE && key != SDLK_AC_BACK) return {};
            if (event.type == SDL_KEYUP) return {Kind::BackUp, 0, {}};
            if (event.key.repeat) return {};  // a held key is one press
            return {Kind::BackDown, 0, {}};
        }
        default:
            return {};
    }
}

}  // namespace rt
