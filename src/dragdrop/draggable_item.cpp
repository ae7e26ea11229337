#include "dragdrop/draggable_item.h"

#include <string>

#include "dragdrop/hint_hand.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/animator.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/setting_handler.h"

namespace game {

// clang-format off
RT_REGISTER(DraggableItem,
    RT_FIELD(myMainObj) RT_FIELD(grid) RT_FIELD(IndicatorAnim) RT_FIELD(itemType)
    RT_FIELD(itemWorking) RT_FIELD(printPos)
    RT_REQUIRE(rt::Collider2D)
    RT_NEED(itemType) RT_NEED(itemWorking) RT_NEED_IN_SCENE(rt::Camera));
// clang-format on

namespace {

bool isLocked() {
    return SettingHandler::isDrag;
}

// Feedback sounds are a nicety: a scene without the audio manager goes on silently.
void playFeedback(const char* name) {
    if (AudioManager::instance) AudioManager::instance->Play(name);
}

template <class F>
void forEachChildSprite(rt::GameObject& item, F&& visit) {
    for (int i = 0; i < item.childCount(); ++i)
        if (auto* sprite = item.child(i)->getComponent<rt::Sprite>()) visit(*sprite);
}

}  // namespace

rt::Component* DraggableItem::controller(int slot) const {
    if (slot < 0 || slot >= KindReactions::kMaxControllers) return nullptr;
    return controllers_[static_cast<size_t>(slot)].get();
}

void DraggableItem::start() {
    const KindReactions& kinds = reactions();
    for (int slot = 0; slot < kinds.controllerSlots(); ++slot)
        if (const auto find = kinds.linkOf(slot).find)
            controllers_[static_cast<size_t>(slot)] = find(engine());
    childSortingInd.clear();
    if (rules().locationAtStart) Location = transform().localPosition();
    if (auto* sprite = getComponent<rt::Sprite>()) mySortingOrdder = sprite->sortingOrder;
    forEachChildSprite(gameObject(),
                       [&](rt::Sprite& child) { childSortingInd.push_back(child.sortingOrder); });
}

void DraggableItem::update() {
    if (!printPos) return;
    const rt::Vec3 p = transform().localPosition();
    engine().log().info(gameObject().name() + " " + std::to_string(p.x) + ", " +
                        std::to_string(p.y) + ", " + std::to_string(p.z));
}

void DraggableItem::onPress() {
    stop = false;
    // Also forgets a grab whose release the lock swallowed: this touch starts afresh.
    // The first grab takes the rest position, so it waits until the item has arrived: a
    // rest position taken from an item still sliding in would send it home to a point on
    // its way, perhaps off the screen, after every miss.
    grabbed_ = !isLocked() && (positionSet || !rt::tween::carried(gameObject()));
    if (!grabbed_) return;
    offset = transform().position() - fingerWorldPoint();
    raiseSorting();
    lift(true);
    showInEdges(true);
    playFeedback(kGrabSound);
    pressReactions();
    if (auto* clip = getComponent<rt::ClipAnimation>()) clip->stop();
    ActionDownEvent.raise();
    // The rest position is where the first grab found the item, after any slide-in.
    if (!positionSet) {
        positionSet = true;
        Location = transform().position();
    }
}

void DraggableItem::onDrag() {
    if (stop || isLocked() || !grabbed_) return;
    transform().setPosition(fingerWorldPoint() + offset);
    ActionMoveEvent.raise();
}

void DraggableItem::onRelease() {
    if (rules().restoreSortingOnRelease) restoreSorting();
    stop = true;
    lift(false);  // the finger is off it, whatever the lock says
    if (isLocked() || !grabbed_) return;
    grabbed_ = false;
    ActionUpEvent.raise();
    auto* collider = getComponent<rt::Collider2D>();
    if (collider && collider->enabled()) {
        playFeedback(kMissSound);
        glideHome(*collider);
    } else {
        showInEdges(false);
    }
    if (!rules().reactionsWhenGlideEnds) releaseReactions();
}

void DraggableItem::onDisable() {
    // A target that takes the item removes this component: the item is set down.
    lift(false);
    showInEdges(false);
}

void DraggableItem::lift(bool up) {
    rt::Transform& t = transform();
    t.feel().scale = up ? rt::Vec2{kLiftScale, kLiftScale} : rt::Vec2{1, 1};
    t.shadow() = up ? 1.0f : 0.0f;
}

void DraggableItem::showInEdges(bool show) {
    // The world is clipped to the view, so on a wide phone an item the finger carries into
    // the window's edge would vanish under it. Held and gliding home it is drawn there too.
    auto set = [show](rt::Sprite& sprite) { sprite.wholeWindow = show; };
    if (auto* sprite = getComponent<rt::Sprite>()) set(*sprite);
    forEachChildSprite(gameObject(), set);
}

rt::Vec3 DraggableItem::fingerWorldPoint() const {
    rt::Camera* camera = rt::Camera::main(engine());
    if (!camera) throw std::runtime_error("the scene has no main camera to follow the finger");
    return camera->screenToWorld(engine().module<rt::Input>().pointerPosition());
}

void DraggableItem::raiseSorting() {
    auto* sprite = getComponent<rt::Sprite>();
    if (!sprite) return;
    sprite->sortingOrder += kRaise;
    forEachChildSprite(gameObject(), [](rt::Sprite& child) { child.sortingOrder += kRaise; });
}

void DraggableItem::restoreSorting() {
    auto* sprite = getComponent<rt::Sprite>();
    if (!sprite) return;
    sprite->sortingOrder = mySortingOrdder;
    // The k-th saved order goes to the k-th child that carries a sprite.
    size_t k = 0;
    forEachChildSprite(gameObject(), [&](rt::Sprite& child) {
        if (k < childSortingInd.size()) child.sortingOrder = childSortingInd[k++];
    });
}

void DraggableItem::glideHome(rt::Collider2D& collider) {
    const DragRules& r = rules();
    if (r.colliderOffWhileGliding) collider.setEnabled(false);
    rt::Ref<DraggableItem> self(this);
    rt::Ref<rt::Collider2D> gliding(collider);
    rt::tween::moveTo(gameObject(), Location, r.glideSeconds).onComplete([self, gliding] {
        // A target may have taken the item on its way home.
        if (!self || self->isDestroyed()) return;
        if (!self->grabbed_) self->showInEdges(false);  // caught again on its way
        const DragRules& rules = self->rules();
        if (!rules.restoreSortingOnRelease) self->restoreSorting();
        if (rules.colliderOffWhileGliding && gliding) gliding->setEnabled(true);
        if (rules.reactionsWhenGlideEnds) self->releaseReactions();
    });
}

void DraggableItem::pressReactions() {
    const KindRow* row = reactions().rowOf(itemType);
    if (!row || (row->mainObj == MainObj::needed && !myMainObj)) return;
    for (const KindStep& step : row->press) run(step, *row);
}

void DraggableItem::releaseReactions() {
    const KindRow* row = reactions().rowOf(itemType);
    if (row && (row->mainObj == MainObj::notNeeded || myMainObj))
        for (const KindStep& step : row->release) run(step, *row);
    // A kind without a row still plays its clip; a row may say it plays none.
    if (!row || row->clip == ReleaseClip::thenClipAnimation)
        if (auto* clip = getComponent<rt::ClipAnimation>()) clip->play();
}

rt::GameObject* DraggableItem::indicatorOf(const KindRow& row) const {
    rt::Component* owner = controller(row.controller);
    if (!owner) return nullptr;
    const auto indicator = reactions().linkOf(row.controller).indicator;
    return indicator ? indicator(*owner) : nullptr;
}

void DraggableItem::run(const KindStep& step, const KindRow& row) {
    using Does = KindStep::Does;
    switch (step.does) {
        case Does::showIndicator:
        case Does::hideIndicator:
            if (rt::GameObject* hint = indicatorOf(row)) {
                const bool show = step.does == Does::showIndicator;
                // A hand that glides starts from the item held, whichever of its kind.
                if (auto* hand = hint->getComponent<HintHand>(); hand && show)
                    hand->startFrom(gameObject());
                hint->setActive(show);
            }
            break;
        case Does::animatorOn:
        case Does::animatorOff:
            if (auto* animator = getComponent<rt::Animator>())
                animator->setEnabled(step.does == Does::animatorOn);
            break;
        case Does::mainObjColliderOn:
        case Does::mainObjColliderOff:
            if (myMainObj)
                if (auto* collider = myMainObj->getComponent<rt::Collider2D>())
                    collider->setEnabled(step.does == Does::mainObjColliderOn);
            break;
        case Does::scaleTo:
            rt::tween::scaleTo(gameObject(), step.scale, step.seconds);
            break;
    }
}

}  // namespace game
