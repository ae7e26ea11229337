#pragma once

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "dragdrop/item_kinds.h"
#include "platform/core/engine.h"

namespace game {

// One step of a kind reaction, run on the item when it is grabbed or let go.
struct KindStep {
    enum class Does {
        showIndicator,
        hideIndicator,
        animatorOn,
        animatorOff,
        mainObjColliderOn,
        mainObjColliderOff,
        scaleTo,
    };
    Does does;
    float scale = 1;    // scaleTo only
    float seconds = 0;  // scaleTo only
};

// The steps by name, so that a station's table reads like its rules.
inline constexpr KindStep showIndicator{KindStep::Does::showIndicator};
inline constexpr KindStep hideIndicator{KindStep::Does::hideIndicator};
inline constexpr KindStep animatorOn{KindStep::Does::animatorOn};
inline constexpr KindStep animatorOff{KindStep::Does::animatorOff};
inline constexpr KindStep mainObjColliderOn{KindStep::Does::mainObjColliderOn};
inline constexpr KindStep mainObjColliderOff{KindStep::Does::mainObjColliderOff};
inline constexpr KindStep scaleTo(float scale, float seconds) {
    return {KindStep::Does::scaleTo, scale, seconds};
}

// Whether a row runs only while the item's `myMainObj` is set.
enum class MainObj { needed, notNeeded };
// Whether the item's clip animation plays after the release steps.
enum class ReleaseClip { thenClipAnimation, noClipAnimation };

// What an item of one kind does when grabbed and when let go. `controller` is the
// variant's controller slot whose `indicator` the row shows and hides.
struct KindRow {
    ItemType kind = ItemType::notDefine;
    MainObj mainObj = MainObj::needed;
    std::vector<KindStep> press;
    std::vector<KindStep> release;
    ReleaseClip clip = ReleaseClip::thenClipAnimation;
    int controller = 0;
};

// How a variant's items reach a station controller: found in the scene when the item
// starts, and asked for the hint it shows while an item is held.
struct ControllerLink {
    rt::Component* (*find)(const rt::Engine&) = nullptr;
    rt::GameObject* (*indicator)(rt::Component&) = nullptr;
};

// The link to a controller class with an `indicator` object field.
template <class Controller>
ControllerLink linkTo() {
    return {[](const rt::Engine& engine) -> rt::Component* {
                return engine.findObjectOfType<Controller>();
            },
            [](rt::Component& controller) -> rt::GameObject* {
                return static_cast<Controller&>(controller).indicator.get();
            }};
}

// The kind reactions of one draggable variant. The kit knows none: each station adds the
// rows of its kinds and the links to its controllers (see StationKinds), so a new station
// never touches the core.
class KindReactions {
  public:
    static constexpr int kMaxControllers = 2;

    explicit KindReactions(int controllerSlots) : slots_(controllerSlots) {}

    void link(int slot, ControllerLink link);
    // A second row for a kind replaces the first.
    void add(KindRow row);

    int controllerSlots() const { return slots_; }
    const ControllerLink& linkOf(int slot) const { return links_.at(slot); }
    // The row of a kind, or null: such kinds do nothing on press and play the clip on release.
    const KindRow* rowOf(ItemType kind) const;

  private:
    int slots_;
    std::array<ControllerLink, kMaxControllers> links_{};
    std::vector<KindRow> rows_;
};

// A station's contribution to a variant, made once at static initialisation next to the
// station's controller:
//   const StationKinds mixingKinds{Drag_Mixing::reactionTable(),
//                                  {{Drag_Mixing::mainScript, linkTo<MixingManager>()}},
//                                  {{ItemType::butter, MainObj::notNeeded, ...}}};
class StationKinds {
  public:
    StationKinds(KindReactions& variant,
                 std::initializer_list<std::pair<int, ControllerLink>> controllers,
                 std::initializer_list<KindRow> rows);
};

}  // namespace game
