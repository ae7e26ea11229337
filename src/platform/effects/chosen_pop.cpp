#include "platform/effects/chosen_pop.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/animation_clip.h"
#include "platform/effects/particle_effect.h"
#include "platform/effects/press_effect.h"

namespace rt {

RT_REGISTER(ChosenPop, RT_FIELD(grow) RT_FIELD(seconds));

namespace {
// The share of the pop spent growing; the rest settles back to rest.
constexpr float kGrowShare = 0.35f;
}  // namespace

void ChosenPop::start() {
    burst_ = gameObject().getComponentInChildren<ParticleEffect>();
    if (!burst_)
        engine().log().warning("ChosenPop on \"" + gameObject().path() +
                               "\" has no burst among its children to pop with");
    else
        burstPlays_ = burst_->plays();
}

void ChosenPop::pop() {
    if (!standingAside_)
        if (PressEffect* press = getComponent<PressEffect>(); press && press->enabled()) {
            // Its onDisable puts the feedback pose back to rest for the pop to start from.
            press->setEnabled(false);
            standingAside_ = press;
        }
    elapsed_ = 0;
    transform().front() = true;
    transform().feel() = {};
}

void ChosenPop::update() {
    if (burst_ && burst_->plays() != burstPlays_) {
        burstPlays_ = burst_->plays();
        pop();
    }
    if (elapsed_ < 0) return;
    elapsed_ += engine().time().deltaTime;
    if (elapsed_ >= seconds) {
        finish();
        return;
    }
    const float s = scaleAt(elapsed_);
    transform().feel().scale = {s, s};
}

float ChosenPop::scaleAt(float elapsed) const {
    const float u = seconds > 0 ? std::clamp(elapsed / seconds, 0.0f, 1.0f) : 1.0f;
    // Out quickly with an overshoot that settles at full size, then back down softly.
    const float amount =
        u < kGrowShare ? applyEase(ClipEase::OutBack, u / kGrowShare)
                       : 1 - applyEase(ClipEase::InOutSine, (u - kGrowShare) / (1 - kGrowShare));
    return 1 + grow * amount;
}

void ChosenPop::finish() {
    elapsed_ = -1;
    transform().feel() = {};
    transform().front() = false;
    if (PressEffect* press = standingAside_.get()) press->setEnabled(true);
    standingAside_ = nullptr;
}

void ChosenPop::onDisable() {
    if (elapsed_ >= 0) finish();
}

}  // namespace rt
