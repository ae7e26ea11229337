#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace rt {
class ParticleEffect;
}

namespace game {

// The parcel delivery scene of either product (7 and 13): the parcel of the chosen recipe
// slides in, then the row of coins, whose colliders come on when it has arrived; the coin
// target (CollisionFinalParcel) takes the coins and shows the next button after the third,
// which leads back to the product choice.
class FinalParcelManager final : public rt::Component {
  public:
    std::vector<rt::Ref<rt::GameObject>> finalBags;  // the parcels, by recipe index
    rt::Ref<rt::GameObject> coins;                   // the coins' parent; its children are coins
    rt::Ref<rt::GameObject> indicator;               // shown while a coin is held
    rt::Ref<rt::GameObject> next;
    rt::Ref<rt::GameObject> setBtn;
    rt::Ref<rt::ParticleEffect> hit1;  // played at the third coin

    void start() override;

    void Next();

  private:
    void parcelArrives(rt::GameObject& parcel);
    void coinsArrive();
};

}  // namespace game
