#pragma once

// The answer to a tap on something that cannot be used yet (a greyed mould, a door before
// the oven has come, a button still waking up, a tray still sliding in): a small "not this
// one" shake and a soft low boop, so no tap goes unanswered. Under the input lock nothing
// answers, as nothing else does then.

#include "platform/core/math.h"

namespace rt {
class Component;
class GameObject;
}  // namespace rt

namespace game {

inline constexpr const char* kNotYetSound = "Not Yet";

// Shakes the object (through its press effect, when it has one that is on) and plays the
// boop, unless the input lock is set.
void answerNotYet(rt::GameObject& object);
// Whether a press at `world` reaches what the child sees of the component's object: its
// sprite or UI image shows (not faded out), and the point lies in the camera's view, the
// only place such things are drawn.
bool seenAt(const rt::Component& component, rt::Vec2 world);

}  // namespace game
