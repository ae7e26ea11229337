/*
 * Works out world and drawn placement by recursing up the parent chain, and moves objects between
 * parents. World matrices are cached against one generation counter shared by all transforms, so a
 * pose setter or a new parent anywhere makes every cached one stale. Only x and y go through the
 * matrices; z is summed separately. Ownership follows the tree: a parent's child list, or the
 * scene's root list, holds the object, and setParent hands it from one to the other.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace rt {

const Affine2& Transform::localMatrix() const {
    if (!localKnown_) {
        local_ = Affine2::trs(localPosition_.xy(), localEuler_.z, {localScale_.x, localScale_.y});
        localKnown_ = true;
    }
    return local_;
}

Affine2 Transform::localToWorld() const {
    // worldAt_ starts at 0 and generation_ at 1, so the first call computes. The recursion
    // refreshes stale parents on the way.
    if (worldAt_ == generation_) return world_;
    const Affine2& local = localMatrix();
    world_ = parent_ ? parent_->localToWorld() * local : local;
    worldAt_ = generation_;
    return world_;
}

// Recomputed on each call: pose() and feel() hand out plain references, so writing through them
// does not bump the generation.
Affine2 Transform::drawnLocalToWorld() const {
    const Pose pose = drawnPose();
    const Affine2 local =
        Affine2::trs((localPosition_ + pose.position).xy(), localEuler_.z + pose.rotation,
                     {localScale_.x * pose.scale.x, localScale_.y * pose.scale.y});
    return parent_ ? parent_->drawnLocalToWorld() * local : local;
}

float Transform::drawnAlpha() const {
    const float alpha = pose_.alpha * feel_.alpha;
    return parent_ ? parent_->drawnAlpha() * alpha : alpha;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    const Vec2 p = parent_->localToWorld().apply(localPosition_.xy());
    // Parent scale and rotation leave z alone: parent z 5 and local z 2 give 7.
    return {p.x, p.y, parent_->position().z + localPosition_.z};
}

void Transform::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    const Vec2 p = parent_->localToWorld().inverse().apply(world.xy());
    setLocalPosition({p.x, p.y, world.z - parent_->position().z});
}

Vec3 Transform::eulerAngles() const {
    return parent_ ? parent_->eulerAngles() + localEuler_ : localEuler_;
}

void Transform::setEulerAngles(Vec3 world) {
    setLocalEulerAngles(parent_ ? world - parent_->eulerAngles() : world);
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const Vec3 p = parent_->lossyScale();
    // Per-axis product that ignores rotation between the levels.
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec3 Transform::transformPoint(Vec3 local) const {
    const Vec2 p = localToWorld().apply(local.xy());
    return {p.x, p.y, position().z + local.z};
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Vec2 p = localToWorld().inverse().apply(world.xy());
    return {p.x, p.y, world.z - position().z};
}

Transform& Transform::child(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("\"" + owner_->path() + "\" has no child " + std::to_string(index) +
                                " (it has " + std::to_string(childCount()) + ")");
    return children_[static_cast<size_t>(index)]->transform();
}

int Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->scene().roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return -1;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // Starts at the parent, so a transform is not its own child; setParent tests that case
    // separately.
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent == this || (parent && parent->isChildOf(*this)))
        throw std::logic_error("cannot make \"" + owner_->path() + "\" a child of itself");

    // Read before parent_ changes, since these getters go through the old parent.
    const Vec3 worldPos = position();
    const Vec3 worldEuler = eulerAngles();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();

    // Take ownership out of the old list.
    auto& from = parent_ ? parent_->children_ : owner_->scene().roots_;
    auto it =
        std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == owner_; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);

    parent_ = parent;
    // With keepWorld false no setter runs, so this bump alone invalidates the world matrices of
    // the object and its children.
    reparented();
    Engine::treeChanged();
    if (parent) {
        if (&parent->owner_->scene() != &owner_->scene())
            moveToScene(*owner_, parent->owner_->scene());
        parent->children_.push_back(std::move(owned));
    } else {
        owner_->scene().roots_.push_back(std::move(owned));
    }

    // Position and angles go through setters that read the new parent_. Scale is divided per axis:
    // world 2 under a parent of 4 gives local 0.5, and a parent axis of 0 gives 0 instead of a
    // division by zero.
    if (keepWorld) {
        setPosition(worldPos);
        setEulerAngles(worldEuler);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        setLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0});
    }

    const bool nowActive = owner_->activeInHierarchy();
    // Comes last, when list, scene and pose are already final.
    if (wasActive != nowActive) owner_->engine().activationChanged(*owner_, nowActive);
}

void Transform::moveToScene(GameObject& object, Scene& scene) {
    object.scene_ = &scene;
    // Each object keeps its own scene pointer, so the whole subtree is updated.
    for (int i = 0; i < object.childCount(); ++i) moveToScene(*object.child(i), scene);
}

}  // namespace rt
