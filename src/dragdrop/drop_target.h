#pragma once

#include "dragdrop/item_kinds.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/collider_2d.h"

namespace rt {
class ParticleEffect;
}

namespace game {

// What every station's drop target shares: the contract fields, and the first steps of its
// scene start and of a contact. A target is a trigger zone that takes an item of its own
// kind the moment the held item touches it; the station's class plays the reaction.
class DropTarget : public rt::Component {
  public:
    int requiredNoOfTask = 0;
    int completedTask = 0;
    ItemType itemType = ItemType::notDefine;  // the kind this target takes
    rt::Ref<rt::ParticleEffect> ShowerParticles;

    // The camera rule, the own box made a trigger, then the station's controllers.
    void start() override;
    // Whether the target works while an item is moved about over it (rubbing), rather
    // than taking it at the first touch.
    virtual bool reactsWhileHeldOver() const { return false; }

  protected:
    DropTarget() = default;
    virtual void findControllers() = 0;

    // The "drag script " line that targets write for every contact, before any test.
    void logContact(const rt::Collider2D& other) const;
    // The other object's item of the station's variant when it is of this target's kind;
    // null for another kind or an object without one (an item already taken, say).
    template <class Variant>
    Variant* itemOfMyKind(const rt::Collider2D& other) const {
        auto* item = other.gameObject().getComponent<Variant>();
        return item && item->itemType == itemType ? item : nullptr;
    }
};

}  // namespace game
