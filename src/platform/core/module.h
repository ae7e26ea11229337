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
    // Step 9, just before destroyed objects are freed: the last moment at which
    // they may still be handed to callbacks (a trigger exit names the other collider).
    virtual void beforeFree() {}
    // After a scene load has replaced the active scene.
    virtual void sceneLoaded() {}
};

}  // namespace rt
