#include "stations/baking/donut_baking_manager.h"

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
#include "shell/setting_handler.h"
#include "stations/baking/collision_baking.h"
#include "stations/baking/mold_grid.h"
#include "stations/baking/oven_timer.h"
#include "stations/common/station_steps.h"

namespace game {

// clang-format off
RT_REGISTER(DonutBakingManager,
    RT_FIELD(tray) RT_FIELD(Pan) RT_FIELD(donut) RT_FIELD(indicator) RT_FIELD(blueIndi)
    RT_FIELD(btnBlue) RT_FIELD(red) RT_FIELD(green) RT_FIELD(clock) RT_FIELD(needle)
    RT_FIELD(catcher) RT_FIELD(catcherColl) RT_FIELD(bakedDonut) RT_FIELD(nextBtn) RT_FIELD(setBtn)
    RT_FIELD(moldGrid) RT_FIELD(fade) RT_FIELD(moldIndi) RT_FIELD(hit1) RT_FIELD(hit2)
    RT_FIELD(hit3) RT_FIELD(hit4) RT_FIELD(hit5) RT_FIELD(hit6) RT_FIELD(hit7) RT_FIELD(steam)
    RT_FIELD(bubble) RT_FIELD(molds) RT_FIELD(moldPas)
    RT_HANDLER(Molds) RT_HANDLER(FadeMold) RT_HANDLER(SwitchToFryer) RT_HANDLER(BlueBtn)
    RT_HANDLER(Next)
    RT_NEED(tray) RT_NEED(Pan) RT_NEED_ON(donut, rt::Sprite) RT_NEED_ON(donut, Drag_Baking)
    RT_NEED(indicator) RT_NEED(blueIndi) RT_NEED_ON(btnBlue, MyButton) RT_NEED_ON(red, rt::Sprite)
    RT_NEED_ON(green, rt::Sprite) RT_NEED(clock) RT_NEED(needle) RT_NEED_CHILDREN(catcher, 2)
    RT_NEED_ON(catcherColl, CollisionBaking) RT_NEED_ON(bakedDonut, rt::Sprite) RT_NEED(nextBtn)
    RT_NEED(setBtn) RT_NEED(moldGrid) RT_NEED(fade) RT_NEED(moldIndi) RT_NEED(hit4) RT_NEED(hit5)
    RT_NEED(hit6) RT_NEED(hit7) RT_NEED_LEN(molds, 3) RT_NEED_ON(molds, MyButton)
    RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {

constexpr int kDonutIcingScene = 11;

constexpr rt::Vec3 kMoldPlaced{-0.11f, -1.57f, 0};
constexpr rt::Vec3 kTrayIn{-5.16f, -1.44f, 0};
constexpr rt::Vec3 kPanIn{2.85f, -0.65f, 0};
constexpr rt::Vec3 kCatcherIn{-6.59f, 3.27f, 0};

}  // namespace

void DonutBakingManager::start() {
    engine().service<rt::Analytics>().report("GamePlay", "GamePlayStartWithLevel",
                                             "Baking Scene Started of Donut ");
    rt::tween::moveTo(*moldGrid, kMoldGridShown, 1);
}

void DonutBakingManager::Molds(int index) {
    if (SettingHandler::isDrag) return;
    moldPas = index;
    playSound("Side Btn");
    playSound("Task Complete ");
    rt::Ref<rt::GameObject> mold(element(molds, index));
    rt::tween::moveTo(*mold, kMoldPlaced, 1).onComplete([this, mold] {
        // A mould that lands after another was tapped comes too late to be chosen: it lands
        // with its burst, but shows no hint and takes no tap.
        if (!moldTaken_) {
            moldIndi->setActive(true);
            setCollider(*mold, true);
        }
        showBurst(hit4);
        playSound("hit4");
    });
    rt::tween::moveTo(*moldGrid, kMoldGridGone, 1).onStart([] { playSound("Back Swipe"); });
}

// Taken under the input lock too: the switch comes in scaled time, after the panel closes.
void DonutBakingManager::FadeMold() {
    // Every mould, not only the chosen one: two quick grid taps bring two moulds to the
    // middle, and the first must not stay tappable.
    for (const auto& mold : molds) setCollider(*mold, false);
    moldTaken_ = true;
    moldIndi->setActive(false);
    fade->setActive(true);
    invoke("SwitchToFryer", 0.5f);
}

void DonutBakingManager::SwitchToFryer() {
    // Every mould that came to the middle leaves with the chosen one, and so does its hint.
    for (const auto& mold : molds) mold->setActive(false);
    moldIndi->setActive(false);
    rt::tween::moveTo(*tray, kTrayIn, 1).onComplete([this] {
        rt::tween::moveTo(*Pan, kPanIn, 1).onComplete([this] {
            setAnimator(*donut, true);
            setCollider(*donut, true);
        });
    });
}

void DonutBakingManager::BlueBtn() {
    if (SettingHandler::isDrag) return;
    playSound("Side Btn");
    blueIndi->setActive(false);
    playSound("Fry Sound");
    // Filled by position in the order of OvenTimer's fields; bakedDonut becomes comesIn and donut
    // goesOut, and since both have the same type a swap would still compile. It is a member
    // because the tweens read it long after this method returns.
    timer_ = {btnBlue,
              red,
              green,
              clock,
              needle,
              steam,
              bubble,
              bakedDonut,
              donut,
              [this] {
                  stopSound("Fry Sound");
                  showBurst(hit7);
                  playSound("hit7");
              },
              [this] {
                  // Runs once the dial has left, 13 s after the tap; the catcher takes one more
                  // second, so it can be dragged from 14 s on.
                  rt::tween::moveTo(*catcher, kCatcherIn, 1).onComplete([this] {
                      setCollider(*catcherColl, true);
                  });
              }};
    runOvenTimer(timer_);
}

void DonutBakingManager::Next() {
    if (SettingHandler::isDrag) return;
    nextStation(engine(), kDonutIcingScene, "After Baking Complete of Donut ");
}

}  // namespace game
