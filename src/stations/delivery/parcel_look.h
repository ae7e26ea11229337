#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

class TreatPicture;

// Dresses a parcel of the delivery scene as the gift the child packed (PackedGift): the
// same box, lid and ribbon, and on its tag the treat the child decorated. A part that was
// not packed (the scene opened on its own, or no ribbon tied) keeps the look the scene
// gives it, the recipe's colours and its stock picture.
class ParcelLook final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> box;  // carries the box's sprite
    rt::Ref<rt::GameObject> lid;
    rt::Ref<rt::GameObject> ribbon;
    rt::Ref<TreatPicture> treat;  // the picture on the tag; none: the tag keeps its picture

    void start() override;
};

}  // namespace game
