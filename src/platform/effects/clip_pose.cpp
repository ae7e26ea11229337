/*
 * Connects a clip's tracks to live objects and writes their values into those objects' poses.
 * Binding resolves each path once, and apply() then evaluates the stored tracks at a clip time.
 * The bindings point into the clip, so it must outlive them; targets are held by Ref and skipped
 * once they are gone.
 */
#include "platform/effects/clip_pose.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace rt {

namespace {

// Walks one name per round: "body/arm" looks for "body" under the owner, then "arm" under that. An
// empty path gives the owner itself, and a missing step gives null. Among siblings of the same
// name, the first one not destroyed wins.
GameObject* childByPath(GameObject& owner, std::string_view path) {
    GameObject* at = &owner;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        GameObject* next = nullptr;
        for (int i = 0; i < at->childCount() && !next; ++i)
            if (at->child(i)->name() == name && !at->child(i)->isDestroyed()) next = at->child(i);
        at = next;
    }
    return at;
}

// Values replace the pose's property instead of adding to it, so when two tracks share a target
// and property, the later one wins.
void write(Pose& pose, ClipProperty property, Vec3 v) {
    switch (property) {
        case ClipProperty::Position:
            pose.position = v;
            break;
        case ClipProperty::Rotation:
            pose.rotation = v.x;
            break;
        case ClipProperty::Scale:
            pose.scale = {v.x, v.y};
            break;
        case ClipProperty::Alpha:
            pose.alpha = v.x;
            break;
    }
}

// A default-constructed Pose defines rest, so its defaults are the only place those values live.
void writeRest(Pose& pose, ClipProperty property) {
    const Pose rest;
    switch (property) {
        case ClipProperty::Position:
            pose.position = rest.position;
            break;
        case ClipProperty::Rotation:
            pose.rotation = rest.rotation;
            break;
        case ClipProperty::Scale:
            pose.scale = rest.scale;
            break;
        case ClipProperty::Alpha:
            pose.alpha = rest.alpha;
            break;
    }
}

}  // namespace

void ClipPose::bind(const AnimationClip& clip, GameObject& owner, std::string_view who) {
    // The old targets must be rested before their bindings are replaced, or they would keep their
    // last animated values.
    unbind();
    clip_ = &clip;
    for (const ClipTrack& track : clip.tracks) {
        GameObject* target = childByPath(owner, track.target);
        if (!target) {
            owner.engine().log().warning(std::string(who) + " on \"" + owner.path() +
                                         "\": clip \"" + clip.name + "\" animates \"" +
                                         track.target + "\", which is not a child of it");
            continue;
        }
        bound_.push_back({&track, Ref<GameObject>(*target)});
    }
}

void ClipPose::apply(float clipTime) const {
    for (const Bound& b : bound_)
        if (GameObject* target = b.target.get())
            write(target->transform().pose(), b.track->property, b.track->evaluate(clipTime));
}

void ClipPose::rest() const {
    for (const Bound& b : bound_)
        if (GameObject* target = b.target.get())
            writeRest(target->transform().pose(), b.track->property);
}

// rest() needs the bindings, so it runs before they are cleared. With nothing bound this changes
// no pose, which makes repeated calls harmless.
void ClipPose::unbind() {
    rest();
    bound_.clear();
    clip_ = nullptr;
}

}  // namespace rt
