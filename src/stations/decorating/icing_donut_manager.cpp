// The donut icing station: the cake station's steps without the shape and the bunch
// (the shared steps are in icing_steps.h). Each handler tests the input lock first.
#include "stations/decorating/icing_donut_manager.h"

#include "choice/donut_selection.h"
#include "dragdrop/drag_variants.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/my_button.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"
#include "stations/common/station_steps.h"
#include "stations/decorating/icing_steps.h"

namespace game {

// clang-format off
RT_REGISTER(IcingDonutManager,
    RT_FIELD(creamGrid) RT_FIELD(indicator) RT_FIELD(mainDonut) RT_FIELD(gridFlower)
    RT_FIELD(nextBtn) RT_FIELD(setBtn) RT_FIELD(bakedDonut) RT_FIELD(gridIcing) RT_FIELD(creams)
    RT_FIELD(mainMaterial) RT_FIELD(flowerGrid) RT_FIELD(flowers) RT_FIELD(conePas) RT_FIELD(hit1)
    RT_FIELD(hit2) RT_FIELD(hit3) RT_FIELD(hit4)
    RT_HANDLER(CreamSelection) RT_HANDLER(FlowerSelection) RT_HANDLER(Next)
    RT_NEED(creamGrid) RT_NEED(indicator) RT_NEED(gridFlower) RT_NEED(nextBtn) RT_NEED(setBtn)
    RT_NEED(bakedDonut) RT_NEED_LEN(gridIcing, 3) RT_NEED_ON(gridIcing, rt::Sprite)
    RT_NEED_ON(gridIcing, MyButton) RT_NEED_LEN(creams, 3) RT_NEED_ON(creams, Drag_Icing)
    RT_NEED_LEN(mainMaterial, 3) RT_NEED_ON(mainMaterial, rt::Sprite) RT_NEED_LEN(flowerGrid, 3)
    RT_NEED_ON(flowerGrid, rt::Sprite) RT_NEED_ON(flowerGrid, MyButton) RT_NEED_LEN(flowers, 3)
    RT_NEED_ON(flowers, rt::Sprite) RT_NEED(hit1) RT_NEED(hit2) RT_NEED(hit3)
    RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {
// Build index of the scene that Next hands to nextStation; `bakedDonut` must already be marked as
// kept when that load takes effect.
constexpr int kDonutPackingScene = 12;
}  // namespace

// Prepares one cream button, the one at the recipe's index: it fades in and gets its collider and
// animator, while the other entries of `gridIcing` stay as the scene has them. With recipe 2,
// gridIcing[2] is the one woken. An index outside the list throws in element, after the panel has
// already set off.
void IcingDonutManager::start() {
    applyCameraRule(engine());
    slidePanel(*creamGrid, kPanelShown, 1, "");
    rt::GameObject& cream = element(gridIcing, DonutSelection::slectedDonut);
    fadeIn(cream, 1);
    setCollider(cream, true);
    setAnimator(cream, true);
}

void IcingDonutManager::CreamSelection(int index) {
    if (SettingHandler::isDrag) return;
    // CollisionIcing reads this on each contact step to find the sprite it spreads on, so it is
    // set before the cone slides into reach.
    conePas = index;
    creamChosen(creams, index, *creamGrid);
    rt::GameObject& icing = element(mainMaterial, DonutSelection::slectedDonut);
    icing.setActive(true);
    // Without its collider the icing could have no trigger contact with the cone, so showing the
    // sprite is not enough.
    setCollider(icing, true);
}

void IcingDonutManager::FlowerSelection() {
    if (SettingHandler::isDrag) return;
    decorationChosen();
    rt::GameObject& flower = element(flowers, DonutSelection::slectedDonut);
    // Everything in the callback waits the four seconds of the fade, so the next button appears
    // together with the donut being kept across loads; showing it earlier would let a tap load
    // packing without the donut.
    fadeIn(flower, kDecorationFade, [this] {
        showBurst(hit3);
        playSound("hit3");
        nextBtn->setActive(true);
        setBtn->setActive(false);
        engine().keepAcrossLoads(*bakedDonut);
    });
    flowerPanelLeaves(*gridFlower);
    // The fade works on the flower's own sprite, so changing its parent while the fade runs does
    // not disturb it.
    addToProduct(flower, *bakedDonut);
}

void IcingDonutManager::Next() {
    if (SettingHandler::isDrag) return;
    productLeaves(*bakedDonut);
    nextStation(engine(), kDonutPackingScene, "AfterIcingComplete");
    // Still reaches this scene's donut, because the load requested above takes effect after this
    // step. The packing scene needs this collider for its taps.
    setCollider(*bakedDonut, true);
}

}  // namespace game
