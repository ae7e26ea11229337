#pragma once

#include <vector>

#include "platform/core/module.h"
#include "platform/effects/clip_library.h"

namespace rt {

class Animator;
class ClipAnimation;
class Engine;
class ParticleEffect;

// Step 8 of the frame: advances animators, clip animations and particle
// effects on scaled time, in that order (so particles born this frame start
// from the pose of this frame). Also owns the clip library.
class Effects final : public Module {
  public:
    explicit Effects(Engine& engine);

    ClipLibrary& clips() { return clips_; }

    void advanceAnimation(float seconds) override;
    // Loads every clip the new scene's animators and clip animations name, makes every
    // particle pool and sizes the running lists, so that nothing starting during play
    // reads a file or allocates.
    void sceneLoaded() override;

    // Kept by the components themselves while they run.
    void add(Animator& animator);
    void remove(Animator& animator);
    void add(ClipAnimation& animation);
    void remove(ClipAnimation& animation);
    void add(ParticleEffect& effect);
    void remove(ParticleEffect& effect);

    size_t runningCount() const {
        return animators_.size() + clipAnimations_.size() + particles_.size();
    }

  private:
    template <class T>
    static void add(std::vector<T*>& list, T* item);
    template <class T>
    void remove(std::vector<T*>& list, T* item);

    Engine& engine_;
    ClipLibrary clips_;
    std::vector<Animator*> animators_;
    std::vector<ClipAnimation*> clipAnimations_;
    std::vector<ParticleEffect*> particles_;
    bool advancing_ = false;
};

}  // namespace rt
