#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace rt {

// A collider's shape in world space. A box under a non-uniformly scaled,
// rotated parent is a parallelogram, so boxes are kept as four corners.
struct WorldShape2D {
    enum class Kind : std::uint8_t { Box, Circle };

    Kind kind = Kind::Box;
    Vec2 corners[4]{};  // box: counter-clockwise
    Vec2 center{};      // circle
    float radius = 0;   // circle
    Vec2 min{}, max{};  // axis-aligned bounds, for a cheap early reject

    static WorldShape2D box(const Vec2 corners[4]);
    static WorldShape2D circle(Vec2 center, float radius);
};

// Separating-axis test. Shapes that only touch count as overlapping.
bool overlaps(const WorldShape2D& a, const WorldShape2D& b);

}  // namespace rt
