/*
 * Turns the travel of a held object into the volume of a looping sound. Trigger stays stamp the
 * contact time, press and release set the held flag, and update() combines the two to start, drive
 * or stop the loop. Every stop goes through playing_, so repeated calls do nothing.
 */
#include "stations/decorating/rub_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/collider_2d.h"
#include "shell/audio_manager.h"
#include "stations/decorating/collision_icing.h"

namespace game {

RT_REGISTER(RubSound,
            RT_FIELD(sound) RT_FIELD(fullSpeed) RT_REQUIRE(rt::Collider2D) RT_NEED(sound));

namespace {
// A contact counts this long after its last stay: a few physics steps of 0.02 s.
constexpr double kContactSeconds = 0.07;
// How fast the volume follows the rub, in seconds: rising, falling.
constexpr float kRise = 0.04f;
constexpr float kFall = 0.18f;
}  // namespace

void RubSound::onPress() {
    held_ = true;
    last_ = transform().position();
}

void RubSound::onRelease() {
    held_ = false;
    stop();
}

void RubSound::onTriggerStay(rt::Collider2D& other) {
    if (other.getComponent<CollisionIcing>()) lastContact_ = engine().time().time;
}

void RubSound::update() {
    const rt::Vec3 at = transform().position();
    const rt::Vec3 moved = at - last_;
    // Stored before the early returns, so the first audible frame measures one frame's travel, not
    // the way covered while silent.
    last_ = at;
    const bool over = lastContact_ >= 0 && engine().time().time - lastContact_ <= kContactSeconds;
    if (!held_ || !over) {
        stop();
        return;
    }
    AudioManager* audio = AudioManager::instance.get();
    if (!audio) return;
    if (!playing_) {
        playing_ = true;
        level_ = 0;
        audio->Play(sound);
    }
    const float dt = engine().time().unscaledDeltaTime;
    const float speed = dt > 0 ? std::sqrt(moved.x * moved.x + moved.y * moved.y) / dt : 0;
    const float target = std::clamp(speed / fullSpeed, 0.0f, 1.0f);
    const float tau = target > level_ ? kRise : kFall;
    // The exponential step keeps the pace independent of frame rate: rising from 0 towards 1 with
    // dt 0.02, it adds 1 - exp(-0.5), about 0.39.
    level_ += (target - level_) * (1 - std::exp(-dt / tau));
    audio->SetLevel(sound, level_);
}

void RubSound::stop() {
    if (!playing_) return;
    playing_ = false;
    level_ = 0;
    if (AudioManager* audio = AudioManager::instance.get()) {
        audio->Stop(sound);
        // Without this the sound would keep the level of the last rub after stopping.
        audio->SetLevel(sound, 1);
    }
}

void RubSound::onDisable() {
    held_ = false;
    stop();
}

}  // namespace game
