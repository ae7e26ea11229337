#pragma once

#include "platform/core/math.h"
#include "platform/render/camera.h"

namespace rt {

class Input;
class ScreenOverlay;

// Sends a host's pointers to the overlay (test ads) or to the game, the same way on
// every host. Plan:
// - a press goes to the overlay first, in the clip space of the fitted view; if the
//   overlay takes it, that finger's moves are dropped and its release goes there too;
// - otherwise the finger belongs to the game until it is released, wherever it moves;
// - when the game is put on hold (the page hidden, the card came up), every finger the
//   game holds is released where it was last seen, so no drag is left hanging.
// Pixels are drawable pixels of the whole screen, y down.
class PointerRouter {
  public:
    static constexpr int kMaxFingers = 10;  // 0 the mouse, 1.. touches

    PointerRouter(Input& input, ScreenOverlay* overlay) : input_(input), overlay_(overlay) {}

    // `view` is the fitted viewport the last frame was drawn into, `aspect` its width
    // over height. A finger outside 0..kMaxFingers is ignored.
    void down(int finger, Vec2 pixel, const PixelRect& view, float aspect);
    void move(int finger, Vec2 pixel);
    void up(int finger, Vec2 pixel, const PixelRect& view, float aspect);
    // Lets go of every finger and the back key the game holds.
    void releaseGame();

    // Where a pixel lies in the clip space of the fitted view ([-1, 1]², y up).
    static Vec2 toViewClip(Vec2 pixel, const PixelRect& view);

  private:
    struct Held {
        bool game = false;
        bool overlay = false;
        Vec2 pixel;
    };
    static bool valid(int finger) { return finger >= 0 && finger <= kMaxFingers; }

    Input& input_;
    ScreenOverlay* overlay_;
    Held held_[kMaxFingers + 1];
};

}  // namespace rt
