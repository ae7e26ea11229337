// A coin's contact: the test of its kind and purpose, then the coin is counted, stops being
// a draggable item, flies to the slot while shrinking to nothing, and from the third coin
// on the station is done: "Task Complete ", the burst, and the next button a second later.
#include "stations/delivery/collision_final_parcel.h"

#include "dragdrop/drag_variants.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "platform/tween/tweens.h"
#include "stations/common/station_steps.h"
#include "stations/delivery/final_parcel_manager.h"

namespace game {

// clang-format off
RT_REGISTER(CollisionFinalParcel,
    RT_HANDLER(NextBtnDelay)
    RT_BASE(DropTarget)
    RT_NEED_IN_SCENE(FinalParcelManager));
// clang-format on

namespace {

// Where a taken coin flies, relative to its parent (the coin row).
constexpr rt::Vec3 kSlot{5.76f, -2.04f, 0};
constexpr float kFlightSeconds = 1;

}  // namespace

void CollisionFinalParcel::findControllers() {
    mainScript = engine().findObjectOfType<FinalParcelManager>();
}

void CollisionFinalParcel::onTriggerEnter(rt::Collider2D& other) {
    Drag_FinalParcel* coin = itemOfMyKind<Drag_FinalParcel>(other);
    if (!coin || coin->itemWorking != ItemWorking::coinColl) return;
    playSound("Collision");
    ++completedTask;
    rt::Ref<rt::GameObject> c(other.gameObject());
    other.setEnabled(false);
    setAnimator(*c, false);
    mainScript->indicator->setActive(false);
    // No more dragging, and no glide home when the finger lifts.
    engine().destroy(*coin);
    engine().log().info("helo : " + c->name());
    rt::tween::moveLocalTo(*c, kSlot, kFlightSeconds).onStart([c] {
        rt::tween::scaleTo(*c, 0, kFlightSeconds);
    });
    if (completedTask >= kCoinsToPay) {
        playSound("Task Complete ");
        mainScript->hit1->play();
        invoke("NextBtnDelay", 1);
    }
}

void CollisionFinalParcel::NextBtnDelay() {
    mainScript->next->setActive(true);
    mainScript->setBtn->setActive(false);
}

}  // namespace game
