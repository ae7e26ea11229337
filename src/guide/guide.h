#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/touch_point.h"
#include "platform/render/ui.h"

namespace rt {
class Canvas;
class Collider2D;
class Engine;
class GameObject;
class Sprite;
}  // namespace rt

namespace game {

// Something a child could do right now, as the scene's state says: tap a sprite that is a
// tap button, click a UI button, drag an item onto a target that takes its kind, or rub an
// item about over a target that works while the item moves over it (the icing cones).
struct GuideAction {
    enum class Kind { Tap, Click, Drag, Rub };

    // Higher comes first. A child playing wants the station's next step, never the menus
    // around it: those only come up when nothing else is possible.
    enum Priority : int {
        kAvoid = 1,    // settings, home, rate, privacy, exit, parental gate, sound switches
        kWayOut = 10,  // closing a prompt or panel that stands in the way of play
        kStep = 50,    // the station's own taps and drags, the choices
        kNext = 100,   // the next button: the station is done
    };

    Kind kind = Kind::Tap;
    rt::Ref<rt::GameObject> object;
    rt::Ref<rt::GameObject> onto;  // drags and rubs only
    int priority = kStep;
    std::string handler;  // the message a tap or click sends (empty for drags)
    int argument = 0;
    bool hasArgument = false;

    // "tap Grid/EggsButton", "drag EggTray/Eggs/Egg1 onto EggTarget", "rub ConePink over
    // IcingRound/Pink", ...
    std::string describe() const;
    // The same into `out`, reusing its room.
    void describeInto(std::string& out) const;
};

// What findActions() works in, kept by a caller that asks often (the idle hint) so that
// asking allocates nothing once the buffers have grown to the scene's size.
struct GuideBuffers {
    std::vector<GuideAction> actions;  // [0, count) are the answer; the rest keep their room
    size_t count = 0;
    std::vector<rt::Canvas*> canvases;
    // Gathered in the one walk of the scene that each ask makes, in walk order.
    std::vector<rt::GameObject*> candidates;  // active objects with a button, a tap or an item
    struct Pickable {
        const rt::GameObject* object;
        const rt::Collider2D* collider;
        const rt::Sprite* sprite;  // its order is read at each ask: it may change any time
    };
    std::vector<Pickable> pickables;       // enabled colliders, for what a press would pick
    std::vector<rt::GameObject*> targets;  // active drop targets with an enabled collider
    // The three lists above are kept while the engine's tree and enabled counts stay as
    // they were when they were gathered (the autoplay asks at every frame it waits).
    const rt::Engine* gatheredFrom = nullptr;
    std::uint64_t gatheredAtTree = 0;
    std::uint64_t gatheredAtEnabled = 0;
    // Where a press would land on the canvases, for every point one ask tests.
    rt::UIHitTester ui;
    // What the walk makes of each registered component type, by its tag's index (0: not
    // asked yet): a type is what it is for the whole run.
    std::vector<unsigned char> roles;

    // Room for a scene of the engine's size (and half as much again for what it makes
    // later), so that asking allocates nothing.
    void reserveFor(rt::Engine& engine);
};

// Every action possible now, best first (ties keep scene order). Taps and drags are left
// out while the input lock is set, since they would do nothing; UI buttons still count (a
// prompt's buttons work under the lock). An action is only listed when a finger at its
// point would really reach it: not behind a raycast-blocking image or another collider.
std::vector<GuideAction> findActions(rt::Engine& engine);
std::span<const GuideAction> findActions(rt::Engine& engine, GuideBuffers& buffers);

// The path of an object from its scene root ("Grid/EggsButton").
std::string objectPath(const rt::GameObject& object);

}  // namespace game
