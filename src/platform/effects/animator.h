#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/effects/clip_pose.h"

namespace rt {

// The animation controller: plays its clip from the start whenever it is
// enabled on an active object, looping or holding the last frame as the clip
// says. It writes the objects' poses, never their transforms, so a tween of
// the same object still moves it; disabling it puts the poses back to rest.
class Animator final : public Component {
  public:
    ~Animator() override;

    std::string clip;  // name of assets/animations/<clip>.jsonc
    float speed = 1;   // clip seconds per second of scaled time

    // Seconds since the animator was enabled, times speed.
    float elapsed() const { return elapsed_; }
    bool isRunning() const { return registered_; }
    // Changes the clip; a running animator starts the new one from its beginning.
    void setClip(std::string name);

    void advance(float seconds);
    // Loads the clip and sizes the pose, so that starting it during play allocates
    // nothing (the effects module calls it for every animator as a scene loads).
    void prepare();

    void onEnable() override;
    void onDisable() override;

  private:
    void begin();
    void end();

    ClipPose pose_;
    float elapsed_ = 0;
    bool registered_ = false;
};

// A clip played once, by code: play() starts it from the beginning, stop()
// ends it and puts the poses back to rest. At its end a "hold" clip stays on
// its last frame; any other goes back to rest.
class ClipAnimation final : public Component {
  public:
    ~ClipAnimation() override;

    std::string clip;
    float speed = 1;
    bool playOnAwake = false;  // plays whenever it becomes enabled and active

    void play();
    void stop();
    bool isPlaying() const { return registered_; }
    float elapsed() const { return elapsed_; }

    void advance(float seconds);
    // As Animator::prepare().
    void prepare();

    void onEnable() override;
    void onDisable() override;

  private:
    void unregister();

    ClipPose pose_;
    float elapsed_ = 0;
    bool registered_ = false;
};

}  // namespace rt
