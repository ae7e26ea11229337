/*
 * Runs a one-time celebration by polling. start() gathers the particle effects of the direct
 * children, update() compares the target's count with the price, and begin() sets everything off.
 * From then on_ stays true until the next button is active, which stops the effects.
 */
#include "stations/delivery/celebration.h"

#include <cmath>

#include "customer/customer.h"
#include "dragdrop/drop_target.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"
#include "stations/packing/packed_gift.h"
#include "treats/treat_shelf.h"

namespace game {

// clang-format off
RT_REGISTER(Celebration,
    RT_FIELD(paidBy) RT_FIELD(coins) RT_FIELD(next) RT_FIELD(parcels) RT_FIELD(customer)
    RT_NEED(paidBy) RT_NEED(next) RT_NEED(parcels));
// clang-format on

namespace {
// The view of every shape: a parcel waiting beyond it (another recipe's) does not hop.
constexpr float kViewHalfWidth = 8.85f;
}  // namespace

void Celebration::start() {
    for (int i = 0; i < gameObject().childCount(); ++i)
        for (const auto& c : gameObject().child(i)->components())
            if (auto* effect = dynamic_cast<rt::ParticleEffect*>(c.get()))
                effects_.push_back(effect);
}

void Celebration::update() {
    // paid_ is a latch: without it, a count still at the price would deliver the treat again on
    // the next frame.
    if (!paid_ && paidBy->completedTask >= coins) begin();
    if (on_ && next->activeInHierarchy()) {
        on_ = false;
        for (rt::ParticleEffect* effect : effects_) effect->stop();
    }
}

void Celebration::begin() {
    paid_ = true;
    on_ = true;
    for (rt::ParticleEffect* effect : effects_) effect->play();
    // The distance counts from x 0 to either side: a parcel at 6.19 hops, one at -12 does not.
    for (const auto& parcel : parcels)
        if (std::abs(parcel->transform().position().x) <= kViewHalfWidth)
            if (auto* hop = parcel->getComponent<rt::ClipAnimation>()) hop->play();
    if (customer) customer->cheer();
    TreatShelf::deliver(PackedGift::treat);
}

}  // namespace game
