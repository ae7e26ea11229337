#include "stations/baking/timer_sounds.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "stations/common/station_steps.h"

namespace game {

RT_REGISTER(TimerSounds, RT_FIELD(hum) RT_FIELD(tick) RT_FIELD(ding) RT_NEED(tick) RT_NEED(ding));

void TimerSounds::heatOn() {
    if (hum.empty() || humming_) return;
    humming_ = true;
    playSound(hum);
}

void TimerSounds::needleStarts(float seconds) {
    // The first tick as the needle sets off, then one a second while it turns.
    left_ = seconds;
    untilTick_ = 1;
    playSound(tick);
}

void TimerSounds::update() {
    if (left_ <= 0) return;
    const float dt = engine().time().deltaTime;
    left_ -= dt;
    untilTick_ -= dt;
    // The last second ends with the ding instead.
    if (untilTick_ <= 0 && left_ > 0.5f) {
        playSound(tick);
        untilTick_ += 1;
    }
}

void TimerSounds::timeIsUp() {
    left_ = 0;
    playSound(ding);
    if (humming_) stopSound(hum);
    humming_ = false;
}

void TimerSounds::onDisable() {
    left_ = 0;
    if (humming_) stopSound(hum);
    humming_ = false;
}

}  // namespace game
