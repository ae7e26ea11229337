#pragma once

#include "platform/core/game_object.h"  // brings Transform, whose header needs it
#include "platform/core/math.h"

namespace rt {

// The unit square [0,1]² → a rectangle of `size` whose pivot (a fraction of
// the size, 0,0 = bottom-left) sits at the origin.
inline Affine2 pivotRect(Vec2 size, Vec2 pivot) {
    return {size.x, 0, 0, size.y, -pivot.x * size.x, -pivot.y * size.y};
}

// One level of a transform: local → parent. With `drawn`, the animator pose is
// laid over it exactly as Transform::drawnLocalToWorld() does, so walks that
// build the chain themselves (the render model, the canvas) draw the same.
inline Affine2 localAffine(const Transform& t, bool drawn) {
    const Vec3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    if (!drawn) return Affine2::trs(p.xy(), e.z, {s.x, s.y});
    const Pose pose = t.drawnPose();
    return Affine2::trs((p + pose.position).xy(), e.z + pose.rotation,
                        {s.x * pose.scale.x, s.y * pose.scale.y});
}

}  // namespace rt
