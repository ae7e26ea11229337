#pragma once

#include "dragdrop/drop_target.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {
class GameObject;
}

namespace game {

class Drag_Icing;
class IcingDonutManager;
class IcingManager;
struct IcingVariant;

// The icing drop target of both icing scenes. Rubbing a cream cone over the cake or donut
// spreads the cream: on every physics step of a lasting contact in which the cone's pivot
// lies over the icing sprite that the controller selected (M) and has moved since the
// last step, M's alpha rises a little. Once M is opaque, the next such step completes the
// icing: the cone flies off, a burst marks it, M becomes part of the product and the
// flower panel comes in with its flower button made usable. Every target that the cone
// touches works on the same M, so each overlapping target adds its own increment.
class CollisionIcing final : public DropTarget {
  public:
    rt::Vec3 collisionPos{};  // the cone's position as this target last recorded it

    void onTriggerEnter(rt::Collider2D& other) override;
    void onTriggerStay(rt::Collider2D& other) override;
    bool reactsWhileHeldOver() const override { return true; }

  protected:
    void findControllers() override;

  private:
    void coneColl(Drag_Icing& cone, rt::Collider2D& other);
    void donutConeColl(Drag_Icing& cone, rt::Collider2D& other);
    // One qualifying step over M: the next increment, or the completion once M is opaque.
    // False when the cone has not moved since the last recorded step.
    bool spread(rt::GameObject& selected, rt::Vec3 pivot, const IcingVariant& variant,
                Drag_Icing& cone, rt::Collider2D& other);
    void completion(const IcingVariant& variant, Drag_Icing& cone, rt::Collider2D& other);
    void coneGone(const IcingVariant& variant);
    void hideIndicator(bool cake) const;

    // The selected sprite, looked up anew each time: the controller's current cream.
    rt::GameObject* selectedSprite(const IcingVariant& variant) const;
    rt::GameObject& product(const IcingVariant& variant) const;

    rt::Ref<IcingManager> mainScript;
    rt::Ref<IcingDonutManager> DonutIcing;
};

}  // namespace game
