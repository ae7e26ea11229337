#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/shape_2d.h"

namespace rt {

class PhysicsWorld;

// A 2D collider: receives the pointer (press, drag, release) and takes part in
// trigger contacts. Shapes are in the object's local space and follow its
// world position, z rotation and scale.
//
// A collider is in the physics world while it is enabled on an active object:
// it joins on enable and leaves on disable, deactivation or destroy, and the
// contacts it had then end with an exit.
class Collider2D : public Component {
  public:
    ~Collider2D() override;

    bool isTrigger = false;
    Vec2 offset{0, 0};
    // Whether the collider moves with a body of its own. Two colliders without one (zones
    // fixed in the scene) never touch each other, however they overlap; every other pair
    // with a trigger does.
    bool hasBody = true;
    // A collider for the finger only (scenery that answers a poke): it takes presses
    // but never takes part in trigger contacts.
    bool touchOnly = false;

    // Whether a world point lies inside the shape (edges included). Geometry
    // only: callers that pick decide whether a disabled collider counts.
    virtual bool containsPoint(Vec2 world) const = 0;
    // The shape in world space as the transform stands now.
    virtual WorldShape2D worldShape() const = 0;
    // Order of creation: contacts are dispatched in this order.
    std::uint64_t creationOrder() const { return creationOrder_; }
    // True while it takes part in contacts (enabled, on an active object, not destroyed).
    bool inWorld() const { return inWorld_; }

    void onEnable() override;
    void onDisable() override;

  protected:
    Collider2D();

  private:
    friend class PhysicsWorld;

    std::uint64_t creationOrder_;
    bool inWorld_ = false;
    // The physics step during which it last left the world: a collider that
    // leaves during a dispatch takes no further part in that step, even if it
    // is enabled again at once.
    std::uint64_t leftAtStep_ = 0;
};

class BoxCollider2D final : public Collider2D {
  public:
    Vec2 size{1, 1};
    bool containsPoint(Vec2 world) const override;
    WorldShape2D worldShape() const override;
    // The four world corners, counter-clockwise.
    void worldCorners(Vec2 out[4]) const;

  private:
    // Asked by every physics step, the guide and the wiggles' view check, far more often
    // than anything moves: kept while no transform and neither its size nor offset changes.
    mutable WorldShape2D shape_{};
    mutable std::uint64_t shapeAt_ = 0;  // the transforms' generation; 0: never
    mutable Vec2 shapeSize_{}, shapeOffset_{};
};

class CircleCollider2D final : public Collider2D {
  public:
    float radius = 0.5f;
    bool containsPoint(Vec2 world) const override;
    WorldShape2D worldShape() const override;
    Vec2 worldCenter() const;
    // Radius scaled by the larger of the object's world x and y scale.
    float worldRadius() const;
};

}  // namespace rt
