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

float evaluate(Ease ease, float u);

}  // namespace rt
