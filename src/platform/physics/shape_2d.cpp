#include "platform/physics/shape_2d.h"

#include <algorithm>

namespace rt {

namespace {

float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

Vec2 perp(Vec2 v) {
    return {-v.y, v.x};
}

struct Span {
    float lo, hi;
};

Span project(const WorldShape2D& s, Vec2 axis) {
    if (s.kind == WorldShape2D::Kind::Circle) {
        // The axis is not normalised, so the radius is scaled by its length.
        const float c = dot(s.center, axis);
        const float r = s.radius * std::sqrt(dot(axis, axis));
        return {c - r, c + r};
    }
    Span span{dot(s.corners[0], axis), dot(s.corners[0], axis)};
    for (int i = 1; i < 4; ++i) {
        const float p = dot(s.corners[i], axis);
        span.lo = std::min(span.lo, p);
        span.hi = std::max(span.hi, p);
    }
    return span;
}

bool separatedOn(const WorldShape2D& a, const WorldShape2D& b, Vec2 axis) {
    // A degenerate box (zero size or scale) yields a zero axis, which separates nothing.
    if (axis.x == 0 && axis.y == 0) return false;
    const Span sa = project(a, axis);
    const Span sb = project(b, axis);
    return sa.hi < sb.lo || sb.hi < sa.lo;
}

// A box is a parallelogram: two edge directions give all its face normals.
bool separatedByBoxAxes(const WorldShape2D& box, const WorldShape2D& other) {
    return separatedOn(box, other, perp(box.corners[1] - box.corners[0])) ||
           separatedOn(box, other, perp(box.corners[3] - box.corners[0]));
}

}  // namespace

WorldShape2D WorldShape2D::box(const Vec2 c[4]) {
    WorldShape2D s;
    s.kind = Kind::Box;
    s.min = s.max = c[0];
    for (int i = 0; i < 4; ++i) {
        s.corners[i] = c[i];
        s.min = {std::min(s.min.x, c[i].x), std::min(s.min.y, c[i].y)};
        s.max = {std::max(s.max.x, c[i].x), std::max(s.max.y, c[i].y)};
    }
    return s;
}

WorldShape2D WorldShape2D::circle(Vec2 center, float radius) {
    WorldShape2D s;
    s.kind = Kind::Circle;
    s.center = center;
    s.radius = radius;
    s.min = {center.x - radius, center.y - radius};
    s.max = {center.x + radius, center.y + radius};
    return s;
}

bool overlaps(const WorldShape2D& a, const WorldShape2D& b) {
    if (a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y)
        return false;
    using Kind = WorldShape2D::Kind;
    if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
        const Vec2 d = b.center - a.center;
        const float r = a.radius + b.radius;
        return dot(d, d) <= r * r;
    }
    if (a.kind == Kind::Box && b.kind == Kind::Box)
        return !separatedByBoxAxes(a, b) && !separatedByBoxAxes(b, a);

    const WorldShape2D& box = a.kind == Kind::Box ? a : b;
    const WorldShape2D& circle = a.kind == Kind::Box ? b : a;
    if (separatedByBoxAxes(box, circle)) return false;
    // Beyond the face normals, only the axis towards the nearest corner can
    // separate a circle from a convex polygon.
    Vec2 nearest = box.corners[0];
    float best = dot(nearest - circle.center, nearest - circle.center);
    for (int i = 1; i < 4; ++i) {
        const Vec2 d = box.corners[i] - circle.center;
        if (dot(d, d) < best) {
            best = dot(d, d);
            nearest = box.corners[i];
        }
    }
    return !separatedOn(box, circle, nearest - circle.center);
}

}  // namespace rt
