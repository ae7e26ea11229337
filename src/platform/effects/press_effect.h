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
//
// A press the object cannot take (its button greyed or not ready yet) is shown instead by
// refuse(): a small quick shake from side to side, "not this one", over `shakeSeconds`
// of real time; a squash asked for in the same frame gives way to it.

#include "platform/core/component.h"

namespace rt {

class PressEffect final : public Component {
  public:
    float squash = 0.14f;        // the height given up at the deepest press, as a fraction
    float pop = 0.06f;           // how much the object overshoots on its way back up
    float popSeconds = 0.18f;    // the way back, in real seconds
    float shake = 0.07f;         // the shake's reach, as a fraction of the object's height
    float shakeSeconds = 0.36f;  // the shake, in real seconds

    // The visual press on its own, for a press that does not come through the pointer.
    void press();
    void release();
    void refuse();
    bool isPressed() const { return held_; }
    bool isShaking() const { return shaking_ >= 0; }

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
    bool refusedThisFrame_ = false;
    float sinceRelease_ = -1;  // < 0: not on the way back
    float shaking_ = -1;       // seconds into the shake; < 0: not shaking
};

}  // namespace rt
