#include "stations/mixing/mixing_manager.h"

#include "choice/main_selection_manager.h"
#include "dragdrop/drag_variants.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/my_button.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"
#include "stations/common/station_steps.h"
#include "stations/mixing/collision_mixing.h"

namespace game {

// clang-format off
RT_REGISTER(MixingManager,
    RT_FIELD(grid) RT_FIELD(bowl) RT_FIELD(eggGrid) RT_FIELD(brokenEggs) RT_FIELD(eggs)
    RT_FIELD(butterColl) RT_FIELD(boxLid) RT_FIELD(boxColl) RT_FIELD(box) RT_FIELD(powder)
    RT_FIELD(beaterColl) RT_FIELD(beater) RT_FIELD(bowlItems) RT_FIELD(mixed) RT_FIELD(indicator)
    RT_FIELD(next) RT_FIELD(setBtn) RT_FIELD(buterCubes) RT_FIELD(boxIndi) RT_FIELD(workingObj)
    RT_FIELD(GridBtns) RT_FIELD(bowlEggs) RT_FIELD(meltButter) RT_FIELD(powderParticle)
    RT_FIELD(hit1) RT_FIELD(hit2) RT_FIELD(hit3) RT_FIELD(hit4) RT_FIELD(hit5) RT_FIELD(hit6)
    RT_FIELD(hit7) RT_FIELD(isEgg)
    RT_HANDLER(GridPressed) RT_HANDLER(RemoveBoxLid) RT_HANDLER(Next)
    // What the station's steps reach through: a scene without one would stop a
    // sequence half-way and leave the child stuck.
    RT_NEED(grid) RT_NEED(bowl) RT_NEED_ON(eggGrid, rt::Animator) RT_NEED(brokenEggs)
    RT_NEED_CHILDREN(eggs, 3) RT_NEED_ON(butterColl, CollisionMixing) RT_NEED_ON(boxLid, MyButton)
    RT_NEED_ON(boxColl, CollisionMixing) RT_NEED_ON(box, Drag_Mixing)
    RT_NEED_ON(powder, rt::Sprite) RT_NEED_ON(beaterColl, CollisionMixing)
    RT_NEED_ON(beater, Drag_Mixing) RT_NEED(bowlItems) RT_NEED_ON(mixed, rt::Animator)
    RT_NEED(indicator) RT_NEED(next) RT_NEED(setBtn) RT_NEED_CHILDREN(buterCubes, 2)
    RT_NEED(boxIndi) RT_NEED_LEN(workingObj, 3) RT_NEED_LEN(GridBtns, 3)
    RT_NEED_ON(GridBtns, rt::Sprite) RT_NEED_ON(GridBtns, MyButton) RT_NEED_LEN(bowlEggs, 3)
    RT_NEED_LEN(meltButter, 2) RT_NEED(powderParticle) RT_NEED(hit4) RT_NEED(hit5) RT_NEED(hit6)
    RT_NEED(hit7) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {

// Where the station leads: the cake's oven or the donut's fryer.
constexpr int kCakeBakingScene = 4;
constexpr int kDonutFryingScene = 10;

constexpr rt::Color kDimmed{1, 1, 1, 0.5f};

}  // namespace

// The panel slides for 1 s, then the bowl grows for 1 s, and only then do the egg button's
// animator and collider come on. About 2 s therefore pass before that button is switched on here.
void MixingManager::start() {
    applyCameraRule(engine());
    rt::tween::moveTo(*grid, kGridShown, 1)
        .onStart([] { playSound("Back Swipe"); })
        .onComplete([this] {
            rt::tween::scaleTo(*bowl, 1, 1).onComplete([this] {
                setAnimator(*eggGrid, true);
                setCollider(*eggGrid, true);
            });
        });
    auto& analytics = engine().service<rt::Analytics>();
    if (MainSelectionManager::selectedProduct == 0)
        analytics.report("GamePlay", "GamePlayStartWithLevel", "Mixing Process Started of Cake ");
    if (MainSelectionManager::selectedProduct == 1)
        analytics.report("GamePlay", "GamePlayStartWithLevel", "Mixing Process Started of Donut ");
}

void MixingManager::GridPressed(int index) {
    if (SettingHandler::isDrag) return;
    playSound("Side Btn");
    indexPas = index;
    // The button is taken once: it stops answering as its grid leaves. A second tap would send
    // the grid out again from where it is, and near the end of its way that is a wide
    // window's edge, where the button would wait unseen, still answering, for another second.
    setCollider(element(GridBtns, count), false);
    rt::tween::moveTo(*grid, kGridHidden, 1)
        .onStart([] { playSound("Back Swipe"); })
        .onComplete([this] {
            // The button that was pressable is used up for good.
            rt::GameObject& used = element(GridBtns, count);
            if (auto* button = used.getComponent<MyButton>()) engine().destroy(*button);
            if (auto* collider = used.getComponent<rt::BoxCollider2D>())
                engine().destroy(*collider);
            setAnimator(used, false);
            spriteOf(used).color = kDimmed;
        });
    rt::tween::moveTo(element(workingObj, index), kTrayShown, 1)
        .onStart([] { playSound("Back Swipe Obj"); })
        .onComplete([this, index] {
            setChildColliders(*eggs, true);
            setChildColliders(*buterCubes, true);
            if (index >= 2) boxIndi->setActive(true);
        });
}

void MixingManager::RemoveBoxLid() {
    if (SettingHandler::isDrag) return;
    playSound("Side Btn");
    // Index 2 is fixed here, so the flour tray has to be the third entry of `workingObj`.
    setAnimator(element(workingObj, 2), true);
    boxIndi->setActive(false);
    boxLid->setActive(false);
    setCollider(*boxLid, false);
    setCollider(*box, true);
}

// The first sound plays even when a drag makes the tap do nothing. A `selectedProduct` other than
// 0 or 1 opens no scene.
void MixingManager::Next() {
    playSound("Side Btn");
    if (SettingHandler::isDrag) return;
    auto& analytics = engine().service<rt::Analytics>();
    if (MainSelectionManager::selectedProduct == 0) {
        analytics.report("GamePlay", "NextLevelClicked", "After Mixing Complete of Cake ");
        openScene(engine(), kCakeBakingScene);
    }
    if (MainSelectionManager::selectedProduct == 1) {
        analytics.report("GamePlay", "NextLevelClicked", "After Mixing Complete of Donut ");
        openScene(engine(), kDonutFryingScene);
    }
    playSound("Click");
}

}  // namespace game
