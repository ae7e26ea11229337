#pragma once

#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/effects/animation_clip.h"

namespace rt {

class GameObject;

// A clip bound to the objects it animates: its tracks' targets resolved under
// one object, and the poses written from a clip time. Only the properties the
// clip animates are touched, so two clips on different properties of one
// object do not undo each other.
class ClipPose {
  public:
    // Resolves every track's target; a path that leads nowhere is logged as a
    // warning (naming `who`) and its track skipped.
    void bind(const AnimationClip& clip, GameObject& owner, std::string_view who);
    // Writes each track's value at `clipTime` into its target's pose.
    void apply(float clipTime) const;
    // Puts every animated property of the targets back to rest.
    void rest() const;
    // rest(), then forget the clip.
    void unbind();
    const AnimationClip* clip() const { return clip_; }
    // Room for `tracks` bound tracks, so a later bind allocates nothing.
    void reserve(size_t tracks) { bound_.reserve(tracks); }

  private:
    struct Bound {
        const ClipTrack* track;
        Ref<GameObject> target;
    };
    const AnimationClip* clip_ = nullptr;
    std::vector<Bound> bound_;  // capacity kept across binds
};

}  // namespace rt
