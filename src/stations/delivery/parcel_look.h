#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

// Dresses a parcel of the delivery scene as the gift the child packed (PackedGift): the
// same box, lid and ribbon. A part that was not packed (the scene opened on its own, or
// no ribbon tied) keeps the look the scene gives it, the recipe's colours.
class ParcelLook final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> box;  // carries the box's sprite
    rt::Ref<rt::GameObject> lid;
    rt::Ref<rt::GameObject> ribbon;

    void start() override;
};

}  // namespace game
