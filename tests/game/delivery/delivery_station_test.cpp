// The delivery stations on their real scenes: the parcel of the recipe and the coin row
// coming in, the coins taken on first touch, the end after the third coin (and again after
// every one more), the input lock, and the way back to the product choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "choice/donut_selection.h"
#include "choice/selection_manager.h"
#include "game/delivery/delivery_test_support.h"
#include "platform/core/engine.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/services/recording_analytics.h"
#include "shell/loading_scene.h"
#include "shell/setting_handler.h"
#include "stations/packing/packed_gift.h"

namespace game::testing_delivery {
namespace {

// An object without an Animator counts as off, so a false result does not prove that the component
// exists.
bool animatorOn(const rt::GameObject& object) {
    auto* animator = object.getComponent<rt::Animator>();
    return animator && animator->enabled();
}

// Keeps only events of kind Report, in their order, so tests can compare the whole list without
// other kinds of event getting in the way.
std::vector<rt::AnalyticsEvent> reports(const rt::TestHost& host) {
    std::vector<rt::AnalyticsEvent> out;
    for (const auto& e : host.analytics().events())
        if (e.kind == rt::AnalyticsEvent::Kind::Report) out.push_back(e);
    return out;
}

// Adds nothing to DeliveryScene; it gives the plain tests a suite name of their own.
class DeliveryStation : public DeliveryScene {};

// --- Opening --------------------------------------------------------------------------------

struct Opening {
    const char* name;
    int scene;
    // 0 is a cake and 1 a donut; the test also uses 2 as a product the station does not know.
    int product;
    int recipe;
    const char* label;  // empty: none
};

class DeliveryStation_Opening : public DeliveryScene,
                                public testing::WithParamInterface<Opening> {};

// Checks the opening in order: the report, the parcel, then the coin row, whose colliders stay off
// until it has arrived. A case without a label expects none of this and ends early.
TEST_P(DeliveryStation_Opening, TheRecipesParcelThenTheCoinsComeInAndOnlyThenCanBeTaken) {
    const Opening& o = GetParam();
    // The recipe goes into the choice that belongs to the product, and the other choice stays 0.
    // For Donut1 mainIndex is 0 and slectedDonut is 1, so Parcel1 coming in shows that the donut's
    // choice was read.
    SelectionManager::mainIndex = o.product == 0 ? o.recipe : 0;
    DonutSelection::slectedDonut = o.product == 1 ? o.recipe : 0;
    open(o.product, o.scene);
    EXPECT_FLOAT_EQ(rt::Camera::main(host.engine())->aspect(), 1.7708334f);
    const std::string parcel = "Parcel" + std::to_string(o.recipe);
    // For an unknown product nothing may start: even after 3 s the parcel and the coins are still
    // at their places off to the sides, and the coins cannot be touched.
    if (!*o.label) {
        host.advance(3);
        EXPECT_TRUE(reports(host).empty());
        expectNear(at("Parcel0"), {16, -1.87f, 0});
        expectNear(at("Coins"), {-13, 0, 0});
        EXPECT_FALSE(colliderOn("Coins/Coin1"));
        return;
    }
    EXPECT_EQ(reports(host),
              (std::vector<rt::AnalyticsEvent>{{rt::AnalyticsEvent::Kind::Report, "GamePlay",
                                                "GamePlayStartWithLevel", o.label}}));
    host.advanceFrames(2);
    EXPECT_EQ(timesPlayed("back_swipe"), 1);
    host.advance(1);
    expectNear(at(parcel), {6.19f, -1.87f, 0});
    // The parcels of the other recipes must not move; with recipe 2 those are Parcel0 and Parcel1.
    for (int i = 0; i < 3; ++i)
        if (i != o.recipe) expectNear(at("Parcel" + std::to_string(i)), {16, -1.87f, 0});
    EXPECT_EQ(timesPlayed("back_swipe"), 2) << "the coin row sets off";
    // The row takes about a second: at 0.9 s its coins are still locked, and 0.12 s later it
    // stands in place with all three colliders on.
    host.advance(0.9);
    EXPECT_FALSE(colliderOn("Coins/Coin1")) << "the row is still coming";
    host.advance(0.12);
    expectNear(at("Coins"), {-6.63f, 0, 0});
    for (const char* coin : {"Coins/Coin1", "Coins/Coin2", "Coins/Coin3"})
        EXPECT_TRUE(colliderOn(coin)) << coin;
    EXPECT_TRUE(host.errors().empty());
}

// Recipes 0 and 2 as cakes and 1 as a donut bring each of the three parcels in once. The unknown
// product is opened in the cake's scene.
INSTANTIATE_TEST_SUITE_P(
    Delivery, DeliveryStation_Opening,
    testing::Values(Opening{"Cake0", kCakeDelivery, 0, 0, "Final Parcel Delivery Scene of Cake "},
                    Opening{"Cake2", kCakeDelivery, 0, 2, "Final Parcel Delivery Scene of Cake "},
                    Opening{"Donut1", kDonutDelivery, 1, 1,
                            "Final Parcel Delivery Scene of Donut  "},
                    Opening{"UnknownProduct", kCakeDelivery, 2, 0, ""}),
    [](const testing::TestParamInfo<Opening>& p) { return std::string(p.param.name); });

// --- Coins ----------------------------------------------------------------------------------

TEST_F(DeliveryStation, ACoinIsTakenAtFirstTouchWithTheFingerStillDown) {
    open(0, kCakeDelivery);
    host.advance(kOpening);
    rt::GameObject& coin = host.object("Coins/Coin2");
    host.press("Coins/Coin2");
    EXPECT_TRUE(host.object("Indicator").activeSelf()) << "the hint while a coin is held";
    EXPECT_FALSE(animatorOn(coin));
    // Taken after the press, so the later check counts only the sound made by reaching the target.
    const int collisions = timesPlayed("collision");
    host.moveTo(host.screenPointOf("CoinTarget"));
    // Losing its Drag_FinalParcel is the sign that the target has taken the coin. This must happen
    // within 0.2 s, while the finger is still down.
    ASSERT_TRUE(
        host.advanceUntil([&] { return coin.getComponent<Drag_FinalParcel>() == nullptr; }, 0.2));
    EXPECT_EQ(timesPlayed("collision"), collisions + 1);
    EXPECT_EQ(target().completedTask, 1);
    // With the collider off, the coin cannot touch the target a second time and be counted twice.
    EXPECT_FALSE(coin.getComponent<rt::Collider2D>()->enabled());
    EXPECT_FALSE(animatorOn(coin));
    EXPECT_FALSE(host.object("Indicator").activeSelf());
    EXPECT_TRUE(host.log().contains("helo : Coin2", rt::LogLevel::Info));
    EXPECT_EQ(timesPlayed("task_complete"), 0);

    // The release falls in the middle of the coin's shrinking. Together with the next 0.55 s this
    // passes one second, after which the coin must be at its end point with scale 0 and not back
    // in the row.
    host.advance(0.5);
    host.release();  // no glide home: the coin is the target's now
    host.advance(0.55);
    expectNear(coin.transform().localPosition(), {5.76f, -2.04f, 0});
    EXPECT_FLOAT_EQ(coin.transform().localScale().x, 0);
    EXPECT_TRUE(coin.activeSelf()) << "it stays, too small to see";
    EXPECT_FALSE(host.object("Next").activeSelf());
}

TEST_F(DeliveryStation, ACoinLetGoElsewhereGlidesBackAndShinesAgain) {
    open(1, kDonutDelivery);
    host.advance(kOpening);
    const rt::Vec3 home = at("Coins/Coin1");
    // A point away from the target, so the coin is let go without having been taken.
    host.dragTo("Coins/Coin1", host.worldToScreen({3, 2, 0}), 0.2);
    host.release();
    EXPECT_TRUE(host.object("Indicator").activeSelf()) << "hidden only when the glide ends";
    // Covers the glide home; only after it may the animator be on again and the indicator hidden.
    host.advance(0.55);
    expectNear(at("Coins/Coin1"), home);
    EXPECT_TRUE(animatorOn(host.object("Coins/Coin1")));
    EXPECT_FALSE(host.object("Indicator").activeSelf());
    EXPECT_EQ(target().completedTask, 0);
}

// The coins are paid in the order 1, 3, 2, which shows that their number counts and not which coin
// comes last.
TEST_F(DeliveryStation, TheThirdCoinCheersAndTheNextButtonComesASecondLater) {
    open(0, kCakeDelivery);
    host.advance(kOpening);
    pay("Coins/Coin1");
    pay("Coins/Coin3");
    EXPECT_EQ(timesPlayed("task_complete"), 0);
    pay("Coins/Coin2");
    EXPECT_EQ(target().completedTask, 3);
    EXPECT_EQ(timesPlayed("task_complete"), 1);
    EXPECT_TRUE(host.component<rt::ParticleEffect>("hit1").isPlaying());
    // 0.9 s and then 0.15 s bracket the one second delay. Next and the settings button must change
    // places together, not at the third coin itself.
    host.advance(0.9);
    EXPECT_FALSE(host.object("Next").activeSelf());
    EXPECT_TRUE(host.object("SettingsPanel/setBtn").activeSelf());
    host.advance(0.15);
    EXPECT_TRUE(host.object("Next").activeSelf());
    EXPECT_FALSE(host.object("SettingsPanel/setBtn").activeSelf());
    EXPECT_TRUE(host.errors().empty());
}

// The scene has three coins; a fourth (as another scene might hold) ends the station again.
TEST_F(DeliveryStation, EveryCoinAfterTheThirdEndsTheStationAgain) {
    open(0, kCakeDelivery);
    host.advance(kOpening);
    rt::GameObject& coins = host.object("Coins");
    // Made as a child of Coins and in the same scene, so pay can reach it by path like the others.
    rt::GameObject& extra = host.engine().createObject("Coin4", coins.scene(), &coins);
    extra.transform().setLocalPosition({0, -3.6f, 0});
    extra.addComponent<rt::Sprite>().image = "delivery/coin";
    extra.addComponent<rt::CircleCollider2D>().radius = 0.95f;
    auto& item = extra.addComponent<Drag_FinalParcel>();
    item.myMainObj = host.object("CoinTarget").ref();
    // Both fields are needed for the target to accept the coin, as the test with the strangers
    // below shows.
    item.itemType = ItemType::coin;
    item.itemWorking = ItemWorking::coinColl;
    host.advanceFrames(1);

    for (const char* coin : {"Coins/Coin1", "Coins/Coin2", "Coins/Coin3"}) pay(coin);
    host.advance(1.1);
    ASSERT_TRUE(host.object("Next").activeSelf());
    // Something shows the settings button again; the fourth coin hides it once more.
    host.object("SettingsPanel/setBtn").setActive(true);
    // Next is hidden again as well; otherwise the final check would already be satisfied by the
    // first ending.
    host.object("Next").setActive(false);
    pay("Coins/Coin4");
    EXPECT_EQ(target().completedTask, 4);
    // One cheer for the third coin and one for the fourth.
    EXPECT_EQ(timesPlayed("task_complete"), 2);
    host.advance(1.1);
    EXPECT_TRUE(host.object("Next").activeSelf());
    EXPECT_FALSE(host.object("SettingsPanel/setBtn").activeSelf());
}

TEST_F(DeliveryStation, TwoCoinsNeverShowTheNextButton) {
    open(1, kDonutDelivery);
    host.advance(kOpening);
    pay("Coins/Coin1");
    pay("Coins/Coin2");
    // Far longer than the one second delay, so a delayed call started too early would have shown
    // the button by now.
    host.advance(5);
    EXPECT_FALSE(host.object("Next").activeSelf());
    EXPECT_EQ(timesPlayed("task_complete"), 0);
}

// Contacts that are not a paying coin: no draggable item, another kind, another purpose.
TEST_F(DeliveryStation, OnlyACoinMeantForTheTargetIsTaken) {
    open(0, kCakeDelivery);
    host.advance(kOpening);
    struct Stranger {
        const char* name;
        // When false, no Drag_FinalParcel is added and the two fields after it are not used.
        bool item;
        ItemType kind;
        ItemWorking working;
    };
    // Each stranger misses a single condition: Pebble has no item, Egg has the wrong type, and
    // Token is a coin with the wrong purpose.
    for (const Stranger& s : {Stranger{"Pebble", false, ItemType::coin, ItemWorking::coinColl},
                              Stranger{"Egg", true, ItemType::eggs, ItemWorking::coinColl},
                              Stranger{"Token", true, ItemType::coin, ItemWorking::catcherColl}}) {
        rt::GameObject& o = host.engine().createObject(s.name, *host.engine().activeScene());
        // Placed away from the target for a frame first, so the contact comes from the move onto
        // it.
        o.transform().setPosition({5, 3, 0});
        o.addComponent<rt::Sprite>().image = "delivery/coin";
        o.addComponent<rt::CircleCollider2D>().radius = 0.5f;
        if (s.item) {
            auto& item = o.addComponent<Drag_FinalParcel>();
            item.itemType = s.kind;
            item.itemWorking = s.working;
        }
        host.advanceFrames(1);
        o.transform().setPosition(at("CoinTarget"));
        // The lock test below has a real coin counted after the same three frames, so this wait is
        // enough for a contact to be noticed.
        host.advanceFrames(3);
        EXPECT_EQ(target().completedTask, 0) << s.name;
        // The target switches off the collider of a coin it takes, so an enabled collider shows
        // that the object was left alone.
        EXPECT_TRUE(o.getComponent<rt::Collider2D>()->enabled()) << s.name;
    }
    EXPECT_EQ(timesPlayed("collision"), 0);
}

// --- The lock and the way out -----------------------------------------------------------------

TEST_F(DeliveryStation, TheLockStopsNextButNotTheCoinTargetNorTheDelayedCall) {
    open(0, kCakeDelivery);
    host.advance(kOpening);
    pay("Coins/Coin1");
    pay("Coins/Coin2");
    // Set only after two coins have been paid in the usual way; the third is then put on the
    // target directly, without a drag.
    SettingHandler::isDrag = true;
    // A coin that reaches the target anyway (it was on its way when the lock came).
    host.object("Coins/Coin3").transform().setPosition(at("CoinTarget"));
    host.advanceFrames(3);
    EXPECT_EQ(target().completedTask, 3);
    host.advance(1.1);
    EXPECT_TRUE(host.object("Next").activeSelf()) << "the delayed call ran under the lock";

    const int clicks = timesPlayed("click");
    // Sent straight to the manager, so the handler itself has to respect the lock. Without the
    // lock, Next would play a click and set sceneInd to 8.
    host.engine().sendMessage(host.object("Manager"), "Next");
    host.advanceFrames(2);
    EXPECT_EQ(timesPlayed("click"), clicks);
    EXPECT_EQ(host.activeScene(), kCakeDelivery);
    EXPECT_EQ(LoadingScene::sceneInd, 0);
}

struct WayBack {
    int product;
    int scene;
    // Expected both as the label of the report and as text in the log.
    const char* label;
};

class DeliveryStation_Next : public DeliveryScene, public testing::WithParamInterface<WayBack> {};

TEST_P(DeliveryStation_Next, NextLeadsBackToTheProductChoice) {
    open(GetParam().product, GetParam().scene);
    host.advance(kOpening);
    for (const char* coin : {"Coins/Coin1", "Coins/Coin2", "Coins/Coin3"}) pay(coin);
    host.advance(1.1);
    // Drops the report of the opening, so the list compared below holds only what Next sends.
    host.analytics().clear();
    const int clicks = timesPlayed("click");
    host.tap("Next");
    EXPECT_EQ(timesPlayed("click"), clicks + 1);
    EXPECT_EQ(LoadingScene::sceneInd, 8);
    EXPECT_EQ(reports(host),
              (std::vector<rt::AnalyticsEvent>{{rt::AnalyticsEvent::Kind::Report, "GamePlay",
                                                "NextLevelClicked", GetParam().label}}));
    EXPECT_TRUE(host.log().contains(GetParam().label, rt::LogLevel::Info));
    // Scene 1 is active already, while sceneInd keeps 8 as the scene to go on to.
    EXPECT_EQ(host.activeScene(), 1);
}

INSTANTIATE_TEST_SUITE_P(Delivery, DeliveryStation_Next,
                         testing::Values(WayBack{0, kCakeDelivery, "After Finalize Cake "},
                                         WayBack{1, kDonutDelivery, "After Finalize Donut "}),
                         [](const testing::TestParamInfo<WayBack>& p) {
                             return p.param.product == 0 ? "Cake" : "Donut";
                         });

// --- The parcel is the gift that was packed ---------------------------------------------------

TEST_F(DeliveryStation, TheParcelWearsThePackedBoxLidAndRibbon) {
    // Set before the scene is opened, because the parcel is expected to wear these images as soon
    // as open returns.
    PackedGift::box = "packing/gift_box_lilac";
    PackedGift::lid = "packing/gift_lid_lilac";
    PackedGift::ribbon = "packing/ribbon_strawberry";
    // Recipe 2 makes Parcel2 the one to look at, and its tag must show the mint donut whatever the
    // wrapping is.
    DonutSelection::slectedDonut = 2;
    open(1, kDonutDelivery);
    EXPECT_EQ(host.object("Parcel2").getComponent<rt::Sprite>()->image, "packing/gift_box_lilac");
    EXPECT_EQ(host.object("Parcel2/Lid").getComponent<rt::Sprite>()->image,
              "packing/gift_lid_lilac");
    EXPECT_EQ(host.object("Parcel2/Ribbon").getComponent<rt::Sprite>()->image,
              "packing/ribbon_strawberry");
    EXPECT_EQ(host.object("Parcel2/Tag/Treat").getComponent<rt::Sprite>()->image,
              "products/donut_mint")
        << "the tag still shows the recipe";
}

TEST_F(DeliveryStation, WithNothingPackedTheParcelKeepsTheRecipesColours) {
    // No gift images are set here, so recipe 0 must show its own pink box and mint ribbon.
    open(0, kCakeDelivery);
    EXPECT_EQ(host.object("Parcel0").getComponent<rt::Sprite>()->image, "packing/gift_box_pink");
    EXPECT_EQ(host.object("Parcel0/Ribbon").getComponent<rt::Sprite>()->image,
              "packing/ribbon_mint");
}

}  // namespace
}  // namespace game::testing_delivery
