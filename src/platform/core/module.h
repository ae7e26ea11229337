#pragma once

namespace rt {

class Engine;

// A runtime subsystem that takes part in the frame (physics, input, tweens,
// animation). The engine creates each on first use and calls it at its steps.
class Module {
  public:
    virtual ~Module() = default;
    virtual void fixedStep(float /*seconds*/) {}
    virtual void processInput() {}
    virtual void advanceTweens(float /*seconds*/) {}
    virtual void advanceAnimation(float /*seconds*/) {}
    // After a scene load has replaced the active scene.
    virtual void sceneLoaded() {}
};

}  // namespace rt
