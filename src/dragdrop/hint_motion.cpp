#include "dragdrop/hint_motion.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// tap: down, hold, up, rest; glide: appear, glide, hold, fade; rub: appear, glide, rub, fade.
constexpr HintTimings kTap{{0.2f, 0.25f, 0.2f, 0.55f}};
constexpr HintTimings kGlide{{0.4f, 1.3f, 0.3f, 0.4f}};
constexpr HintTimings kRub{{0.3f, 0.9f, 2.0f, 0.4f}};

constexpr float kPressedScale = 0.88f;
constexpr rt::Vec3 kLifted{0.12f, -0.16f, 0};  // a lifted fingertip, off its spot
constexpr float kRubReach = 0.7f;              // world units either side of the target
constexpr float kRubHertz = 1.5f;              // whole swings per second: the rub ends centred
constexpr float kPi = 3.14159265f;

float ease(float u) {
    return u * u * (3 - 2 * u);
}

// A fingertip pressed by `press` (0 lifted, 1 on the glass) over `spot`.
HintPose pressedOver(rt::Vec3 spot, float press, float alpha) {
    return {spot + kLifted * (1 - press), rt::lerp(1.0f, kPressedScale, press), alpha};
}

}  // namespace

const HintTimings& hintTimings(HintMode mode) {
    switch (mode) {
        case HintMode::glide:
            return kGlide;
        case HintMode::rub:
            return kRub;
        case HintMode::tap:
            break;
    }
    return kTap;
}

HintPose hintPose(HintMode mode, float t, rt::Vec3 from, rt::Vec3 to) {
    const HintTimings& timings = hintTimings(mode);
    // Which phase t falls in, and how far through it (0..1).
    int phase = 0;
    t = std::max(t, 0.0f);
    while (phase < 3 && t >= timings.phases[phase]) t -= timings.phases[phase++];
    const float length = timings.phases[phase];
    const float u = length > 0 ? std::clamp(t / length, 0.0f, 1.0f) : 1.0f;

    if (mode == HintMode::tap) {
        const float press = phase == 0 ? ease(u) : phase == 1 ? 1 : phase == 2 ? 1 - ease(u) : 0;
        return pressedOver(to, press, 1);
    }
    switch (phase) {
        case 0:  // appear on the item, and take hold of it
            return pressedOver(from, ease(u), u);
        case 1:  // carry it over
            return pressedOver(rt::lerp(from, to, ease(u)), 1, 1);
        case 2:
            if (mode == HintMode::rub) {
                const float swing = std::sin(u * length * kRubHertz * 2 * kPi);
                return pressedOver(to + rt::Vec3{kRubReach * swing, 0, 0}, 1, 1);
            }
            return pressedOver(to, 1 - ease(u), 1);  // let go
        default:                                     // fade (a rub lets go as it fades)
            return pressedOver(to, mode == HintMode::rub ? 1 - ease(u) : 0, 1 - u);
    }
}

}  // namespace game
