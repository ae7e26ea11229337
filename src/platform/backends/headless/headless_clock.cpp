/*
 * Turns frame counts, durations and conditions into engine frames of one fixed step.
 */
#include "platform/backends/headless/headless_clock.h"

#include <cmath>

#include "platform/core/engine.h"

namespace rt {

void HeadlessClock::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_.frame(kFrameStep);
}

void HeadlessClock::advanceSeconds(double seconds) {
    // Rounds up, so 0.02 s (1.2 steps) runs two frames; the 1e-6 absorbs a rounding error just
    // above a whole count.
    advanceFrames(static_cast<int>(std::ceil(seconds / kFrameStep - 1e-6)));
}

bool HeadlessClock::advanceUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const int limit = static_cast<int>(std::ceil(timeoutSeconds / kFrameStep));
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        engine_.frame(kFrameStep);
    }
    return done();
}

}  // namespace rt
