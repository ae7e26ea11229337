// The customer on the real scenes: out of sight until it peeks in, its eyes on what moves
// (the parcel sliding in, the coin the child drags), its cheer at the third coin and its wave
// as the next button comes, its delight at the finished treat, a poke answered, the animals
// taking turns, and never in the way of what the child must reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "customer/customer.h"
#include "game/delivery/delivery_test_support.h"
#include "platform/effects/animator.h"
#include "platform/physics/shape_2d.h"
#include "platform/render/sprite.h"
#include "shell/setting_handler.h"
#include "shell/wiggle.h"

namespace game::testing_delivery {
namespace {

// The part that moves: it carries the Customer and Wiggle components and the collider, while its
// parent "Customer" marks the counter's edge.
constexpr const char* kFigure = "Customer/Figure";

// Once the customer is in, its collider lies on the view and over no other collider.
void expectClearOfEverything(rt::TestHost& host) {
    const auto* mine = host.object(kFigure).getComponent<rt::Collider2D>();
    ASSERT_TRUE(mine && mine->enabled());
    const rt::WorldShape2D box = mine->worldShape();
    EXPECT_GE(box.min.x, -8.85f);
    EXPECT_LE(box.max.x, 8.85f);
    EXPECT_GE(box.min.y, -5.0f);
    EXPECT_LE(box.max.y, 5.0f);
    host.engine().forEachObject([&](rt::GameObject& object) {
        const auto* other = object.getComponent<rt::Collider2D>();
        // The customer's own collider must be skipped, as it would overlap itself; colliders that
        // are switched off or on inactive objects cannot get in a child's way.
        if (!other || other == mine || !other->isActiveAndEnabled()) return;
        EXPECT_FALSE(rt::overlaps(box, other->worldShape())) << "over " << object.path();
    });
}

class CustomerInDelivery : public DeliveryScene {
  protected:
    Customer& customer() const { return host.component<Customer>(kFigure); }
    // Walks the body's components because it can hold several clip animations. A clip that is not
    // there fails the test, so a misspelt name cannot pass as "not playing" in an EXPECT_FALSE.
    bool clipPlaying(const char* clip) const {
        for (const auto& c : host.object("Customer/Figure/Body").components())
            if (auto* anim = dynamic_cast<rt::ClipAnimation*>(c.get()); anim && anim->clip == clip)
                return anim->isPlaying();
        ADD_FAILURE() << "no clip " << clip;
        return false;
    }
    // The body's image name tells which animal this is.
    std::string animal() const {
        return host.object("Customer/Figure/Body").getComponent<rt::Sprite>()->image;
    }
};

TEST_F(CustomerInDelivery, WaitsOutOfSightThenPeeksInAndOnlyThenTakesAPoke) {
    open(0, kCakeDelivery);
    host.advanceFrames(1);
    const rt::Vec3 counter = host.object("Customer").transform().position();
    // The figure's position plus 3.4 stands for the tip of the ears, and the position of
    // "Customer" for the counter's edge.
    EXPECT_LT(host.object(kFigure).transform().position().y + 3.4f, counter.y)
        << "ears and all below the counter's edge";
    // With no collider the hidden figure cannot be poked.
    EXPECT_FALSE(colliderOn(kFigure));
    EXPECT_FALSE(customer().isIn());
    host.advance(1.2);
    EXPECT_TRUE(customer().isIn());
    EXPECT_TRUE(colliderOn(kFigure));
    // Its feet 0.45 below the counter's edge, in the units of the customer as the scene sizes it.
    const float size = host.object("Customer").transform().localScale().y;
    expectNear(host.object(kFigure).transform().position(),
               counter + rt::Vec3{0, -0.45f * size, 0});
    host.advance(kOpening);  // the coins are in and can be taken
    expectClearOfEverything(host);
}

TEST_F(CustomerInDelivery, LooksAtTheParcelAsItSlidesInAndFollowsTheCoinTheChildDrags) {
    open(0, kCakeDelivery);
    host.advance(0.5);  // the parcel is on its way in from the right
    EXPECT_GT(customer().look().x, 0.6f);
    EXPECT_EQ(customer().face(), Customer::Face::Wow);

    host.advance(kOpening);
    host.press("Coins/Coin1");
    // The coin held far down on the left, then up on the right of the customer.
    const rt::Vec3 eyes = host.object("Customer/Figure/Body/EyeL").transform().position();
    // Two places on opposite sides, so a fixed gaze cannot satisfy both. The second is 3 right of
    // and 3 above the eye, which makes the expected angle atan2(3, 3), or 45 degrees.
    for (const rt::Vec3 at : {rt::Vec3{-6, -4, 0}, rt::Vec3{eyes.x + 3, eyes.y + 3, 0}}) {
        host.moveTo(host.worldToScreen(at));
        // Gives the eyes time to turn while the coin is held still.
        host.advance(0.6);
        const rt::Vec2 look = customer().look();
        // Compares directions only, within 0.25 radians, about 14 degrees.
        EXPECT_LT(std::abs(std::atan2(look.y, look.x) - std::atan2(at.y - eyes.y, at.x - eyes.x)),
                  0.25f)
            << "looks towards " << at.x << "," << at.y;
        // The angle says nothing about how far the eyes have turned, so the length is checked as
        // well.
        EXPECT_GT(std::hypot(look.x, look.y), 0.8f);
    }
    host.release();
}

TEST_F(CustomerInDelivery, CheersAtTheThirdCoinAndWavesAsTheNextButtonComes) {
    open(1, kDonutDelivery);
    host.advance(kOpening);
    pay("Coins/Coin1");
    pay("Coins/Coin2");
    host.advance(0.5);
    // Two coins are not enough: no clip, no sound and no change of turn yet.
    EXPECT_FALSE(clipPlaying("customer/cheer"));
    EXPECT_EQ(timesPlayed("cheer"), 0);
    EXPECT_EQ(Customer::turn, 0);

    pay("Coins/Coin3");
    EXPECT_TRUE(clipPlaying("customer/cheer"));
    EXPECT_EQ(customer().face(), Customer::Face::Joy);
    EXPECT_EQ(timesPlayed("cheer"), 1);
    // The turn moves on at the third coin, but the body's image is not swapped in the running
    // scene.
    EXPECT_EQ(Customer::turn, 1) << "the next loop is the next customer's";
    EXPECT_EQ(animal(), "customer/bear_body") << "this one stays till it leaves";

    ASSERT_TRUE(host.advanceUntil([&] { return host.object("Next").activeSelf(); }, 1.5));
    ASSERT_TRUE(host.advanceUntil([&] { return clipPlaying("customer/wave"); }, 0.5))
        << "it waves as the next button comes, once its cheer is done";
    EXPECT_EQ(customer().face(), Customer::Face::Grin);
    // Leaves time for a second cheer, which the count below would catch.
    host.advance(3);
    EXPECT_EQ(timesPlayed("cheer"), 1);
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(CustomerInDelivery, TheAnimalsTakeTurnsLoopByLoop) {
    // Three animals and four entries: the last shows that the turn wraps back to the bear.
    const char* animals[] = {"customer/bear_body", "customer/bunny_body", "customer/kitty_body",
                             "customer/bear_body"};
    for (const char* expected : animals) {
        open(0, kCakeDelivery);
        // The image is read after the scene has run one frame.
        host.advanceFrames(1);
        EXPECT_EQ(animal(), expected);
        // Swaps the four letters of "body" for "arm", so "customer/bear_body" becomes
        // "customer/bear_arm" and the limbs must match the animal.
        EXPECT_EQ(host.object("Customer/Figure/Body/ArmL").getComponent<rt::Sprite>()->image,
                  std::string(expected).replace(std::string(expected).find("body"), 4, "arm"));
        host.advance(kOpening);
        // Paying all three coins hands the turn on; without it the next round would show the same
        // animal.
        for (const char* coin : {"Coins/Coin1", "Coins/Coin2", "Coins/Coin3"}) pay(coin);
    }
}

TEST_F(CustomerInDelivery, BreathesAndBlinksWhileItWaits) {
    open(0, kCakeDelivery);
    host.advance(1);
    const auto& body = host.object("Customer/Figure/Body").transform();
    const auto& eye = host.object("Customer/Figure/Body/EyeR").transform();
    // Starting values that real scales replace: the tallest begins below them, the shortest above,
    // and the eye at fully open.
    float tallest = 0, shortest = 2, narrowestEye = 1;
    // Five seconds at 60 frames a second, sampled on each frame so that a short blink is not
    // missed between samples.
    for (int frame = 0; frame < 5 * 60; ++frame) {
        host.advanceFrames(1);
        tallest = std::max(tallest, body.pose().scale.y);
        shortest = std::min(shortest, body.pose().scale.y);
        narrowestEye = std::min(narrowestEye, eye.pose().scale.y);
    }
    EXPECT_GT(tallest - shortest, 0.02f) << "breathes";
    EXPECT_LT(narrowestEye, 0.3f) << "blinks";
}

TEST_F(CustomerInDelivery, APokeWigglesItAndMakesItBeamButNotUnderTheLock) {
    open(0, kCakeDelivery);
    host.advance(1.2);
    auto& wiggle = host.component<Wiggle>(kFigure);
    // The lock comes first, while the customer is already in, so only the lock can be what stops
    // this poke.
    SettingHandler::isDrag = true;
    host.tap(kFigure);
    host.advanceFrames(1);
    EXPECT_FALSE(wiggle.isWiggling());
    EXPECT_NE(customer().face(), Customer::Face::Joy);
    SettingHandler::isDrag = false;

    // Counted from here, so that only the sound of the next poke matters.
    const int pokes = timesPlayed("poke");
    host.tap(kFigure);
    host.advanceFrames(1);
    EXPECT_TRUE(wiggle.isWiggling());
    EXPECT_EQ(timesPlayed("poke"), pokes + 1);
    EXPECT_EQ(customer().face(), Customer::Face::Joy);
    host.advance(1);
    // The beam is an answer to the poke and has passed within about a second.
    EXPECT_NE(customer().face(), Customer::Face::Joy);
    // Coins raise completedTask; a poke must not count towards the payment.
    EXPECT_EQ(target().completedTask, 0) << "a poke is no coin";
}

// --- The other scenes ------------------------------------------------------------------------

struct Visit {
    const char* name;
    int scene;
    int product;
    bool comesAtTheEnd;  // the icing scenes: once the next button shows
};

// Needs its own accessor because CustomerInDelivery carries no parameter and is not its base.
class CustomerVisits : public DeliveryScene, public testing::WithParamInterface<Visit> {
  protected:
    Customer& customer() const { return host.component<Customer>(kFigure); }
};

TEST_P(CustomerVisits, PeeksInToLookAtTheTreatWithDelightClearOfEverything) {
    const Visit& v = GetParam();
    // open() takes the product first and then the scene, the reverse of their order in Visit.
    open(v.product, v.scene);
    if (v.comesAtTheEnd) {
        // Twice the 1.5 s allowed for the entrance below, so a customer that came without waiting
        // for the button would be in by now.
        host.advance(3);
        EXPECT_FALSE(customer().isIn()) << "not before the treat is done";
        host.object("Next").setActive(true);  // as the station does at its end
        host.advance(0.4);
    }
    ASSERT_TRUE(host.advanceUntil([&] { return customer().isIn(); }, 1.5));
    EXPECT_EQ(customer().face(), Customer::Face::Joy) << "its delight";
    // The delight is brief: two seconds later it has settled into a grin.
    host.advance(2);
    EXPECT_EQ(customer().face(), Customer::Face::Grin);
    // Only the length of the look is checked, not its direction.
    EXPECT_GT(std::hypot(customer().look().x, customer().look().y), 0.3f) << "looks at something";
    expectClearOfEverything(host);
    EXPECT_TRUE(host.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, CustomerVisits,
                         testing::Values(Visit{"CakeIcing", 5, 0, true},
                                         Visit{"DonutIcing", 11, 1, true},
                                         Visit{"ProductChoice", 8, 0, false}),
                         [](const testing::TestParamInfo<Visit>& p) {
                             // The name becomes the test's suffix, so it must be unique and free
                             // of spaces.
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace game::testing_delivery
