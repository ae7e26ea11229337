#pragma once

#include "platform/core/math.h"

namespace rt {

struct DrawList;

// Something the host draws over the game that can take the pointer and hold
// the game still: the test ads. Points are in the clip space of the game's
// fitted viewport ([-1, 1]², y up), so the overlay lines up with the game view
// whatever the window's shape.
class ScreenOverlay {
  public:
    virtual ~ScreenOverlay() = default;

    // Wall time passes (not while the window is away).
    virtual void advance(float realSeconds) = 0;
    // While true the host runs no engine frames: game time stands and the
    // pointer goes to the overlay only.
    virtual bool holdsGame() const = 0;
    // A pointer went down: true when the overlay takes it, in which case its
    // release comes here too. `viewAspect` is the fitted view's width over height.
    virtual bool pointerDown(Vec2 clip, float viewAspect) = 0;
    virtual void pointerUp(Vec2 clip, float viewAspect) = 0;
    // The back key while the game is held.
    virtual void backPressed() = 0;
    // Appends the overlay's quads after the game's own overlay (the canvas).
    virtual void appendTo(DrawList& list) const = 0;
};

}  // namespace rt
