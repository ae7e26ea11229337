#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/core/math.h"

namespace rt {

// The window's size in SDL's window coordinates and its drawable's size in
// pixels; they differ on high-DPI screens.
struct WindowMetrics {
    int windowWidth = 0, windowHeight = 0;
    int drawableWidth = 0, drawableHeight = 0;

    // Window coordinates (mouse events) → drawable pixels (what Input and the camera use).
    Vec2 toPixels(float x, float y) const;
    static WindowMetrics of(SDL_Window* window);
};

// What an SDL event means to the game: a pointer going down, moving or up at
// a drawable pixel, or the back key. Mouse and touch are one kind of pointer:
// the mouse is finger 0, each touch finger gets a small number of its own
// while it is down (Input decides whether a second finger counts). Events
// that SDL synthesises from the other kind (mouse from touch and touch from
// mouse) are dropped so nothing arrives twice.
class SdlInputTranslator {
  public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kMaxFingers = 10;

    struct Action {
        enum class Kind : std::uint8_t {
            None,
            PointerDown,
            PointerMove,
            PointerUp,
            BackDown,
            BackUp
        };
        Kind kind = Kind::None;
        int finger = 0;
        Vec2 pixel;
    };

    Action translate(const SDL_Event& event, const WindowMetrics& metrics);

    // Whether a pointer (mouse or finger) is held.
    bool anyDown() const;
    // Forgets held pointers (the host has released them into the game).
    void reset();

  private:
    int fingerSlot(SDL_FingerID id, bool allocate);

    bool mouseDown_ = false;
    struct Finger {
        bool used = false;
        SDL_FingerID id = 0;
    };
    std::array<Finger, kMaxFingers> fingers_{};
};

}  // namespace rt
