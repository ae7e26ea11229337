/*
 * Puts colliders into the PhysicsWorld on enable, takes them out on disable, and turns their local
 * box or circle into the world-space shape that contact steps read. Both kinds go through the
 * transform's localToWorld when asked. The box caches its result, while the circle is worked out
 * afresh.
 */
#include "platform/physics/collider_2d.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_world.h"

namespace rt {

namespace {

// Creation order across the whole run: only the relative order matters.
std::uint64_t nextCreationOrder = 0;

float determinant(const Affine2& m) {
    return m.a * m.d - m.b * m.c;
}

}  // namespace

Collider2D::Collider2D() : creationOrder_(++nextCreationOrder) {}

// Passing false queues no exits, but the world still drops its raw pointers to this collider and
// its contacts, which would otherwise dangle.
Collider2D::~Collider2D() {
    // Normally the collider left on disable; this covers an engine being torn down.
    if (inWorld_)
        if (PhysicsWorld* world = engine().findModule<PhysicsWorld>()) world->remove(*this, false);
}

void Collider2D::onEnable() {
    engine().module<PhysicsWorld>().add(*this);
}

void Collider2D::onDisable() {
    if (PhysicsWorld* world = engine().findModule<PhysicsWorld>()) world->remove(*this);
}

// ---------------------------------------------------------------------------
// Box

void BoxCollider2D::worldCorners(Vec2 out[4]) const {
    const Affine2 m = transform().localToWorld();
    // A negative size counts as its absolute value. Size (2, 4) with offset (1, 0) gives local
    // corners (0, -2), (2, -2), (2, 2) and (0, 2).
    const float hx = std::abs(size.x) / 2, hy = std::abs(size.y) / 2;
    out[0] = m.apply({offset.x - hx, offset.y - hy});
    out[1] = m.apply({offset.x + hx, offset.y - hy});
    out[2] = m.apply({offset.x + hx, offset.y + hy});
    out[3] = m.apply({offset.x - hx, offset.y + hy});
    // A mirroring scale turns the winding around.
    if (determinant(m) < 0) std::swap(out[1], out[3]);
}

WorldShape2D BoxCollider2D::worldShape() const {
    const std::uint64_t now = Transform::generation();
    // size and offset are public and can be written without touching a transform, so the
    // generation alone would not reveal such a change.
    if (shapeAt_ == now && shapeSize_ == size && shapeOffset_ == offset) return shape_;
    Vec2 corners[4];
    worldCorners(corners);
    shape_ = WorldShape2D::box(corners);
    shapeAt_ = now;
    shapeSize_ = size;
    shapeOffset_ = offset;
    return shape_;
}

bool BoxCollider2D::containsPoint(Vec2 world) const {
    const Affine2 m = transform().localToWorld();
    if (determinant(m) == 0) return false;  // squashed flat: nothing to hit
    const Vec2 local = m.inverse().apply(world);
    return std::abs(local.x - offset.x) <= std::abs(size.x) / 2 &&
           std::abs(local.y - offset.y) <= std::abs(size.y) / 2;
}

// ---------------------------------------------------------------------------
// Circle

Vec2 CircleCollider2D::worldCenter() const {
    return transform().localToWorld().apply(offset);
}

float CircleCollider2D::worldRadius() const {
    const Affine2 m = transform().localToWorld();
    // Lengths of the two transformed axes, positive even under mirroring. Radius 0.5 under scales
    // 2 and 3 becomes 1.5: the shape stays a circle, not an ellipse.
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    return std::abs(radius) * std::max(sx, sy);
}

WorldShape2D CircleCollider2D::worldShape() const {
    return WorldShape2D::circle(worldCenter(), worldRadius());
}

bool CircleCollider2D::containsPoint(Vec2 world) const {
    const Vec2 d = world - worldCenter();
    const float r = worldRadius();
    return d.x * d.x + d.y * d.y <= r * r;
}

// The base carries the shared fields, so a Ref<Collider2D> field binds to
// either shape.
RT_REGISTER(Collider2D, RT_FIELD(isTrigger) RT_FIELD(offset) RT_FIELD(hasBody) RT_FIELD(touchOnly));
RT_REGISTER(BoxCollider2D, RT_BASE(Collider2D) RT_FIELD(size));
RT_REGISTER(CircleCollider2D, RT_BASE(Collider2D) RT_FIELD(radius));

}  // namespace rt
