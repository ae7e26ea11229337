// The cake icing station. Each handler tests the input lock first and then plays its
// step as a chain of tweens: a sound as a move starts, the next move or the next panel
// when it completes. The three shape handlers are one step, shapeChosen, fed by a row
// of the table of their differences (which variants, which exit sound, whether hit1 goes).
#include "stations/decorating/icing_manager.h"

#include "choice/selection_manager.h"
#include "dragdrop/drag_variants.h"
#include "platform/core/engine.h"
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
#include "stations/common/station_steps.h"
#include "stations/decorating/icing_steps.h"

namespace game {

// clang-format off
RT_REGISTER(IcingManager,
    RT_FIELD(creamGrid) RT_FIELD(indicator) RT_FIELD(next) RT_FIELD(setBtn) RT_FIELD(gridFlower)
    RT_FIELD(gridBunch) RT_FIELD(cake) RT_FIELD(grids) RT_FIELD(baked) RT_FIELD(circle)
    RT_FIELD(rectangle) RT_FIELD(cube) RT_FIELD(creams) RT_FIELD(icingMaterialCircle)
    RT_FIELD(icingMaterialRectangle) RT_FIELD(icingMaterialCube) RT_FIELD(mainMaterial)
    RT_FIELD(flowerGrid) RT_FIELD(flowers) RT_FIELD(bunches) RT_FIELD(conePas) RT_FIELD(hit1)
    RT_FIELD(hit2) RT_FIELD(hit3) RT_FIELD(hit4)
    RT_HANDLER(CircleCakes) RT_HANDLER(RectangleCakes) RT_HANDLER(CubeCakes)
    RT_HANDLER(CreamSelection) RT_HANDLER(FlowerSelection) RT_HANDLER(BunchSelection)
    RT_HANDLER(Next)
    RT_NEED(creamGrid) RT_NEED(indicator) RT_NEED(next) RT_NEED(setBtn) RT_NEED(gridFlower)
    RT_NEED(gridBunch) RT_NEED(cake) RT_NEED_LEN(grids, 3) RT_NEED_LEN(baked, 3)
    RT_NEED_ON(baked, rt::Sprite) RT_NEED_LEN(circle, 3) RT_NEED_ON(circle, rt::Sprite)
    RT_NEED_LEN(rectangle, 3) RT_NEED_ON(rectangle, rt::Sprite) RT_NEED_LEN(cube, 3)
    RT_NEED_ON(cube, rt::Sprite) RT_NEED_LEN(creams, 3) RT_NEED_ON(creams, Drag_Icing)
    RT_NEED_LEN(icingMaterialCircle, 3) RT_NEED_ON(icingMaterialCircle, rt::Sprite)
    RT_NEED_LEN(icingMaterialRectangle, 3) RT_NEED_ON(icingMaterialRectangle, rt::Sprite)
    RT_NEED_LEN(icingMaterialCube, 3) RT_NEED_ON(icingMaterialCube, rt::Sprite)
    RT_NEED_LEN(mainMaterial, 3) RT_NEED_LEN(flowerGrid, 3) RT_NEED_ON(flowerGrid, rt::Sprite)
    RT_NEED_ON(flowerGrid, MyButton) RT_NEED_LEN(flowers, 3) RT_NEED_ON(flowers, rt::Sprite)
    RT_NEED_LEN(bunches, 3) RT_NEED_ON(bunches, rt::Sprite) RT_NEED(hit1) RT_NEED(hit2)
    RT_NEED(hit3) RT_NEED(hit4) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {
constexpr int kCakePackingScene = 6;
}  // namespace

// Where the three shape handlers differ.
struct IcingManager::ShapeFamily {
    // A pointer to member, not a list: it names which of the manager's lists to use and is bound
    // to an instance in shapeChosen. That is why one static row per handler can serve every
    // IcingManager.
    std::vector<rt::Ref<rt::GameObject>> IcingManager::*variants;
    const char* exitSound;  // as the shape panel leaves
    // Switches hit1's object off, so that the showBurst(hit1) after the flower's fade replays it
    // instead of finding it already on.
    bool clearsHit1;
};

namespace {
using Family = std::vector<rt::Ref<rt::GameObject>> IcingManager::*;
}

// The recipe must be a valid index before this scene starts: element throws on a bad one, here
// before any panel moves or the start is reported.
void IcingManager::start() {
    applyCameraRule(engine());
    rt::GameObject& shapes = element(grids, SelectionManager::mainIndex);
    slidePanel(shapes, kPanelShown, 1, "Back Swipe");
    element(baked, SelectionManager::mainIndex).setActive(true);
    engine().service<rt::Analytics>().report("GamePlay", "GamePlayStartWithLevel",
                                             "IcingSceneStarted");
}

void IcingManager::CircleCakes(int index) {
    static const ShapeFamily row{&IcingManager::circle, "Back Swipe", true};
    shapeChosen(row, index);
}

void IcingManager::RectangleCakes(int index) {
    static const ShapeFamily row{&IcingManager::rectangle, "Back Swipe Obj", false};
    shapeChosen(row, index);
}

void IcingManager::CubeCakes(int index) {
    static const ShapeFamily row{&IcingManager::cube, "Back Swipe Obj", false};
    shapeChosen(row, index);
}

// Runs the step for all three shapes. For example, CubeCakes(2) arrives with the `cube` member and
// index 2, so this->cube[2] fades in, while the shape panel and the plain cake are still picked by
// the recipe. The index chooses a variant within a family, the recipe chooses the family.
void IcingManager::shapeChosen(const ShapeFamily& family, int index) {
    if (SettingHandler::isDrag) return;
    showBurst(hit3);
    if (family.clearsHit1) hit1->gameObject().setActive(false);
    playSound("Side Btn");
    playSound("hit3");
    // The plain cake takes two seconds to vanish and the variant one second to appear, so the
    // variant is opaque before the plain cake is gone and the cake does not blink out between
    // them.
    rt::tween::fadeSprite(spriteOf(element(baked, SelectionManager::mainIndex)), 0, 2);
    rt::GameObject& variant = element(this->*family.variants, index);
    fadeIn(variant, 1);
    // The cream panel sets off from the completion callback, so the two panels do not cross: the
    // shape panel is out after one second and the cream panel in place after about two, as the
    // plain cake finishes fading.
    slidePanel(element(grids, SelectionManager::mainIndex), kShapePanelGone, 1, family.exitSound,
               [this] { slidePanel(*creamGrid, kPanelShown, 1, "Back Swipe Obj"); });
    // Being a child of `cake` is what carries the variant into the packing scene, since
    // BunchSelection keeps that root object alone.
    addToProduct(variant, *cake);
}

void IcingManager::CreamSelection(int index) {
    if (SettingHandler::isDrag) return;
    // Indexes the list from icingMaterials, so it selects the sprite that rubbing makes opaque.
    // The object shown below is a different one, chosen by family and not by cream.
    conePas = index;
    creamChosen(creams, index, *creamGrid);
    element(mainMaterial, SelectionManager::mainIndex).setActive(true);
}

void IcingManager::FlowerSelection() {
    if (SettingHandler::isDrag) return;
    decorationChosen();
    rt::GameObject& flower = element(flowers, SelectionManager::mainIndex);
    // The bunch panel waits for the flower to be opaque: it starts four seconds after the tap and
    // arrives at about five.
    fadeIn(flower, kDecorationFade, [this] {
        showBurst(hit1);
        playSound("hit1");
        slidePanel(*gridBunch, kPanelShown, 1, "Back Swipe");
    });
    flowerPanelLeaves(*gridFlower);
    addToProduct(flower, *cake);
}

// Unlike the flower, which follows from the recipe, the bunch is the child's own pick, so `index`
// comes from the button and element throws if it is out of range.
void IcingManager::BunchSelection(int index) {
    if (SettingHandler::isDrag) return;
    decorationChosen();
    rt::GameObject& bunch = element(bunches, index);
    // The callback holds a bare `this`, so it must not run once this manager is gone. A second
    // bunch tapped late has such a fade pending when the scene changes, and productLeaves in Next
    // ends it without its callbacks.
    fadeIn(bunch, kDecorationFade, [this] {
        showBurst(hit4);
        playSound("hit4");
        next->setActive(true);
        setBtn->setActive(false);
        // Marked in the same callback that shows the next button, so the cake is already kept by
        // the time a tap on that button can load packing.
        engine().keepAcrossLoads(*cake);
    });
    slidePanel(*gridBunch, kDecorPanelGone, 1, "Back Swipe");
    addToProduct(bunch, *cake);
}

void IcingManager::Next() {
    if (SettingHandler::isDrag) return;
    // Comes before the load request, while the decorations' fades still belong to this scene; the
    // cake outlives the load and would otherwise take a running fade along.
    productLeaves(*cake);
    nextStation(engine(), kCakePackingScene, "AfterIcingComplete");
}

// Returns a pointer into this manager, not a copy, so it is valid only as long as the manager is.
// CollisionIcing then picks the entry at `conePas`: family 1 with cream 2 gives
// icingMaterialRectangle[2].
const std::vector<rt::Ref<rt::GameObject>>* IcingManager::icingMaterials() const {
    // The order must match the family numbers, 0 circle, 1 rectangle, 2 cube, and the order of
    // kCakeFamilies in CollisionIcing, which pairs its variant data with the same number.
    static constexpr Family kByFamily[] = {&IcingManager::icingMaterialCircle,
                                           &IcingManager::icingMaterialRectangle,
                                           &IcingManager::icingMaterialCube};
    const int family = SelectionManager::mainIndex;
    // Tested before the table is read, since 3 or -1 would index outside it. Null is an answer
    // here, where element would throw.
    if (family < 0 || family > 2) return nullptr;
    return &(this->*kByFamily[family]);
}

}  // namespace game
