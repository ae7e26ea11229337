#pragma once

#include <functional>

namespace rt {

class Engine;

// Drives an engine with no window at a fixed frame step, as fast as the CPU
// allows. Game time advances by exactly one step per frame.
class HeadlessClock {
  public:
    static constexpr float kFrameStep = 1.0f / 60.0f;

    explicit HeadlessClock(Engine& engine) : engine_(engine) {}

    void advanceFrames(int frames);
    // Whole frames covering `seconds` of real (unscaled) time.
    void advanceSeconds(double seconds);
    // Runs frames until `done` holds or `timeoutSeconds` of real time have passed;
    // returns whether it held.
    bool advanceUntil(const std::function<bool()>& done, double timeoutSeconds);

  private:
    Engine& engine_;
};

}  // namespace rt
