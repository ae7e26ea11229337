#include "stations/mixing/collision_mixing.h"

#include "dragdrop/drag_variants.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "shell/setting_handler.h"
#include "stations/common/station_steps.h"
#include "stations/mixing/mixing_manager.h"

namespace game {

// clang-format off
RT_REGISTER(CollisionMixing,
    RT_HANDLER(DelayMixture)
    RT_BASE(DropTarget)
    RT_NEED_IN_SCENE(MixingManager));
// clang-format on

namespace {

constexpr rt::Color kOpaque{1, 1, 1, 1};

// What the bowl takes of each: never more. Two eggs can be on their way at once (one let go
// and gliding home while another goes in, then the settings panel's close clears the lock
// mid-crack), so each egg and cube keeps its own number from its contact, and only the last
// one sends the tray away: the task-done steps run once.
constexpr int kEggs = 3;
constexpr int kButterCubes = 2;

}  // namespace

void CollisionMixing::findControllers() {
    mainScript = engine().findObjectOfType<MixingManager>();
}

void CollisionMixing::onTriggerEnter(rt::Collider2D& other) {
    logContact(other);
    Drag_Mixing* item = itemOfMyKind<Drag_Mixing>(other);
    if (!item) return;
    switch (item->itemWorking) {
        case ItemWorking::eggsColl:
            eggsColl(*item);
            break;
        case ItemWorking::butterColl:
            butterColl(*item);
            break;
        case ItemWorking::bakeBoxColl:
            bakeBoxColl(*item);
            break;
        case ItemWorking::beaterColl:
            beaterColl(*item);
            break;
        default:
            break;
    }
}

// Eggs: a knock on the rim, a move over the bowl, a tilt, the crack, and the egg falls in.
// The input lock holds from the contact until the liquid has settled (4.1 s).
void CollisionMixing::eggsColl(Drag_Mixing& item) {
    MixingManager& m = *mainScript;
    if (m.eggcount >= kEggs) return;
    rt::GameObject& egg = item.gameObject();
    playSound("Egg ");
    m.indicator->setActive(false);
    rt::Ref<rt::GameObject> shell(egg.child(0));
    rt::Ref<rt::GameObject> liquid(egg.child(1));
    rt::tween::scaleTo(egg, 2, 0.7f);
    SettingHandler::isDrag = true;
    const int number = ++m.eggcount;
    setChildColliders(*m.eggs, false, &egg);
    engine().destroy(item);
    egg.transform().setParent(&transform());
    egg.child(2)->setActive(true);
    rt::Ref<rt::GameObject> e(egg);
    chain({moveLocal(e, {0.51f, 0.39f, 0}, 0.2f), moveLocal(e, {0.91f, 0.39f, 0}, 0.2f),
           moveLocal(e, {0.51f, 0.39f, 0}, 0.2f), moveLocal(e, {-2.98f, 2.45f, 0}, 1),
           rotateLocal(e, {1, 1, 90}, 1)},
          [this, e, shell, liquid, number] { eggCracks(e, shell, liquid, number); });
}

void CollisionMixing::eggCracks(rt::Ref<rt::GameObject> egg, rt::Ref<rt::GameObject> shell,
                                rt::Ref<rt::GameObject> liquid, int number) {
    MixingManager& m = *mainScript;
    shell->setActive(true);
    playSound("Egg Cracking");
    shell->transform().setParent(&m.brokenEggs->transform());
    liquid->transform().setParent(&m.brokenEggs->transform());
    egg->setActive(false);
    engine().log().infoJoined({"drag script ", egg->name()});
    rt::tween::moveLocalTo(*liquid, {-2.64f, 1.14f, 0}, 0.5f)
        .onStart([liquid] { liquid->setActive(true); })
        .onComplete([this, shell, liquid, number] {
            rt::tween::moveLocalTo(*liquid, {-2.72f, -0.3f, 0}, 1)
                .onComplete([this, shell, liquid, number] {
                    element(mainScript->bowlEggs, number - 1).setActive(true);
                    shell->setActive(false);
                    liquid->setActive(false);
                    SettingHandler::isDrag = false;
                    setChildColliders(*mainScript->eggs, true);
                });
            // The tray leaves while the last egg is still falling.
            if (number == kEggs) {
                setCollider(gameObject(), false);
                setCollider(*mainScript->butterColl, true);
                rt::tween::moveTo(element(mainScript->workingObj, mainScript->indexPas), kTrayGone,
                                  1)
                    .onComplete([this] { eggsDone(); });
            }
        });
}

void CollisionMixing::eggsDone() {
    showBurst(mainScript->hit5);
    playSound("hit5");
    playSound("Task Complete ");
    gridComesBack(true);
}

void CollisionMixing::gridComesBack(bool moveIndicator) {
    MixingManager& m = *mainScript;
    ++m.count;
    rt::tween::moveTo(*m.grid, kGridShown, 1).onComplete([this, moveIndicator] {
        rt::GameObject& button = element(mainScript->GridBtns, mainScript->count);
        spriteOf(button).color = kOpaque;
        setCollider(button, true);
        setAnimator(button, true);
        if (moveIndicator) rt::tween::moveTo(*mainScript->indicator, {-2.56f, 1.29f, 0}, 1);
    });
}

// Butter: up over the bowl, down into it, and it melts. The input lock holds for the 2 s.
void CollisionMixing::butterColl(Drag_Mixing& item) {
    MixingManager& m = *mainScript;
    if (m.butterCount >= kButterCubes) return;
    rt::GameObject& cube = item.gameObject();
    playSound("Collision");
    m.indicator->setActive(false);
    const int number = ++m.butterCount;
    engine().destroy(item);
    SettingHandler::isDrag = true;
    setChildColliders(*m.buterCubes, false, &cube);
    rt::Ref<rt::GameObject> c(cube);
    chain({moveLocal(c, {-9.46f, 6.44f, 0}, 1), moveLocal(c, {-9.46f, 3.09f, 0}, 1)},
          [this, c, number] { butterMelts(c, number); });
}

void CollisionMixing::butterMelts(rt::Ref<rt::GameObject> cube, int number) {
    MixingManager& m = *mainScript;
    cube->setActive(false);
    element(m.meltButter, number - 1).setActive(true);
    SettingHandler::isDrag = false;
    setChildColliders(*m.buterCubes, true);
    cube->transform().setParent(&m.bowlItems->transform());
    if (number != kButterCubes) return;
    showBurst(m.hit6);
    playSound("hit6");
    for (const auto& melted : m.meltButter)
        melted->transform().setParent(&m.bowlItems->transform());
    setCollider(gameObject(), false);
    setCollider(*m.boxColl, true);
    rt::tween::moveTo(element(m.workingObj, m.indexPas), kTrayGone, 1).onComplete([this] {
        gridComesBack(false);
    });
}

// Flour: the box tips over the bowl and pours for 3 s, leaves, and the beater comes in.
void CollisionMixing::bakeBoxColl(Drag_Mixing& item) {
    MixingManager& m = *mainScript;
    rt::GameObject& box = item.gameObject();
    playSound("Collision");
    m.indicator->setActive(false);
    engine().destroy(item);
    rt::Ref<rt::GameObject> b(box);
    chain({moveLocal(b, {1.52f, 1.67f, 0}, 1), rotateLocal(b, {1, 1, 80}, 1)}, [this, b] {
        mainScript->powderParticle->play();
        rt::tween::fadeSprite(spriteOf(*mainScript->powder), 0.9f, 15);
        startRoutine(DelayBakingParticle(b));
    });
}

rt::Routine CollisionMixing::DelayBakingParticle(rt::Ref<rt::GameObject> temp) {
    co_await rt::wait(3);
    MixingManager& m = *mainScript;
    m.powderParticle->stop();
    engine().destroy(*m.powderParticle);
    rt::tween::rotateLocalTo(*temp, {1, 1, 1}, 1).onComplete([this, temp] {
        setCollider(gameObject(), false);
        rt::tween::moveLocalTo(*temp, kBoxGone, 1).onComplete([this] {
            playSound("hit7");
            showBurst(mainScript->hit7);
            setCollider(*mainScript->beaterColl, true);
            rt::tween::moveLocalTo(*mainScript->beater, {6.42f, -0.06f, 0}, 1);
        });
    });
}

// Beater: it beats for 10 s while the bowl's contents fade out and the batter fades in.
void CollisionMixing::beaterColl(Drag_Mixing& item) {
    MixingManager& m = *mainScript;
    rt::GameObject& beater = item.gameObject();
    playSound("Collision");
    if (auto* sprite = beater.getComponent<rt::Sprite>()) sprite->sortingOrder = 25;
    engine().destroy(item);
    rt::Ref<rt::GameObject> b(beater);
    rt::tween::moveTo(beater, {0.15f, 1.83f, 0}, 1).onComplete([b] {
        // The blades go into the batter: the bowl's mask hides what is below its surface.
        for (int i = 0; i < b->childCount(); ++i)
            spriteOf(*b->child(i)).maskInteraction = rt::MaskInteraction::VisibleOutsideMask;
        playSound("Mixing");
    });
    m.indicator->setActive(false);
    // Each of the bowl's contents runs both callbacks once.
    for (int i = 0; i < m.bowlItems->childCount(); ++i)
        rt::tween::fadeSprite(spriteOf(*m.bowlItems->child(i)), 0, 10)
            .onStart([this] { invoke("DelayMixture", 1); })
            .onComplete([this] { beatingDone(); });
}

void CollisionMixing::beatingDone() {
    rt::tween::moveLocalTo(*mainScript->beater, {30.48f, 0.74f, 0}, 1).onStart([this] {
        MixingManager& m = *mainScript;
        stopSound("Mixing");
        setAnimator(*m.mixed, false);
        m.next->setActive(true);
        m.setBtn->setActive(false);
        showBurst(m.hit4);
        playSound("hit4");
    });
}

void CollisionMixing::DelayMixture() {
    MixingManager& m = *mainScript;
    for (int i = 0; i < m.mixed->childCount(); ++i)
        rt::tween::fadeSprite(spriteOf(*m.mixed->child(i)), 1, 6);
    m.powder->setActive(false);
}

}  // namespace game
