#include "platform/effects/press_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/image_catalog.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {

RT_REGISTER(PressEffect, RT_FIELD(squash) RT_FIELD(pop) RT_FIELD(popSeconds) RT_FIELD(shake)
                             RT_FIELD(shakeSeconds));

namespace {
constexpr float kShakes = 3;        // back-and-forth swings within the shake
constexpr float kShakeDegrees = 4;  // the tilt that goes with the first swing
}  // namespace

void PressEffect::press() {
    if (refusedThisFrame_) return;
    held_ = true;
    pressedThisFrame_ = true;
    sinceRelease_ = -1;
    apply(1, 0);
}

void PressEffect::release() {
    if (!held_) return;
    held_ = false;
    sinceRelease_ = 0;
}

void PressEffect::refuse() {
    held_ = false;
    sinceRelease_ = -1;
    shaking_ = 0;
    refusedThisFrame_ = true;
    apply(0, 0);
}

void PressEffect::update() {
    refusedThisFrame_ = false;
    if (shaking_ >= 0) {
        shaking_ += engine().time().unscaledDeltaTime;
        const float t = shakeSeconds > 0 ? std::min(1.0f, shaking_ / shakeSeconds) : 1.0f;
        const float swing = (1 - t) * std::sin(2 * std::numbers::pi_v<float> * kShakes * t);
        Pose& feel = transform().feel();
        feel.scale = {1, 1};
        feel.position = {shake * heightInParent() * swing, 0, 0};
        feel.rotation = kShakeDegrees * swing;
        if (t >= 1) {
            shaking_ = -1;
            feel.rotation = 0;
            apply(0, 0);
        }
        return;
    }
    // A tap that went down and up between two frames still shows its press once.
    if (pressedThisFrame_) {
        pressedThisFrame_ = false;
        return;
    }
    if (held_ || sinceRelease_ < 0) return;
    sinceRelease_ += engine().time().unscaledDeltaTime;
    const float t = popSeconds > 0 ? std::min(1.0f, sinceRelease_ / popSeconds) : 1.0f;
    // The squash lets go fast; the pop rises and settles within the same time.
    const float depth = (1 - t) * (1 - t);
    const float popAmount = std::sin(std::numbers::pi_v<float> * t);
    apply(depth, t < 1 ? popAmount : 0);
    if (t >= 1) sinceRelease_ = -1;
}

void PressEffect::onDisable() {
    held_ = false;
    sinceRelease_ = -1;
    if (shaking_ >= 0) transform().feel().rotation = 0;
    shaking_ = -1;
    apply(0, 0);
}

float PressEffect::heightInParent() const {
    const auto& catalog = engine().module<ImageCatalog>();
    float height = 0;
    if (const auto* sprite = getComponent<Sprite>())
        height = sprite->localSize(catalog).y;
    else if (const auto* image = getComponent<UIImage>())
        height = image->localSize(catalog).y;
    return height * transform().localScale().y;
}

void PressEffect::apply(float depth, float popAmount) {
    Pose& feel = transform().feel();
    const float down = squash * depth;
    const float grow = 1 + pop * popAmount;
    // Wider as it gets lower, like a soft sweet pressed flat.
    feel.scale = {(1 + down * 0.5f) * grow, (1 - down) * grow};
    // Keeps the bottom edge where it is (pivot at the middle): the face sinks onto its side.
    feel.position = {0, -0.5f * down * heightInParent(), 0};
}

}  // namespace rt
