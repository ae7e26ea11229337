// The packing sequence, shared by both twins. Each step starts from a tap, a tween's end or
// the scene start, and opens the next one by switching on one collider:
//   start      grid in; the product found and taken into this scene
//   Gifts      grid out, box in (drawn over any box chosen before), product beside it; on
//              arrival the product becomes tappable
//   CakeJump   the product jumps into the box, once; then the hint moves onto the box,
//              which becomes tappable
//   TapBox     lid on, the box to the middle, any other box back where it waited, the
//              product gone; then the ribbon grid comes
//   Ribbons    grid out, the ribbon fades in on the box; then the next button
//   Next       the delivery scene of the product
#include "stations/packing/packing_station.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/my_button.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"
#include "stations/common/station_steps.h"
#include "stations/packing/packed_gift.h"

namespace game {

// clang-format off
RT_REGISTER(PackingStation,
    RT_FIELD(giftGrid) RT_FIELD(tapBox) RT_FIELD(ribonGrid) RT_FIELD(gifts) RT_FIELD(ribbons)
    RT_FIELD(indicator) RT_FIELD(next) RT_FIELD(setBtn) RT_FIELD(indexPas) RT_FIELD(hit1)
    RT_FIELD(hit2) RT_FIELD(hit3) RT_FIELD(hit4) RT_FIELD(hit5) RT_FIELD(hit6) RT_FIELD(hit7)
    RT_FIELD(standIns)
    RT_HANDLER(Gifts) RT_HANDLER(CakeJump) RT_HANDLER(TapBox) RT_HANDLER(Ribbons) RT_HANDLER(Next)
    RT_NEED(giftGrid) RT_NEED_ON(tapBox, MyButton) RT_NEED(ribonGrid) RT_NEED_LEN(gifts, 1)
    RT_NEED_ON(gifts, rt::Sprite) RT_NEED_CHILDREN(gifts, 2) RT_NEED_LEN(ribbons, 1)
    RT_NEED_ON(ribbons, rt::Sprite) RT_NEED(indicator) RT_NEED(next) RT_NEED(setBtn) RT_NEED(hit4)
    RT_NEED(hit5) RT_NEED(hit6) RT_NEED(hit7) RT_NEED_LEN(standIns, 3)
    RT_NEED_ON(standIns, MyButton) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {

constexpr float kGridOutSeconds = 0.8f;
constexpr float kProductMoveSeconds = 0.9f;
constexpr float kJumpSeconds = 0.5f;
constexpr float kPackedScale = 0.9f;
constexpr float kRibbonFadeSeconds = 2;

}  // namespace

void PackingStation::start() {
    applyCameraRule(engine());
    PackedGift::clear();
    boxesWaiting_.clear();
    for (const auto& box : gifts) boxesWaiting_.push_back(box->transform().position());
    productMoves_.reserve(gifts.size());  // a tap makes no room during play
    rt::tween::moveTo(*giftGrid, kPackingGridShown, 1).onStart([] { playSound("Back Swipe"); });
    takeOverProduct();
    engine().service<rt::Analytics>().report("GamePlay", "GamePlayStartWithLevel",
                                             std::string(twin().startLabel));
}

void PackingStation::takeOverProduct() {
    rt::GameObject* found = engine().findObject(twin().productName);
    if (!found) {
        const int recipe = twin().recipe();
        engine().log().warning("packing: no \"" + std::string(twin().productName) +
                               "\" came from the icing scene; the stand-in of recipe " +
                               std::to_string(recipe) + " is packed instead");
        found = &element(standIns, recipe);
        found->setActive(true);
    }
    temp = found->ref();
    // The box will take the product away; its tag at the delivery shows it from this note.
    PackedGift::treat.takeFrom(*temp);
    // Through the camera and straight back out: a root of this scene now, so it is unloaded
    // with it instead of being kept across the next load.
    if (rt::Camera* camera = rt::Camera::main(engine()))
        temp->transform().setParent(&camera->gameObject().transform());
    temp->transform().setParent(nullptr);
    const rt::Vec3 at = temp->transform().position();
    temp->transform().setPosition({at.x, at.y, 0});
    // Its tap button still sends what the icing scene gave it: nothing until it is in place.
    setCollider(*temp, false);
}

void PackingStation::Gifts(int index) {
    if (SettingHandler::isDrag) return;
    if (!indexIsIn(gifts, index, "Gifts")) return;
    // Once the product is in a box, that box is the choice (the grid may still be in reach
    // on its way out after a second tap).
    if (jumped_) return;
    showBurst(hit5);
    playSound("Side Btn");
    playSound("hit5");
    indexPas = index;
    rt::tween::moveTo(*giftGrid, kPackingGridGone, kGridOutSeconds);
    rt::tween::moveTo(element(gifts, index), kBoxOpen, 1);
    // Boxes chosen one after another meet in the same place: the last one is seen.
    for (size_t i = 0; i < gifts.size(); ++i)
        gifts[i]->transform().front() = static_cast<int>(i) == index;
    rt::Tween move = rt::tween::moveTo(*temp, twin().productPlace, kProductMoveSeconds)
                         .onStart([] { playSound("Back Swipe"); })
                         .onComplete([this] {
                             setCollider(*temp, true);
                             if (auto* button = temp->getComponent<MyButton>()) {
                                 button->methodName = "CakeJump";
                                 button->targetObject = gameObject().ref();
                             }
                             indicator->setActive(true);
                         });
    std::erase_if(productMoves_, [](const rt::Tween& t) { return !t.isActive(); });
    productMoves_.push_back(move);
}

void PackingStation::CakeJump() {
    if (SettingHandler::isDrag) return;
    setCollider(*temp, false);
    jumped_ = true;
    for (rt::Tween& move : productMoves_) move.kill();
    productMoves_.clear();
    rt::tween::jumpLocal(*temp, twin().jumpTarget, twin().jumpPower, 1, kJumpSeconds)
        .onStart([this] { rt::tween::scaleTo(*temp, kPackedScale, 1); })
        .onComplete([this] {
            showBurst(hit7);
            playSound("Side Btn");
            playSound("hit7");
            rt::tween::moveTo(*indicator, twin().indicatorOnBox, 1)
                .onStart([] { playSound("Back Swipe"); })
                .onComplete([this] { setCollider(*tapBox, true); });
            indicator->setActive(true);
        });
    indicator->setActive(false);
}

void PackingStation::TapBox() {
    if (SettingHandler::isDrag) return;
    setCollider(*tapBox, false);
    showBurst(hit4);
    playSound("Side Btn");
    playSound("hit4");
    rt::GameObject& box = chosenBox();
    rt::GameObject& lid = *box.child(1);
    lid.setActive(true);
    PackedGift::box = spriteOf(box).image;
    PackedGift::lid = spriteOf(lid).image;
    indicator->setActive(false);
    rt::tween::moveTo(box, kBoxClosed, 1)
        .onStart([] { playSound("Back Swipe"); })
        .onComplete([this] {
            rt::tween::moveTo(*ribonGrid, kPackingGridShown, 1).onStart([] {
                playSound("Back Swipe");
            });
        });
    // A box chosen before this one would stay open and empty beside it.
    for (size_t i = 0; i < gifts.size(); ++i) {
        rt::GameObject& other = *gifts[i];
        if (&other == &box || i >= boxesWaiting_.size()) continue;
        if (other.transform().position() != boxesWaiting_[i])
            rt::tween::moveTo(other, boxesWaiting_[i], 1);
    }
    // The closed box stands for the product from now on.
    if (temp) engine().destroy(*temp);
}

void PackingStation::Ribbons(int index) {
    if (SettingHandler::isDrag) return;
    if (!indexIsIn(ribbons, index, "Ribbons")) return;
    showBurst(hit6);
    playSound("Side Btn");
    playSound("hit6");
    indexPas = index;
    rt::Ref<rt::GameObject> ribbon(element(ribbons, index));
    PackedGift::ribbon = spriteOf(*ribbon).image;
    rt::tween::moveTo(*ribonGrid, kPackingGridGone, kGridOutSeconds)
        .onStart([] { playSound("Back Swipe"); })
        .onComplete([this, ribbon] {
            rt::tween::fadeSprite(spriteOf(*ribbon), 1, kRibbonFadeSeconds).onComplete([this] {
                next->setActive(true);
                setBtn->setActive(false);
            });
        });
}

void PackingStation::Next() {
    if (SettingHandler::isDrag) return;
    nextStation(engine(), twin().nextScene, twin().endLabel);
}

bool PackingStation::indexIsIn(const std::vector<rt::Ref<rt::GameObject>>& list, int index,
                               std::string_view handler) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return true;
    // A tap button of the scene sends an index the scene has no object for: nothing moves,
    // so the child can still tap a good one.
    engine().log().error(std::string(handler) + ": no entry " + std::to_string(index) + " among " +
                         std::to_string(list.size()));
    return false;
}

rt::GameObject& PackingStation::chosenBox() const {
    return element(gifts, indexPas);
}

}  // namespace game
