#pragma once

#include <array>
#include <vector>

#include "dragdrop/item_event.h"
#include "dragdrop/item_kinds.h"
#include "dragdrop/kind_reactions.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {
class Collider2D;
}

namespace game {

// Where the variants of the draggable item part ways: how it finds its rest position and
// how it goes home when let go.
struct DragRules {
    // Location starts as the item's local position (otherwise only the first grab sets it).
    bool locationAtStart = false;
    float glideSeconds = 0.5f;
    // Sorting orders come back the moment the finger lifts (even under the input lock);
    // otherwise when the glide home ends.
    bool restoreSortingOnRelease = true;
    // The collider is off while the item glides home, so it cannot be grabbed meanwhile.
    bool colliderOffWhileGliding = false;
    // The release kind reactions wait for the glide home, and are skipped without one.
    bool reactionsWhenGlideEnds = false;
};

// A sprite with a 2D collider that follows the finger at the offset where it was grabbed,
// is drawn above the scene while held and glides back to where it was first grabbed unless
// a drop target has taken it (the target removes this component) or its collider is off.
// Each station family has its variant (Drag_Mixing, ...): its rules and its kind reactions.
class DraggableItem : public rt::Component {
  public:
    static constexpr int kRaise = 50;  // how far a held item and its children rise
    // The feel of a grab: a held item grows a little and casts a shadow; the grab, and a
    // miss that sends it gliding home, each make a soft sound (names of the audio manager).
    static constexpr float kLiftScale = 1.08f;
    static constexpr const char* kGrabSound = "Grab";
    static constexpr const char* kMissSound = "Miss";

    rt::Ref<rt::GameObject> myMainObj;  // the kind reactions' switch (and, for eggs, a collider)
    rt::Ref<rt::GameObject> grid;
    rt::Ref<rt::GameObject> IndicatorAnim;
    ItemType itemType = ItemType::notDefine;
    ItemWorking itemWorking = ItemWorking::notDefine;
    int mySortingOrdder = 0;
    bool printPos = false;
    rt::Vec3 Location{};  // rest position in world space: the glide's goal

    // Raised after an accepted press, each accepted drag step, and an accepted release
    // (before the glide).
    ItemEvent ActionDownEvent;
    ItemEvent ActionMoveEvent;
    ItemEvent ActionUpEvent;

    // The controller found for a slot of the variant when the item started, or null.
    rt::Component* controller(int slot) const;

    void start() override;
    void update() override;
    void onPress() override;
    void onDrag() override;
    void onRelease() override;
    void onDisable() override;

  protected:
    DraggableItem() = default;
    virtual const DragRules& rules() const = 0;
    virtual const KindReactions& reactions() const = 0;

  private:
    rt::Vec3 fingerWorldPoint() const;
    void lift(bool up);
    void showInEdges(bool show);
    void raiseSorting();
    void restoreSorting();
    void glideHome(rt::Collider2D& collider);
    void pressReactions();
    void releaseReactions();
    void run(const KindStep& step, const KindRow& row);
    rt::GameObject* indicatorOf(const KindRow& row) const;

    rt::Vec3 offset{};
    bool stop = true;
    bool positionSet = false;
    std::vector<int> childSortingInd;
    // The press of this touch got past the input lock. A touch that the lock refused stays
    // refused until the finger lifts, even if the lock clears meanwhile: without a grab
    // there is no offset to follow and no rest position to glide to.
    bool grabbed_ = false;
    std::array<rt::Ref<rt::Component>, KindReactions::kMaxControllers> controllers_{};
};

}  // namespace game
