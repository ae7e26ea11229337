#pragma once

#include <cstdint>

namespace rt {

// Game time of the current frame. Everything in a station runs on scaled time;
// sound and the back-key check do not.
struct Time {
    static constexpr float kMaxFrameSeconds = 0.1f;
    static constexpr float kFixedStep = 0.02f;

    float deltaTime = 0;          // real frame time, capped, times timeScale
    float unscaledDeltaTime = 0;  // real frame time, capped
    double time = 0;              // scaled seconds since the engine started
    double unscaledTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
};

}  // namespace rt
