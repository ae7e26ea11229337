// The delivery's celebration on the real scenes: it starts with the third coin and lasts
// until the next button shows, falls from above the top edge across every window shape,
// hops the parcel handed over, never covers the next button, and puts the treat on the shelf.
#include <gtest/gtest.h>

#include <algorithm>

#include "choice/selection_manager.h"
#include "game/delivery/delivery_test_support.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/render_model.h"
#include "stations/delivery/celebration.h"
#include "stations/packing/packed_gift.h"
#include "treats/treat_shelf.h"

namespace game::testing_delivery {
namespace {

// Adds to the delivery scene the questions these tests ask of the celebration, and the payment up
// to the last coin, so that each test pays the third coin itself and sees what it sets off.
class CelebrationOfADelivery : public DeliveryScene {
  protected:
    Celebration& celebration() const { return host.component<Celebration>("Celebration"); }
    bool hops(int parcel) const {
        return host.component<rt::ClipAnimation>("Parcel" + std::to_string(parcel)).isPlaying();
    }
    // Tells whether any effect still gives off new pieces. Pieces already in the air do not count
    // here; isAlive() is asked about those.
    bool anyEmitting() const {
        const auto& fx = celebration().effects();
        return std::any_of(fx.begin(), fx.end(), [](auto* e) { return e->isPlaying(); });
    }
    // Waits out the opening before the first coin and leaves the delivery one coin short.
    void payTwo() {
        host.advance(kOpening);
        pay("Coins/Coin1");
        pay("Coins/Coin2");
    }
};

TEST_F(CelebrationOfADelivery, StartsWithTheThirdCoinAndLastsUntilTheNextButtonShows) {
    // The choice and the packed treat are set before the scene opens, as they would come from the
    // earlier stations. Index 2 is why Parcel2 is the one expected to hop.
    SelectionManager::mainIndex = 2;
    PackedGift::treat.count = 1;
    PackedGift::treat.layers[0].image = "products/cake_lemon";
    open(0, kCakeDelivery);
    payTwo();
    // Gives a celebration wrongly started by the second coin time to show.
    host.advance(0.5);
    EXPECT_FALSE(celebration().isOn());
    EXPECT_FALSE(anyEmitting());
    EXPECT_EQ(TreatShelf::count(), 0);

    pay("Coins/Coin3");
    EXPECT_TRUE(celebration().isOn());
    ASSERT_EQ(celebration().effects().size(), 6u) << "five colours of confetti and the stars";
    for (auto* effect : celebration().effects()) EXPECT_TRUE(effect->isPlaying());
    EXPECT_TRUE(hops(2)) << "the parcel handed over";
    EXPECT_FALSE(hops(0)) << "not one waiting off the view";
    EXPECT_EQ(TreatShelf::count(), 1) << "the treat is delivered";
    EXPECT_EQ(TreatShelf::at(0).layers[0].image, "products/cake_lemon");

    // The celebration must still be on here, and the next button must show within another 0.5 s,
    // so its end is tied to the button and not to a length of its own.
    host.advance(0.85);
    EXPECT_TRUE(anyEmitting()) << "still falling while the next button is to come";
    ASSERT_TRUE(host.advanceUntil([&] { return host.object("Next").activeSelf(); }, 0.5));
    // The celebration gets one frame after the button shows to switch itself off.
    host.advanceFrames(1);
    EXPECT_FALSE(celebration().isOn());
    EXPECT_FALSE(anyEmitting());
    EXPECT_TRUE(std::any_of(celebration().effects().begin(), celebration().effects().end(),
                            [](auto* e) { return e->isAlive(); }))
        << "what is in the air falls on";
    EXPECT_EQ(TreatShelf::count(), 1) << "once per delivery";
}

// No treat is set up here, so payment alone must start the celebration while the shelf stays
// empty.
TEST_F(CelebrationOfADelivery, WithNothingPackedNothingGoesOnTheShelf) {
    open(1, kDonutDelivery);
    payTwo();
    pay("Coins/Coin3");
    EXPECT_TRUE(celebration().isOn());
    EXPECT_EQ(TreatShelf::count(), 0);
}

TEST_F(CelebrationOfADelivery, FallsFromAboveTheTopEdgeAcrossEveryWindowShape) {
    open(0, kCakeDelivery);
    payTwo();
    pay("Coins/Coin3");
    // One frame is enough for the first pieces to exist while they are still close to where they
    // were born.
    host.advanceFrames(1);
    // 4:3 shows 6.64 units up, 21:9 11.7 units to each side of the middle.
    const float base = host.object("Celebration").transform().position().y;
    // Particle positions are relative to the Celebration object, hence the base added to y. The
    // extents start at 0 and only widen, so with no particles at all the final checks fail.
    float left = 0, right = 0;
    for (auto* effect : celebration().effects()) {
        EXPECT_TRUE(effect->wholeWindow);
        for (const auto& p : effect->particles()) {
            EXPECT_GT(base + p.position.y, 5.0f) << "born above the view's top";
            left = std::min(left, p.position.x);
            right = std::max(right, p.position.x);
        }
    }
    // Later pieces widen the same extents, so the width is judged over both moments together.
    host.advance(0.8);
    for (auto* effect : celebration().effects())
        for (const auto& p : effect->particles()) {
            left = std::min(left, p.position.x);
            right = std::max(right, p.position.x);
        }
    EXPECT_LT(left, -11.7f);
    EXPECT_GT(right, 11.7f);
}

TEST_F(CelebrationOfADelivery, NeverCoversTheNextButton) {
    open(0, kCakeDelivery);
    payTwo();
    pay("Coins/Coin3");
    ASSERT_TRUE(host.advanceUntil([&] { return host.object("Next").activeSelf(); }, 1.5));
    // From the moment it shows until the last piece has fallen, every piece is drawn before
    // (under) the button.
    int checked = 0;
    // Samples every 20th frame: 240 / 20 gives 12 draw lists.
    for (int frame = 0; frame < 4 * 60; frame += 20) {
        const rt::DrawList& list = host.engine().module<rt::RenderModel>().build();
        const auto next = std::find_if(list.world.begin(), list.world.end(), [](const auto& q) {
            return q.image == "common/button_next";
        });
        // Without the button the search would end at the list's end, and the loop below would pass
        // with nothing checked.
        ASSERT_NE(next, list.world.end());
        // The list is in drawing order, so whatever comes after the button is painted over it.
        // Neither confetti nor stars may be found there.
        for (auto q = next; q != list.world.end(); ++q)
            EXPECT_TRUE(q->image != "bursts/confetti" && q->image != "bursts/star")
                << q->image << " over the next button";
        // Confetti drawn before the button is summed over all samples, so one piece can count
        // several times. The total shows that the test did not pass on an empty sky.
        checked += static_cast<int>(std::count_if(
            list.world.begin(), next, [](const auto& q) { return q.image == "bursts/confetti"; }));
        host.advanceFrames(20);
    }
    EXPECT_GT(checked, 100) << "the confetti was there to be checked";
}

}  // namespace
}  // namespace game::testing_delivery
