/*
 * Plays a short rock and swell on a feedback pose, with elapsed_ as its whole state: a press sets
 * it to 0, update() advances it, and a negative value means rest.
 */
#include "shell/wiggle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/collider_2d.h"
#include "shell/audio_manager.h"
#include "shell/setting_handler.h"

namespace game {

RT_REGISTER(Wiggle, RT_FIELD(sound) RT_FIELD(degrees) RT_FIELD(seconds) RT_REQUIRE(rt::Collider2D));

namespace {
constexpr float kSwings = 2.5f;  // back-and-forth rocks within the wiggle
constexpr float kSwell = 0.06f;
}  // namespace

void Wiggle::onPress() {
    if (SettingHandler::isDrag) return;
    elapsed_ = 0;
    if (!sound.empty() && AudioManager::instance) AudioManager::instance->Play(sound);
}

void Wiggle::update() {
    if (elapsed_ < 0) return;
    elapsed_ += engine().time().deltaTime;
    // A duration of 0 or less gives t = 1, which avoids the division and ends the wiggle in this
    // update.
    const float t = seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
    const float fade = (1 - t) * (1 - t);
    rt::Pose& feel = transform().feel();
    // At t = 0.5 the fade is 0.25 and the sine is 1, so 9 degrees gives 2.25.
    feel.rotation = degrees * fade * std::sin(2 * std::numbers::pi_v<float> * kSwings * t);
    const float swell = 1 + kSwell * std::sin(std::numbers::pi_v<float> * t);
    feel.scale = {swell, swell};
    if (t >= 1) {
        elapsed_ = -1;
        feel = {};
    }
}

// Clears the pose so that an object disabled in mid-wiggle does not stay tilted.
void Wiggle::onDisable() {
    elapsed_ = -1;
    transform().feel() = {};
}

}  // namespace game
