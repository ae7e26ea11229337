/*
 * Plays keyframe clips on an object's poses, either for as long as a component stays enabled or
 * once per request. Both components look their clip up in the Effects module's library, bind it
 * through a ClipPose, write the pose at time zero and join the module's running list, which then
 * drives advance(). registered_ records membership of that list; the list holds raw pointers, so a
 * component must leave it before it is destroyed.
 */
#include "platform/effects/animator.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/effects.h"

namespace rt {

RT_REGISTER(Animator, RT_FIELD(clip) RT_FIELD(speed));
RT_REGISTER(ClipAnimation,
            RT_FIELD(clip) RT_FIELD(speed) RT_FIELD(playOnAwake) RT_HANDLER(play) RT_HANDLER(stop));

namespace {

// The clip a component names, or null (logged) when it has none or it is bad.
const AnimationClip* resolve(Component& who, const std::string& name) {
    // An empty name is caught before the library can look for a file by it. This warning repeats
    // on each start, whereas find() logs a bad clip once.
    if (name.empty()) {
        who.engine().log().warning(who.typeName() + " on \"" + who.gameObject().path() +
                                   "\" has no clip");
        return nullptr;
    }
    return who.engine().module<Effects>().clips().find(name);
}

// Loads the clip a component names (quietly: a bad one is reported when it plays) and
// makes room for its tracks.
void prepareClip(Component& who, const std::string& name, ClipPose& pose) {
    if (name.empty()) return;
    if (const AnimationClip* data = who.engine().module<Effects>().clips().find(name))
        pose.reserve(data->tracks.size());
}

}  // namespace

// ---------------------------------------------------------------------------
// Animator

void Animator::prepare() {
    prepareClip(*this, clip, pose_);
}

Animator::~Animator() {
    if (registered_)
        if (Effects* effects = engine().findModule<Effects>()) effects->remove(*this);
}

void Animator::begin() {
    const AnimationClip* data = resolve(*this, clip);
    if (!data) return;  // stays at rest
    pose_.bind(*data, gameObject(), "Animator");
    elapsed_ = 0;
    // Shows the first frame at once instead of waiting for the module's next pass.
    pose_.apply(0);
    engine().module<Effects>().add(*this);
    registered_ = true;
}

void Animator::end() {
    pose_.unbind();
    if (registered_) {
        if (Effects* effects = engine().findModule<Effects>()) effects->remove(*this);
        registered_ = false;
    }
}

// A running animator goes through end() first, because the new clip may not animate the same
// properties and would leave the old values in place. If the new clip cannot be resolved, the
// animator is left stopped and at rest.
void Animator::setClip(std::string name) {
    clip = std::move(name);
    if (!registered_) return;
    end();
    begin();
}

void Animator::advance(float seconds) {
    const AnimationClip* data = pose_.clip();
    if (!data) return;
    // elapsed_ is not wrapped here; timeAt() maps it into the clip. At speed 2, a step of 0.25 s
    // adds 0.5 s.
    elapsed_ += seconds * speed;
    pose_.apply(data->timeAt(elapsed_));
}

void Animator::onEnable() {
    begin();
}

void Animator::onDisable() {
    end();
}

// ---------------------------------------------------------------------------
// ClipAnimation

void ClipAnimation::prepare() {
    prepareClip(*this, clip, pose_);
}

ClipAnimation::~ClipAnimation() {
    unregister();
}

void ClipAnimation::unregister() {
    if (!registered_) return;
    if (Effects* effects = engine().findModule<Effects>()) effects->remove(*this);
    registered_ = false;
}

void ClipAnimation::play() {
    if (!isActiveAndEnabled()) {
        engine().log().warning("ClipAnimation on \"" + gameObject().path() +
                               "\": cannot play while disabled or inactive");
        return;
    }
    const AnimationClip* data = resolve(*this, clip);
    if (!data) return;
    // Replaying the bound clip skips the search for its targets; binding another one first rests
    // what the old one animated.
    if (pose_.clip() != data) pose_.bind(*data, gameObject(), "ClipAnimation");
    elapsed_ = 0;
    pose_.apply(0);
    if (!registered_) {
        engine().module<Effects>().add(*this);
        registered_ = true;
    }
}

void ClipAnimation::stop() {
    unregister();
    pose_.unbind();
    elapsed_ = 0;
}

void ClipAnimation::advance(float seconds) {
    const AnimationClip* data = pose_.clip();
    if (!data) return;
    elapsed_ += seconds * speed;
    // With length 1 and speed 2, steps of 0.3 s give 0.6, which is posed, then 1.2, which ends the
    // clip. Landing exactly on the length ends it too.
    if (elapsed_ < data->length) {
        pose_.apply(elapsed_);
        return;
    }
    // Played through once.
    unregister();
    // A held clip is posed at its length, not at the overshot time, and stays bound so that a
    // later stop() can still rest it.
    if (data->wrap == ClipWrap::Hold)
        pose_.apply(data->length);
    else
        pose_.unbind();
}

void ClipAnimation::onEnable() {
    if (playOnAwake) play();
}

void ClipAnimation::onDisable() {
    stop();
}

}  // namespace rt
