#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "stations/baking/oven_timer.h"

namespace rt {
class ParticleEffect;
}

namespace game {

// The cake baking scene. The child picks the recipe's mould from the grid; the mould
// slides onto the counter and the oven slides in; the child opens the door, drags the
// mould in (CollisionBaking takes it), shuts the door; the view zooms to the oven's
// close-up, where the blue switch runs the 10 s timer while the batter bakes into a cake;
// the child opens the oven and taps the cake, which jumps out of its mould; the next button
// leads to the icing scene. No step counter: the colliders it enables say what comes next.
class BakingManager final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> fade;       // the transition overlay before each change of view
    rt::Ref<rt::GameObject> grid;       // the mould choice
    rt::Ref<rt::GameObject> mainScene;  // the kitchen view
    rt::Ref<rt::GameObject> ovenScene;  // the oven close-up
    rt::Ref<rt::GameObject> cakeJump;   // the view in which the cake comes out
    rt::Ref<rt::GameObject> oven;
    rt::Ref<rt::GameObject> doorClose;
    rt::Ref<rt::GameObject> ovenIndi;
    rt::Ref<rt::GameObject> indicator;
    rt::Ref<rt::GameObject> ovenColl;
    rt::Ref<rt::GameObject> doorOpen;
    rt::Ref<rt::GameObject> door;
    rt::Ref<rt::GameObject> btnBlue;
    rt::Ref<rt::GameObject> clock;
    rt::Ref<rt::GameObject> needle;
    rt::Ref<rt::GameObject> red;
    rt::Ref<rt::GameObject> green;
    rt::Ref<rt::GameObject> finalDoor;
    rt::Ref<rt::GameObject> largeOven;  // its first child hides the mould
    rt::Ref<rt::GameObject> blueIndi;
    std::vector<rt::Ref<rt::GameObject>> shapes;        // the grid's moulds, by recipe
    std::vector<rt::Ref<rt::GameObject>> workingMolds;  // on the counter, by mould index
    std::vector<rt::Ref<rt::GameObject>> ovenMolds;     // in the close-up, by mould index
    int moldIndex = 0;
    rt::Ref<rt::GameObject> next;
    rt::Ref<rt::GameObject> setBtn;
    rt::Ref<rt::ParticleEffect> hit1;
    rt::Ref<rt::ParticleEffect> hit2;
    rt::Ref<rt::ParticleEffect> hit3;
    rt::Ref<rt::ParticleEffect> hit4;
    rt::Ref<rt::ParticleEffect> hit5;
    rt::Ref<rt::ParticleEffect> hit6;
    rt::Ref<rt::ParticleEffect> hit7;
    rt::Ref<rt::ParticleEffect> steam;

    void start() override;

    void ButtonClicked(int index);
    void OpenDoor();
    void CloseDoor();
    void SwitchToOven();
    void BlueBtn();
    void FinalDoorOpen();
    void OvenOff();
    void CakeJump();
    void Next();

  private:
    OvenTimer timer_;  // the switch's run, read by its tweens until the dial has gone
    rt::GameObject& chosenShape() const;
    rt::GameObject& counterMold() const;
    rt::GameObject& ovenMold() const;
    // Child 1 of the oven mould is the batter, child 2 the cake.
    rt::GameObject& batter() const;
    rt::GameObject& cake() const;
};

}  // namespace game
