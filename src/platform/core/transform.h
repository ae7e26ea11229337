#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace rt {

class GameObject;
class Scene;

// Position, Euler rotation (degrees) and scale of an object relative to its
// parent, and the ordered children it owns. The game is 2D: drawing and
// physics use the z rotation; x and y angles are kept and tweened only.
// An offset that animators lay over the transform for drawing only, so an
// animation never fights a tween of the same object.
struct Pose {
    Vec3 position{};
    float rotation = 0;  // degrees about z
    Vec2 scale{1, 1};
    float alpha = 1;

    bool isRest() const {
        return position == Vec3{} && rotation == 0 && scale == Vec2{1, 1} && alpha == 1;
    }
    // This pose laid over `under`: offsets add, scales and alphas multiply.
    Pose over(const Pose& under) const {
        return {under.position + position,
                under.rotation + rotation,
                {under.scale.x * scale.x, under.scale.y * scale.y},
                under.alpha * alpha};
    }
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        posed();
    }
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 e) {
        localEuler_ = e;
        posed();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        posed();
    }

    // World-space values, through every parent.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    Vec3 lossyScale() const;

    // Local → world for the x/y plane.
    Affine2 localToWorld() const;
    // The same with every animator pose on the way applied: where the object is drawn.
    Affine2 drawnLocalToWorld() const;
    // Product of the pose alphas of this object and its parents.
    float drawnAlpha() const;
    Pose& pose() { return pose_; }
    const Pose& pose() const { return pose_; }
    // A second drawn-only layer for touch feedback (a press squash, a wiggle, the lift
    // of a held item), laid over the animator pose so neither overwrites the other.
    // One feedback component writes it per object.
    Pose& feel() { return feel_; }
    const Pose& feel() const { return feel_; }
    // The shadow a lifted item casts, 0..1 (drawn by the render model under its sprite).
    float& shadow() { return shadow_; }
    float shadow() const { return shadow_; }
    // Drawn in front, with its children, while set (a chosen button's pop): in a canvas after
    // its siblings, in the world after every sprite of its sorting order. Drawing only.
    bool& front() { return front_; }
    bool front() const { return front_; }
    // Animator pose and feedback together: how the object is drawn.
    Pose drawnPose() const { return feel_.over(pose_); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Re-parents, keeping the world position, rotation and scale unless told otherwise.
    // A null parent makes the object a root of the scene it is in.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range naming the object for a bad index.
    Transform& child(int index) const;
    int siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;

    // Bumped by every change of any pose or parent: what is worked out from world matrices
    // may be kept while it stays the same.
    static std::uint64_t generation() { return generation_; }

  private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;

    static void moveToScene(GameObject& object, Scene& scene);
    // The local pose's matrix, kept until the pose is set again: the world matrices of an
    // object and its children are asked for many times a frame (physics, touch, the guide).
    const Affine2& localMatrix() const;
    // Any pose or parent changed: every kept world matrix is stale (they are many times more
    // often asked for than changed, and a child's depends on all of its parents').
    void posed() {
        localKnown_ = false;
        ++generation_;
    }
    static void reparented() { ++generation_; }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    Pose pose_;
    Pose feel_;
    float shadow_ = 0;
    bool front_ = false;
    mutable Affine2 local_;
    mutable bool localKnown_ = false;
    mutable Affine2 world_;
    mutable std::uint64_t worldAt_ = 0;  // the generation it was worked out at; 0: never
    static inline std::uint64_t generation_ = 1;
};

}  // namespace rt
