#pragma once

// Press feedback for anything a child presses: a world sprite with a collider
// (a tap button, a door, a switch) or a UI button.
//
// Plan: the press squashes the object onto its bottom edge (the candy button's
// darker side) in the very frame of the press, by writing the transform's
// feedback pose; it stays squashed while the finger is down. On release it
// springs back with a small pop, over `popSeconds` of real time, so it answers
// while the game is paused too (the settings panel's buttons). It draws only:
// the handlers behind the button, and the input lock that stops them, are
// untouched.

#include "platform/core/component.h"

namespace rt {

class PressEffect final : public Component {
  public:
    float squash = 0.14f;      // the height given up at the deepest press, as a fraction
    float pop = 0.06f;         // how much the object overshoots on its way back up
    float popSeconds = 0.18f;  // the way back, in real seconds

    // The visual press on its own, for a press that does not come through the pointer.
    void press();
    void release();
    bool isPressed() const { return held_; }

    void onPress() override { press(); }
    void onRelease() override { release(); }
    void update() override;
    void onDisable() override;

  private:
    // Writes the feedback pose for a squash depth (0..1) and a pop (0..1).
    void apply(float depth, float popAmount);
    float heightInParent() const;

    bool held_ = false;
    bool pressedThisFrame_ = false;
    float sinceRelease_ = -1;  // < 0: not on the way back
};

}  // namespace rt
