#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

constexpr float kPi = 3.14159265358979f;
// The usual overshoot of the back curves (about 10 %).
constexpr float kBack = 1.70158f;
// Elastic: one oscillation period as a fraction of the duration, amplitude 1.
constexpr float kElasticPeriod = 0.3f;

float outBounce(float u) {
    // Four parabolic arcs, each lower than the last, meeting 1 at their peaks.
    constexpr float n = 7.5625f, d = 2.75f;
    if (u < 1 / d) return n * u * u;
    if (u < 2 / d) {
        u -= 1.5f / d;
        return n * u * u + 0.75f;
    }
    if (u < 2.5f / d) {
        u -= 2.25f / d;
        return n * u * u + 0.9375f;
    }
    u -= 2.625f / d;
    return n * u * u + 0.984375f;
}

// Decaying sine that starts at 0 and ends at 1; `period` as a fraction of its span.
float outElastic(float u, float period) {
    if (u <= 0) return 0;
    if (u >= 1) return 1;
    const float shift = period / 4;  // puts the first crest where the sine starts
    return std::pow(2.0f, -10 * u) * std::sin((u - shift) * 2 * kPi / period) + 1;
}

}  // namespace

float evaluateCurve(Ease ease, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    switch (ease) {
        case Ease::InSine:
            return 1 - std::cos(u * kPi / 2);
        case Ease::OutSine:
            return std::sin(u * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(u * kPi)) / 2;
        case Ease::InBack:
            return u * u * ((kBack + 1) * u - kBack);
        case Ease::OutBack: {
            const float v = u - 1;
            return 1 + v * v * ((kBack + 1) * v + kBack);
        }
        case Ease::InOutBack: {
            // Each half is a back curve squeezed into half the time, with a
            // larger overshoot so that it reads the same.
            constexpr float s = kBack * 1.525f;
            if (u < 0.5f) {
                const float v = 2 * u;
                return v * v * ((s + 1) * v - s) / 2;
            }
            const float v = 2 * u - 2;
            return (v * v * ((s + 1) * v + s) + 2) / 2;
        }
        case Ease::InElastic:
            return 1 - outElastic(1 - u, kElasticPeriod);
        case Ease::OutElastic:
            return outElastic(u, kElasticPeriod);
        case Ease::InOutElastic: {
            // Each half plays a half-length elastic; the period widens by half
            // so the wobble keeps its look.
            constexpr float period = kElasticPeriod * 1.5f;
            if (u < 0.5f) return (1 - outElastic(1 - 2 * u, period)) / 2;
            return (1 + outElastic(2 * u - 1, period)) / 2;
        }
        case Ease::InBounce:
            return 1 - outBounce(1 - u);
        case Ease::OutBounce:
            return outBounce(u);
        case Ease::InOutBounce:
            return u < 0.5f ? (1 - outBounce(1 - 2 * u)) / 2 : (1 + outBounce(2 * u - 1)) / 2;
        default:  // the polynomials, inline in evaluate()
            return evaluate(ease, u);
    }
}

}  // namespace rt
