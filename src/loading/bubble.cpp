#include "loading/bubble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/ui.h"
#include "shell/audio_manager.h"
#include "shell/setting_handler.h"
#include "shell/shared_state.h"

namespace game {

// clang-format off
RT_REGISTER(Bubble,
    RT_FIELD(areaMin) RT_FIELD(areaMax) RT_FIELD(speed) RT_FIELD(seed) RT_FIELD(sound)
    RT_REQUIRE(rt::UIImage) RT_REQUIRE(rt::UIButton) RT_NEED(sound));
// clang-format on

namespace {
constexpr float kFadeIn = 0.35f;  // seconds, rising from the bottom
constexpr float kFadeBand = 70;   // canvas units below the top where it fades away
constexpr float kPopSeconds = 0.16f;
constexpr float kPopSwell = 0.4f;    // how much larger it grows as it pops
constexpr float kShownAlpha = 0.5f;  // fainter than this, a touch does not reach it
constexpr float kWaitMin = 0.3f, kWaitMax = 1.0f;
}  // namespace

// Bubbles made so far in the run: each loading room floats its own, the same in every run.
std::uint64_t Bubble::made_ = 0;

static const SharedStateReset resetBubbles{[] { Bubble::resetRun(); }};

void Bubble::awake() {
    image_ = getComponent<rt::UIImage>();
    button_ = getComponent<rt::UIButton>();
    random_.reseed(static_cast<std::uint64_t>(seed) + 7919 * made_++);
}

void Bubble::start() {
    // The room starts full: the first bubbles are already on their way up.
    rise(false);
    place();
}

bool Bubble::touchable() const {
    return state_ == State::Rising && alpha_ >= kShownAlpha;
}

void Bubble::rise(bool fromBottom) {
    state_ = State::Rising;
    x_ = random_.range(areaMin.x, areaMax.x);
    y_ = fromBottom ? areaMin.y : random_.range(areaMin.y, areaMax.y - kFadeBand);
    sway_ = random_.range(12, 28);
    phase_ = random_.range(0, 2 * std::numbers::pi_v<float>);
    rate_ = random_.range(0.5f, 0.9f);
    speed_ = speed * random_.range(0.75f, 1.25f);
    size_ = random_.range(0.8f, 1.2f);
    alpha_ = fromBottom ? 0.0f : 1.0f;
}

void Bubble::place() {
    const float swing = sway_ * std::sin(phase_);
    const float limit = std::max(areaMin.x, std::min(areaMax.x, x_ + swing));
    transform().setLocalPosition({limit, y_, 0});
    float scale = size_;
    float alpha = alpha_;
    if (state_ == State::Popping) {
        const float t = std::min(1.0f, timer_ / kPopSeconds);
        scale *= 1 + kPopSwell * t;
        alpha *= 1 - t;
    }
    transform().setLocalScale({scale, scale, 1});
    image_->color.a = state_ == State::Gone ? 0.0f : alpha;
    button_->interactable = touchable();
}

void Bubble::update() {
    const float dt = engine().time().deltaTime;
    switch (state_) {
        case State::Rising:
            y_ += speed_ * dt;
            phase_ += 2 * std::numbers::pi_v<float> * rate_ * dt;
            alpha_ = std::min(1.0f, alpha_ + dt / kFadeIn);
            // Near the top it fades; at the top it has gone.
            alpha_ = std::min(alpha_, std::max(0.0f, (areaMax.y - y_) / kFadeBand));
            if (y_ >= areaMax.y) {
                state_ = State::Gone;
                timer_ = random_.range(kWaitMin, kWaitMax);
            }
            break;
        case State::Popping:
            timer_ += dt;
            if (timer_ >= kPopSeconds) {
                state_ = State::Gone;
                timer_ = random_.range(kWaitMin, kWaitMax);
            }
            break;
        case State::Gone:
            timer_ -= dt;
            if (timer_ <= 0) rise(true);
            break;
    }
    place();
}

void Bubble::onPress() {
    // Under the input lock nothing in the game answers, a bubble neither.
    if (!touchable() || SettingHandler::isDrag) return;
    state_ = State::Popping;
    timer_ = 0;
    button_->interactable = false;
    if (AudioManager::instance) AudioManager::instance->Play(sound);
    // The burst replays as its object is switched on again.
    if (gameObject().childCount() > 0) {
        rt::GameObject& burst = *gameObject().child(0);
        burst.setActive(false);
        burst.setActive(true);
    }
}

}  // namespace game
