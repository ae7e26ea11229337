#include "stations/baking/collision_baking.h"

#include "dragdrop/drag_variants.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "stations/baking/baking_manager.h"
#include "stations/baking/donut_baking_manager.h"
#include "stations/common/station_steps.h"

namespace game {

// clang-format off
RT_REGISTER(CollisionBaking,
    RT_BASE(DropTarget)
    RT_NEED_IN_SCENE(BakingManager, DonutBakingManager));
// clang-format on

namespace {

// Local positions in the item's parent space, as the scenes lay them out.
constexpr rt::Vec3 kInTheOven{5.12f, 1.71f, 0};
constexpr float kMoldInOvenScale = 0.4f;
constexpr rt::Vec3 kInTheOil{15.6f, 2.4f, 0};
constexpr rt::Vec3 kOverTheDonut{0.5f, 1.68f, 0};
constexpr rt::Vec3 kOverTheTray{-7.23f, 0.76f, 0};
// World positions of the clearing-up moves.
constexpr rt::Vec3 kCatcherGone{-15.29f, 0.76f, 0};
constexpr rt::Vec3 kPanGone{17.31f, -0.65f, 0};
constexpr rt::Vec3 kTrayInMiddle{0.33f, -1.44f, 0};

constexpr rt::Vec3 kArmClosedLeft{1, 1, 5};
constexpr rt::Vec3 kArmClosedRight{1, 1, -5};
// The closed catcher's front arm goes over the donut it holds.
constexpr int kFrontArmSorting = 68;

}  // namespace

void CollisionBaking::findControllers() {
    mainScript = engine().findObjectOfType<BakingManager>();
    donutScript = engine().findObjectOfType<DonutBakingManager>();
}

void CollisionBaking::onTriggerEnter(rt::Collider2D& other) {
    logContact(other);
    Drag_Baking* item = itemOfMyKind<Drag_Baking>(other);
    if (!item) return;
    switch (item->itemWorking) {
        case ItemWorking::ovenColl:
            ovenColl(*item);
            break;
        case ItemWorking::donutColl:
            donutColl(*item);
            break;
        case ItemWorking::catcherColl:
            catcherColl(*item);
            break;
        default:
            break;
    }
}

// The mould shrinks into the oven and becomes part of it; the open door can then be shut.
void CollisionBaking::ovenColl(Drag_Baking& item) {
    rt::Ref<rt::GameObject> mold(item.gameObject());
    playSound("Collision");
    setCollider(gameObject(), false);
    setCollider(*mold, false);
    mainScript->indicator->setActive(false);
    mainScript->ovenIndi->setActive(false);
    engine().destroy(item);
    rt::tween::scaleTo(*mold, kMoldInOvenScale, 1);
    rt::tween::moveLocalTo(*mold, kInTheOven, 1).onComplete([this, mold] {
        setCollider(*mainScript->doorOpen, true);
        mainScript->indicator->setActive(true);
        mold->transform().setParent(&mainScript->oven->transform());
    });
}

// The raw donut slides into the oil; then the fryer's switch can be turned on.
void CollisionBaking::donutColl(Drag_Baking& item) {
    rt::Ref<rt::GameObject> donut(item.gameObject());
    showBurst(donutScript->hit5);
    playSound("hit5");
    setCollider(gameObject(), false);
    setCollider(*donut, false);
    setAnimator(*donut, false);
    donutScript->indicator->setActive(false);
    engine().destroy(item);
    rt::tween::moveLocalTo(*donut, kInTheOil, 1).onComplete([this] {
        donutScript->blueIndi->setActive(true);
        setCollider(*donutScript->btnBlue, true);
    });
}

// The catcher closes its arms on the fried donut, carries it to the tray and leaves; the
// pan goes, the tray comes to the middle, and the station is done: five moves of 1 s.
void CollisionBaking::catcherColl(Drag_Baking& item) {
    rt::Ref<rt::GameObject> c(item.gameObject());
    rt::tween::rotateLocalTo(*c->child(0), kArmClosedLeft, 1);
    rt::tween::rotateLocalTo(*c->child(1), kArmClosedRight, 1);
    spriteOf(*c->child(1)).sortingOrder = kFrontArmSorting;
    showBurst(donutScript->hit6);
    playSound("hit6");
    setCollider(gameObject(), false);
    setCollider(*c, false);
    setAnimator(*c, false);
    donutScript->indicator->setActive(false);
    engine().destroy(item);
    chain({moveLocal(c, kOverTheDonut, 1),
           [this, c] {
               donutScript->bakedDonut->transform().setParent(&c->transform());  // picked up
               return rt::tween::moveLocalTo(*c, kOverTheTray, 1);
           },
           [this] {
               donutScript->bakedDonut->transform().setParent(&donutScript->tray->transform());
               return rt::tween::moveTo(*donutScript->catcher, kCatcherGone, 1);
           },
           [this] { return rt::tween::moveTo(*donutScript->Pan, kPanGone, 1); },
           [this] { return rt::tween::moveTo(*donutScript->tray, kTrayInMiddle, 1); }},
          [this] {
              donutScript->nextBtn->setActive(true);
              donutScript->setBtn->setActive(false);
          });
}

}  // namespace game
