#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "stations/baking/oven_timer.h"

namespace rt {
class ParticleEffect;
}

namespace game {

// The donut frying scene, the twin of the cake oven (BakingManager). The child picks a mould
// from the grid, which flies to the middle; a tap on it brings in the tray and the pan; the
// child drags the raw donut into the oil (CollisionBaking's fryer reaction), taps the blue
// switch and, under the 10 s timer and the sizzle, the fried donut fades in; the catcher
// then slides in, and dragging it onto the pan (the catcher reaction) lifts the donut onto
// the tray and brings up the next button, which leads to the donut icing scene.
class DonutBakingManager final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> tray;
    rt::Ref<rt::GameObject> Pan;
    rt::Ref<rt::GameObject> donut;  // the raw donut
    rt::Ref<rt::GameObject> indicator;
    rt::Ref<rt::GameObject> blueIndi;
    rt::Ref<rt::GameObject> btnBlue;
    rt::Ref<rt::GameObject> red;
    rt::Ref<rt::GameObject> green;
    rt::Ref<rt::GameObject> clock;
    rt::Ref<rt::GameObject> needle;
    rt::Ref<rt::GameObject> catcher;
    rt::Ref<rt::GameObject> catcherColl;
    rt::Ref<rt::GameObject> bakedDonut;  // the fried donut
    rt::Ref<rt::GameObject> nextBtn;
    rt::Ref<rt::GameObject> setBtn;
    rt::Ref<rt::GameObject> moldGrid;
    rt::Ref<rt::GameObject> fade;
    rt::Ref<rt::GameObject> moldIndi;
    rt::Ref<rt::ParticleEffect> hit1;
    rt::Ref<rt::ParticleEffect> hit2;
    rt::Ref<rt::ParticleEffect> hit3;
    rt::Ref<rt::ParticleEffect> hit4;
    rt::Ref<rt::ParticleEffect> hit5;
    rt::Ref<rt::ParticleEffect> hit6;
    rt::Ref<rt::ParticleEffect> hit7;
    rt::Ref<rt::ParticleEffect> steam;
    rt::Ref<rt::ParticleEffect> bubble;
    std::vector<rt::Ref<rt::GameObject>> molds;
    int moldPas = 0;

    void start() override;

    void Molds(int index);
    void FadeMold();
    void SwitchToFryer();
    void BlueBtn();
    void Next();

  private:
    bool moldTaken_ = false;  // a mould in the middle has been tapped
    OvenTimer timer_;         // the switch's run, read by its tweens until the dial has gone
};

}  // namespace game
