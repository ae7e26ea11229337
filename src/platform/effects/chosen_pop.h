#pragma once

// The happy pop of a chosen button: a product or a recipe a child has just picked.
//
// Plan: the pop follows the button's burst (the particle effect among its children),
// which the game plays on the chosen button only and never under the input lock: in
// the frame a new play of the burst shows, the button starts to pop. The pop writes the
// transform's feedback pose, so it never fights the game's own tweens or the animator:
// over the first part of `seconds` the button grows by `grow` with an overshoot that
// settles, over the rest it goes back to rest. While it pops it is drawn in front of
// its siblings. A press effect on the same object stands aside while it pops (two
// writers of one pose would fight) and comes back when the pop is over. Scaled time,
// like the burst: a paused game holds both.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace rt {

class ParticleEffect;
class PressEffect;

class ChosenPop final : public Component {
  public:
    float grow = 0.22f;    // how much bigger the button stands at the height of the pop
    float seconds = 0.6f;  // from the pick back to rest

    bool isPopping() const { return elapsed_ >= 0; }
    // Starts the pop by hand (the burst starts it otherwise).
    void pop();

    void start() override;
    void update() override;
    void onDisable() override;

  private:
    // The feedback scale `elapsed` seconds into the pop (1 at rest).
    float scaleAt(float elapsed) const;
    void finish();

    ParticleEffect* burst_ = nullptr;
    std::uint32_t burstPlays_ = 0;  // plays of the burst seen so far
    Ref<PressEffect> standingAside_;
    float elapsed_ = -1;  // < 0: at rest
};

}  // namespace rt
