#pragma once

// The sounds of the kitchen timer, on its dial: the oven's hum from the moment the heat
// comes on until the time is up, a gentle tick at each second of the timer, and a ding
// when the time is up.
//
// Plan: the timer's own steps (oven_timer.h) tell it when the heat comes on (the hum
// starts), when the needle starts (the ticks, counted in scaled time, so a paused game
// ticks no more) and when the time is up (the ding; the hum stops). A scene left in the
// middle takes the hum with it. Every sound goes through the audio manager by name.

#include <string>

#include "platform/core/component.h"

namespace game {

class TimerSounds final : public rt::Component {
  public:
    std::string hum;  // a loop while the heat is on (the oven's); empty for none
    std::string tick = "Tick";
    std::string ding = "Ding";

    void heatOn();
    void needleStarts(float seconds);
    void timeIsUp();

    bool ticking() const { return left_ > 0; }

    void update() override;
    void onDisable() override;

  private:
    float left_ = 0;       // of the needle's turn
    float untilTick_ = 0;  // until the next tick
    bool humming_ = false;
};

}  // namespace game
