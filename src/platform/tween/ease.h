#pragma once

#include <cstdint>

namespace rt {

// Easing curves: progress in [0, 1] → eased progress, 0 at 0 and 1 at 1.
// Back and elastic overshoot; the rest stay within [0, 1].
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,  // the tweens' default
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curves of sines, powers and bounces, out of line; evaluate() calls it for them.
float evaluateCurve(Ease ease, float u);

// Inline, since every running tween calls it every frame: the polynomials are a few
// multiplications, the rest go out of line.
[[gnu::always_inline]] inline float evaluate(Ease ease, float u) {
    u = u < 0 ? 0 : (u > 1 ? 1 : u);
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::InQuad:
            return u * u;
        case Ease::OutQuad:
            return u * (2 - u);
        case Ease::InOutQuad:
            return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
        case Ease::InCubic:
            return u * u * u;
        case Ease::OutCubic: {
            const float v = 1 - u;
            return 1 - v * v * v;
        }
        case Ease::InOutCubic: {
            if (u < 0.5f) return 4 * u * u * u;
            const float v = 1 - u;
            return 1 - 4 * v * v * v;
        }
        default:
            return evaluateCurve(ease, u);
    }
}

}  // namespace rt
