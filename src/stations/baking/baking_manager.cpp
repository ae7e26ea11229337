/*
 * Leads the player through baking as a chain of steps, from picking a mould to a finished cake on
 * its plate. Each step switches on the collider or hint for the next and switches off its own,
 * which keeps the order. moldIndex, set by the first pick, selects the matching mould on the
 * counter and in the oven. Taps under the input lock are dropped, while the delayed steps wait for
 * it. The drag into the oven lies between OpenDoor() and CloseDoor().
 */
#include "stations/baking/baking_manager.h"

#include "choice/selection_manager.h"
#include "dragdrop/drag_variants.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/my_button.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"
#include "stations/baking/collision_baking.h"
#include "stations/baking/mold_grid.h"
#include "stations/baking/oven_timer.h"
#include "stations/common/station_steps.h"

namespace game {

// clang-format off
RT_REGISTER(BakingManager,
    RT_FIELD(fade) RT_FIELD(grid) RT_FIELD(mainScene) RT_FIELD(ovenScene) RT_FIELD(cakeJump)
    RT_FIELD(oven) RT_FIELD(doorClose) RT_FIELD(ovenIndi) RT_FIELD(indicator) RT_FIELD(ovenColl)
    RT_FIELD(doorOpen) RT_FIELD(door) RT_FIELD(btnBlue) RT_FIELD(clock) RT_FIELD(needle)
    RT_FIELD(red) RT_FIELD(green) RT_FIELD(finalDoor) RT_FIELD(largeOven) RT_FIELD(blueIndi)
    RT_FIELD(shapes) RT_FIELD(workingMolds) RT_FIELD(ovenMolds) RT_FIELD(moldIndex) RT_FIELD(next)
    RT_FIELD(setBtn) RT_FIELD(hit1) RT_FIELD(hit2) RT_FIELD(hit3) RT_FIELD(hit4) RT_FIELD(hit5)
    RT_FIELD(hit6) RT_FIELD(hit7) RT_FIELD(steam)
    RT_HANDLER(ButtonClicked) RT_HANDLER(OpenDoor) RT_HANDLER(CloseDoor) RT_HANDLER(SwitchToOven)
    RT_HANDLER(BlueBtn) RT_HANDLER(FinalDoorOpen) RT_HANDLER(OvenOff) RT_HANDLER(CakeJump)
    RT_HANDLER(Next)
    RT_NEED(fade) RT_NEED(grid) RT_NEED(mainScene) RT_NEED(ovenScene) RT_NEED(cakeJump)
    RT_NEED(oven) RT_NEED_ON(doorClose, MyButton) RT_NEED(ovenIndi) RT_NEED(indicator)
    RT_NEED_ON(ovenColl, CollisionBaking) RT_NEED_ON(doorOpen, MyButton) RT_NEED(door)
    RT_NEED_ON(btnBlue, MyButton) RT_NEED(clock) RT_NEED(needle) RT_NEED_ON(red, rt::Sprite)
    RT_NEED_ON(green, rt::Sprite) RT_NEED_ON(finalDoor, MyButton) RT_NEED_CHILDREN(largeOven, 1)
    RT_NEED(blueIndi) RT_NEED_LEN(shapes, 3) RT_NEED_ON(shapes, rt::Sprite)
    RT_NEED_ON(shapes, MyButton) RT_NEED_LEN(workingMolds, 3) RT_NEED_ON(workingMolds, Drag_Baking)
    RT_NEED_LEN(ovenMolds, 3) RT_NEED_CHILDREN(ovenMolds, 3) RT_NEED(next) RT_NEED(setBtn)
    RT_NEED(hit1) RT_NEED(hit2) RT_NEED(hit4) RT_NEED(hit5) RT_NEED(hit6) RT_NEED(hit7)
    RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {

// A build index, so it has to follow the order of scenes in the build.
constexpr int kCakeIcingScene = 5;

constexpr rt::Vec3 kMoldOnCounter{-1.1f, -1.07f, 0};  // local
// This and the next two are passed to moveTo, so they are world positions, unlike the mould's
// place above, which goes to moveLocalTo.
constexpr rt::Vec3 kOvenBeside{5.6f, 1.9f, 0};
constexpr rt::Vec3 kOvenCentred{-0.04f, 0.01f, 0};
constexpr rt::Vec3 kHintAtDoor{-2.94f, 0.34f, 0};
constexpr rt::Vec3 kCakeOnPlate{8.15f, 0, 0};  // local to the oven mould
constexpr float kJumpPower = 5.8f;
constexpr float kJumpSeconds = 0.5f;

constexpr rt::Color kOpaque{1, 1, 1, 1};

// How often a delayed step that came due under the input lock looks again.
constexpr float kLockRetrySeconds = 0.1f;

}  // namespace

// Chosen by the selection's mainIndex, not by moldIndex: the shape on the grid and the mould
// picked from it are separate choices.
rt::GameObject& BakingManager::chosenShape() const {
    return element(shapes, SelectionManager::mainIndex);
}
rt::GameObject& BakingManager::counterMold() const {
    return element(workingMolds, moldIndex);
}
rt::GameObject& BakingManager::ovenMold() const {
    return element(ovenMolds, moldIndex);
}
// Batter and cake are found by their place among the mould's children, 1 and 2, which is why three
// children are required. Reordering them in the scene would swap or lose the two.
rt::GameObject& BakingManager::batter() const {
    return *ovenMold().child(1);
}
rt::GameObject& BakingManager::cake() const {
    return *ovenMold().child(2);
}

void BakingManager::start() {
    applyCameraRule(engine());
    rt::tween::moveTo(*grid, kMoldGridShown, 1).onStart([] { playSound("Back Swipe"); });
    rt::GameObject& shape = chosenShape();
    // Only the chosen shape is made tappable, animated and opaque here; the other shapes keep what
    // the scene gives them.
    setCollider(shape, true);
    setAnimator(shape, true);
    spriteOf(shape).color = kOpaque;
    engine().service<rt::Analytics>().report("GamePlay", "GamePlayStartWithLevel",
                                             "Baking Scene Started of Cake ");
}

void BakingManager::ButtonClicked(int index) {
    if (SettingHandler::isDrag) return;
    playSound("Side Btn");
    // Set before counterMold() is used below, because that looks the mould up by this index on
    // each call.
    moldIndex = index;
    rt::tween::moveTo(*grid, kMoldGridGone, 1);
    setAnimator(chosenShape(), false);
    // The mould comes in while the grid leaves, but the oven waits for it to land. At 1 second a
    // move, the oven door takes a tap about 2 seconds after the pick.
    rt::tween::moveLocalTo(counterMold(), kMoldOnCounter, 1)
        .onStart([] { playSound("Back Swipe Obj"); })
        .onComplete([this] {
            showBurst(hit5);
            playSound("hit5");
            rt::tween::moveTo(*oven, kOvenBeside, 1)
                .onStart([] { playSound("Back Swipe"); })
                .onComplete([this] {
                    // Switched on only once the oven stands still, so the door cannot be opened
                    // while sliding in.
                    setCollider(*doorClose, true);
                    ovenIndi->setActive(true);
                });
        });
}

void BakingManager::OpenDoor() {
    if (SettingHandler::isDrag) return;
    playSound("Side Btn");
    setCollider(*doorClose, false);
    doorClose->setActive(false);
    ovenIndi->setActive(false);
    // The mould and the oven's drop area become active together, and only now that the shut door
    // is out of the way.
    setCollider(counterMold(), true);
    setCollider(*ovenColl, true);
    setAnimator(counterMold(), true);
}

// The oven moves to the middle and grows at the same time, then the view fades over.
void BakingManager::CloseDoor() {
    if (SettingHandler::isDrag) return;
    playSound("Side Btn");
    // Off before the oven moves, so a second tap cannot start the move and the fade again.
    setCollider(*doorOpen, false);
    door->setActive(true);
    indicator->setActive(false);
    rt::tween::moveTo(*oven, kOvenCentred, 1).onStart([this] {
        playSound("Back Swipe Obj");
        rt::tween::scaleTo(*oven, 1, 1).onComplete([this] {
            hideBurst(hit1);
            fade->setActive(true);
            // Counted from the end of the growing: 1 second of movement plus 0.5 puts the switch
            // about 1.5 seconds after the tap, behind the fade. The step is named by a string, so
            // renaming the method means changing it here and in its retry.
            invoke("SwitchToOven", 0.5f);
        });
    });
}

// The two delayed steps do nothing under the input lock, like the taps; but a lock set while
// the clock runs (a prompt, a back key) would lose them and leave the child stuck for good,
// so they wait for it to clear.
void BakingManager::SwitchToOven() {
    // Looked at before anything changes, so repeating the step costs nothing. If the lock clears
    // 0.25 seconds after the first look, the step runs at the third retry, about 0.3 seconds in.
    if (SettingHandler::isDrag) return invoke("SwitchToOven", kLockRetrySeconds);
    showBurst(hit7);
    playSound("hit7");
    mainScene->setActive(false);
    ovenScene->setActive(true);
    // The same index as on the counter, so the mould that went in is the one seen baking.
    ovenMold().setActive(true);
    blueIndi->setActive(true);
}

void BakingManager::BlueBtn() {
    // Comes before the lock test, so the fade is lifted even by a tap that is otherwise ignored.
    fade->setActive(false);
    if (SettingHandler::isDrag) return;
    playSound("Side Btn");
    blueIndi->setActive(false);
    // Moved while hidden; the timer's callback shows this same hint again, now for the door.
    rt::tween::moveTo(*blueIndi, kHintAtDoor, 1);
    // The values are matched by position, so their order must follow the timer's own fields, with
    // the cake before the batter. It is a member, so the data outlives this call.
    timer_ = {btnBlue,
              red,
              green,
              clock,
              needle,
              steam,
              {},
              rt::Ref<rt::GameObject>(cake()),
              rt::Ref<rt::GameObject>(batter()),
              [this] {
                  // The one place in this class where the final door becomes tappable, so the oven
                  // cannot be opened until the timer calls back.
                  setCollider(*finalDoor, true);
                  blueIndi->setActive(true);
                  showBurst(hit1);
                  hideBurst(hit2);
                  playSound("hit1");
              },
              {}};
    runOvenTimer(timer_);
}

void BakingManager::FinalDoorOpen() {
    if (SettingHandler::isDrag) return;
    hideBurst(hit1);
    blueIndi->setActive(false);
    // Off at once, so a second tap during the wait cannot queue OvenOff() twice.
    setCollider(*finalDoor, false);
    finalDoor->setActive(false);
    fade->setActive(true);
    invoke("OvenOff", 0.6f);
}

// The oven opens onto the last view; the mould and the hint move over to it and stay where
// they are on screen.
void BakingManager::OvenOff() {
    if (SettingHandler::isDrag) return invoke("OvenOff", kLockRetrySeconds);
    playSound("hit6");
    showBurst(hit6);
    playSound("Task Complete ");
    largeOven->child(0)->setActive(false);
    ovenScene->setActive(false);
    cakeJump->setActive(true);
    // ovenScene is already off, and whatever stays under it is hidden with it. The children travel
    // with the mould, so cake() still finds the cake afterwards.
    ovenMold().transform().setParent(&cakeJump->transform());
    blueIndi->setActive(true);
    blueIndi->transform().setParent(&cakeJump->transform());
    setCollider(cake(), true);
}

void BakingManager::CakeJump() {
    if (SettingHandler::isDrag) return;
    hideBurst(hit2);
    blueIndi->setActive(false);
    // Off before the jump, so another tap in mid-air cannot start a second one.
    setCollider(cake(), false);
    // One hop of half a second. The next button appears only on landing, so the station cannot be
    // left through it while the cake is in the air.
    rt::tween::jumpLocal(cake(), kCakeOnPlate, kJumpPower, 1, kJumpSeconds).onComplete([this] {
        next->setActive(true);
        setBtn->setActive(false);
        showBurst(hit4);
        playSound("hit4");
    });
}

void BakingManager::Next() {
    if (SettingHandler::isDrag) return;
    nextStation(engine(), kCakeIcingScene, "After Baking Complete of Cake ");
}

}  // namespace game
