#pragma once

// The moment a delivery is paid, that the child can see: confetti and stars fall from the
// top edge over the whole window, the parcel hops, the customer cheers; and the treat the
// child made goes on the run's shelf.
//
// Plan: it watches the coin target. In the frame its count of coins reaches `coins`, the
// effects among its children play (looping), the parcel of `parcels` that is on the view
// plays its hop, the customer cheers, and the packed treat is delivered to the shelf. When
// the next button shows, the effects stop emitting and what is in the air falls on. The
// effects draw below the next button (their sorting orders are under its), so the moment
// never covers it. It adds only what is seen and heard: the station's steps are its own.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace rt {
class ParticleEffect;
}

namespace game {

class Customer;
class DropTarget;

class Celebration final : public rt::Component {
  public:
    rt::Ref<DropTarget> paidBy;  // the coin target
    int coins = 3;               // the coins that pay for a treat
    rt::Ref<rt::GameObject> next;
    std::vector<rt::Ref<rt::GameObject>> parcels;  // each with its hop clip
    rt::Ref<Customer> customer;                    // none: nobody cheers

    void start() override;
    void update() override;

    // From the paying coin until the next button shows.
    bool isOn() const { return on_; }
    const std::vector<rt::ParticleEffect*>& effects() const { return effects_; }

  private:
    void begin();

    std::vector<rt::ParticleEffect*> effects_;
    bool paid_ = false;
    bool on_ = false;
};

}  // namespace game
