#pragma once

// A soap bubble of the loading room: it floats up, swaying, and pops with a sound and a
// little burst when a finger touches it; then another rises from the bottom.
//
// Plan: the bubble is a screen button of the loading scene's canvas, a Toy (its object hears
// the press; the click after it does nothing). It rises through its area (`areaMin` to
// `areaMax`, canvas units), swaying from side to side; near the top it fades and goes. A
// press while it shows pops it: the sound, its burst (the first child, replayed by switching
// it on), and a quick swell as it fades; under the input lock it does not answer. A bubble
// that has gone waits a moment and rises again from the bottom, fading in. It takes a touch
// only while it shows, all inside the view, so nothing touchable waits where the child cannot
// see it; what stands in front of it (the cupcake, the picture, the ad sign) takes the touch
// first. Scaled time, like the scene's bar. Each loading room of a run floats bubbles of its
// own, and every run the same ones.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/effects/random.h"

namespace rt {
class UIButton;
class UIImage;
}  // namespace rt

namespace game {

class Bubble final : public rt::Component {
  public:
    rt::Vec2 areaMin{-560, -170};  // where it floats, canvas units, its centre
    rt::Vec2 areaMax{560, 300};
    float speed = 75;  // canvas units a second, give or take a quarter
    int seed = 1;
    std::string sound = "Bubble";  // a name of the audio manager

    enum class State { Rising, Popping, Gone };
    State state() const { return state_; }
    // Whether a touch pops it now.
    bool touchable() const;

    // A new run floats the first room's bubbles again.
    static void resetRun() { made_ = 0; }

    void awake() override;
    void start() override;
    void update() override;
    void onPress() override;

  private:
    void rise(bool fromBottom);
    void place();

    static std::uint64_t made_;
    rt::Random random_;
    State state_ = State::Rising;
    float x_ = 0, y_ = 0;  // where it rises from, and how far up it is
    float sway_ = 0, phase_ = 0, rate_ = 0, speed_ = 0, size_ = 1;
    float alpha_ = 0;
    float timer_ = 0;  // popping: into the pop; gone: until it rises again
    rt::UIImage* image_ = nullptr;
    rt::UIButton* button_ = nullptr;
};

}  // namespace game
