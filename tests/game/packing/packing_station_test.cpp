// The packing stations on their real scenes, both twins: the product taken over from the
// icing scene, the box choice, the jump, the lid, the ribbon and the next button, with their
// timings and the taps that come at the wrong moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "game/packing/packing_test_support.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/services/recording_analytics.h"
#include "shell/loading_scene.h"
#include "shell/setting_handler.h"
#include "stations/packing/packed_gift.h"

namespace game::testing_packing {
namespace {

using Sounds = std::vector<std::string>;

// Builds the expected analytics entry with the kind Report and the category "GamePlay" filled in.
// The tests compare whole events, so a difference in kind, category, event name or label fails
// them.
rt::AnalyticsEvent report(const char* event, const char* label) {
    return {rt::AnalyticsEvent::Kind::Report, "GamePlay", event, label};
}

// Gives this file its own suite name, which the instantiation at the end binds to the two twins.
// Each test body runs once per twin, so whatever differs between the stations has to come from
// twin() and not from a literal.
class PackingStation_Twins : public PackingTwins {};

// --- Opening and the product taken over ------------------------------------------------------

TEST_P(PackingStation_Twins, TheGridSlidesInAndTheProductBecomesPartOfThisScene) {
    rt::GameObject& kept = handOverProduct();
    // The product must be marked as kept before the scene is opened, otherwise the load would take
    // it away with the scene it stands in. The checks below then show the station taking it back
    // out of the kept objects and into the active scene.
    host.engine().keepAcrossLoads(kept);
    open();
    ASSERT_EQ(manager().product(), &kept);
    EXPECT_FLOAT_EQ(rt::Camera::main(host.engine())->aspect(), 1.7708334f);
    EXPECT_EQ(&kept.scene(), host.engine().activeScene()) << "unloaded with this scene now";
    EXPECT_EQ(kept.parent(), nullptr);
    expectNear(kept.transform().position(), {0.4f, -0.3f, 0});
    EXPECT_FLOAT_EQ(kept.transform().position().z, 0);
    EXPECT_FALSE(colliderOn(kept)) << "no tap on it before a box is chosen";
    // The whole list is compared, so a second report during the opening would fail here just as a
    // wrong label would.
    EXPECT_EQ(host.analytics().events(),
              std::vector<rt::AnalyticsEvent>{report("GamePlayStartWithLevel", twin().startLabel)});

    host.advanceFrames(2);
    const auto clips = host.playedClips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "back_swipe"), 1);
    host.advance(1);
    expectNear(at("GiftGrid"), {-6.5f, 0, 0});
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(host.object("StandIn" + std::to_string(i)).activeSelf());
    EXPECT_TRUE(host.errors().empty());
    for (const auto& line : host.log().lines())
        EXPECT_NE(line.level, rt::LogLevel::Warning) << line.text;
}

// The product arrives with a tap button still naming a method of the icing scene. Until a box is
// chosen a tap must cause no movement, sound or error, and the button must keep that old method
// name, since the station rewires it later.
TEST_P(PackingStation_Twins, ATapOnTheProductBeforeABoxIsChosenDoesNothing) {
    openWithProduct();
    host.advance(kOpening);
    const rt::Vec3 before = product().transform().position();
    const size_t mark = soundMark();
    host.tap(twin().productName);
    host.advance(1);
    expectNear(product().transform().position(), before);
    EXPECT_TRUE(soundsSince(mark).empty());
    // The call to front() is evaluated only when the assertion fails, that is when the list has an
    // entry, so an empty list is no problem here.
    EXPECT_TRUE(host.errors().empty()) << "its old message went nowhere: " << host.errors().front();
    EXPECT_EQ(product().getComponent<MyButton>()->methodName, "IcingLeftOver");
}

// The scene opened without a product (straight from the command line, a test, a picture):
// the stand-in of the chosen recipe is packed, with one warning.
TEST_P(PackingStation_Twins, WithoutAProductTheRecipesStandInIsPackedWithOneWarning) {
    // Both selections get the same index because the body runs for both twins; either way recipe 2
    // must lead to StandIn2.
    SelectionManager::mainIndex = 2;
    DonutSelection::slectedDonut = 2;
    open();
    ASSERT_NE(manager().product(), nullptr);
    EXPECT_EQ(manager().product(), &host.object("StandIn2"));
    EXPECT_TRUE(host.object("StandIn2").activeSelf());
    EXPECT_FALSE(host.object("StandIn0").activeSelf());
    int warnings = 0;
    // The comparison adds 1 for a line at warning level and 0 for any other, so ordinary log lines
    // do not disturb the count.
    for (const auto& line : host.log().lines()) warnings += line.level == rt::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);

    playToTheEnd();
    EXPECT_TRUE(host.object("Next").activeSelf());
    host.tap("Next");
    EXPECT_EQ(LoadingScene::sceneInd, twin().deliveryScene);
    EXPECT_TRUE(host.errors().empty());
}

// Each twin packs the stand-in of its own product's recipe, not the other product's.
TEST_P(PackingStation_Twins, TheStandInIsChosenByThisProductsRecipe) {
    const bool cake = twin().product == 0;
    SelectionManager::mainIndex = cake ? 1 : 2;
    DonutSelection::slectedDonut = cake ? 2 : 1;
    open();
    EXPECT_EQ(manager().product(), &host.object("StandIn1"));
}

// --- The box --------------------------------------------------------------------------------

TEST_P(PackingStation_Twins, TheGridsButtonsWaitForTheGridToArriveAndAnswerAsItLeaves) {
    // The first tap comes 0.5 s into the slide and must be lost: 0.6 s later the product still has
    // no collider and Gift0 still waits at x = 14. The same tap repeated then, about 1.1 s after
    // the opening, is accepted.
    openWithProduct();
    host.advance(0.5);
    host.tap("GiftGrid/Box0");  // still sliding in
    host.advance(0.6);
    EXPECT_FALSE(colliderOn(product()));
    expectNear(at("Gift0"), {14, -1.3f, 0});
    host.tap("GiftGrid/Box0");
    host.advance(0.1);
    host.tap("GiftGrid/Box2");  // on its way out: the step runs again, the last choice counts
    host.advance(1.0);
    EXPECT_EQ(manager().indexPas, 2);
    // Only a bound is checked, as the second choice restarted the step: Gift2 has to have left its
    // waiting place at x = 14, wherever it is by now.
    EXPECT_LT(at("Gift2").x, 14);
}

TEST_P(PackingStation_Twins, ABoxTapSendsTheBoxInAndTheProductBesideIt) {
    openWithProduct();
    host.advance(kOpening);
    const size_t mark = soundMark();
    host.tap("GiftGrid/Box2");
    host.advanceFrames(2);
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "hit5", "back_swipe"}));
    EXPECT_TRUE(host.object("hit5").activeSelf());
    EXPECT_EQ(manager().indexPas, 2);

    // The product's tap button is set up only when it has arrived.
    host.advance(0.8);
    expectNear(at("GiftGrid"), kPackingGridGone);
    EXPECT_FALSE(colliderOn(product()));
    EXPECT_EQ(product().getComponent<MyButton>()->methodName, "IcingLeftOver");
    EXPECT_FALSE(host.object("Indicator").activeSelf());
    host.advance(0.12);
    expectNear(product().transform().position(), twin().productPlace);
    EXPECT_TRUE(colliderOn(product()));
    const MyButton& button = *product().getComponent<MyButton>();
    EXPECT_EQ(button.methodName, "CakeJump");
    EXPECT_EQ(button.targetObject.get(), &host.object("Manager"));
    EXPECT_EQ(button.parameterInt, 4) << "its parameter is left as it was";
    EXPECT_TRUE(host.object("Indicator").activeSelf());
    host.advance(0.1);
    expectNear(at("Gift2"), {5, -1.3f, 0});
    expectNear(at("Gift0"), {14, -1.3f, 0});
}

// The station refuses no second choice while the grid leaves (the grid's tap buttons do not
// answer while it moves, but the handler does not count on it).
TEST_P(PackingStation_Twins, ASecondBoxChoiceWhileTheGridLeavesRunsTheStepAgain) {
    openWithProduct();
    host.advance(kOpening);
    // send() names the handler directly instead of tapping a button, which is how two choices 0.1
    // s apart are sure to reach it.
    send("Gifts", 0);
    host.advance(0.1);
    send("Gifts", 1);
    host.advance(1.1);
    EXPECT_EQ(manager().indexPas, 1) << "the last tap's box";
    // Each call sends its own box in, so both end at the same place. indexPas holds just the last
    // choice, which is why closing then works on Gift1 and leaves Gift0 without its lid.
    expectNear(at("Gift0"), {5, -1.3f, 0});
    expectNear(at("Gift1"), {5, -1.3f, 0});
    jumpIn();
    closeBox();
    EXPECT_TRUE(host.object("Gift1/Lid").activeSelf()) << "the last chosen box is closed";
    EXPECT_FALSE(host.object("Gift0/Lid").activeSelf());
    expectNear(at("Gift1"), {0, -1.1f, 0});
}

// A second box tapped half a second after the first, and the product tapped as the first
// move brings it beside the box: the later move's end must not make it tappable again.
TEST_P(PackingStation_Twins, WhateverTheTapsTheProductJumpsIntoTheBoxOnce) {
    openWithProduct();
    host.advance(kOpening);
    const size_t mark = soundMark();
    send("Gifts", 0);
    host.advance(0.5);
    send("Gifts", 1);
    ASSERT_TRUE(host.advanceUntil([&] { return colliderOn(product()); }, 1));
    host.tap(twin().productName);
    host.advance(0.7);             // landed; the later move has ended too
    host.tap(twin().productName);  // a child pokes it again in the box
    host.advance(1);
    const Sounds sounds = soundsSince(mark);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "hit7"), 1);
    ASSERT_NE(manager().product(), nullptr);
    EXPECT_FALSE(colliderOn(product()));
    expectNear(product().transform().position(), twin().jumpTarget);
    expectNear(at("Indicator"), twin().indicatorOnBox);
    EXPECT_TRUE(colliderOn("TapBox"));
}

// Boxes 0, 2 and 1 in quick turn all come to the open place: the child sees the last one,
// the product goes into it, and the other two leave when its lid closes.
TEST_P(PackingStation_Twins, OnlyTheLastChosenBoxStaysOnTheScreen) {
    openWithProduct();
    host.advance(kOpening);
    for (int box : {0, 2, 1}) {
        send("Gifts", box);
        host.advance(0.2);
    }
    host.advance(1);
    // Where each box's front is drawn among the world's quads.
    auto drawn = [&](const char* box) {
        const std::string image(host.component<rt::Sprite>(box).image);
        const auto& world = host.engine().module<rt::RenderModel>().build().world;
        long last = -1;
        for (size_t i = 0; i < world.size(); ++i)
            if (world[i].image == image) last = static_cast<long>(i);
        return last;
    };
    EXPECT_GT(drawn("Gift1"), drawn("Gift2"));
    EXPECT_GT(drawn("Gift1"), drawn("Gift0"));
    jumpIn();
    closeBox();
    expectNear(at("Gift1"), {0, -1.1f, 0});
    expectNear(at("Gift0"), {14, -1.3f, 0});
    expectNear(at("Gift2"), {14, -1.3f, 0});
    EXPECT_FALSE(host.object("Gift0/Lid").activeSelf());
    EXPECT_FALSE(host.object("Gift2/Lid").activeSelf());
}

// --- The jump -------------------------------------------------------------------------------

TEST_P(PackingStation_Twins, TheProductJumpsOnceAndTheBoxIsTappableOneAndAHalfSecondsLater) {
    openWithProduct();
    host.advance(kOpening);
    chooseBox(0);
    const size_t mark = soundMark();
    host.tap(twin().productName);
    EXPECT_FALSE(colliderOn(product()));
    EXPECT_FALSE(host.object("Indicator").activeSelf()) << "hidden during the jump";
    host.advance(0.2);
    EXPECT_GT(product().transform().position().y, twin().productPlace.y + 0.5f) << "in the air";
    // The proof is in the sound list below: an accepted second tap would add another side_btn to
    // it.
    host.tap(twin().productName);  // a second tap reaches nothing
    host.advance(0.3);
    expectNear(product().transform().position(), twin().jumpTarget);
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "hit7", "back_swipe"}))
        << "the hint sets off for the box as the product lands";
    EXPECT_TRUE(host.object("hit7").activeSelf());
    EXPECT_TRUE(host.object("Indicator").activeSelf()) << "visible while it moves to the box";
    EXPECT_FALSE(colliderOn("TapBox")) << "not when the jump ends";

    // Running total since the tap: 0.2 + 0.3 + 0.55 = 1.05 s, by which time the product has shrunk
    // to 0.9. The next two waits reach 1.43 s and 1.55 s, one on each side of the 1.5 s at which
    // the box becomes tappable.
    host.advance(0.55);
    EXPECT_NEAR(product().transform().localScale().x, 0.9f, 0.01f);
    host.advance(0.38);  // 1.43 s after the tap
    EXPECT_FALSE(colliderOn("TapBox"));
    host.advance(0.12);
    EXPECT_TRUE(colliderOn("TapBox"));
    expectNear(at("Indicator"), twin().indicatorOnBox);
    expectNear(product().transform().position(), twin().jumpTarget);
}

// --- The lid --------------------------------------------------------------------------------

TEST_P(PackingStation_Twins, TappingTheBoxClosesItAndTheProductIsGone) {
    openWithProduct();
    host.advance(kOpening);
    chooseBox(2);
    jumpIn();
    rt::Ref<rt::GameObject> packed(product());
    const size_t mark = soundMark();
    host.tap("TapBox");
    host.advanceFrames(2);
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "hit4", "back_swipe"}));
    EXPECT_FALSE(colliderOn("TapBox"));
    EXPECT_TRUE(host.object("Gift2/Lid").activeSelf());
    EXPECT_FALSE(host.object("Indicator").activeSelf());
    EXPECT_FALSE(packed) << "the closed box stands for it";
    EXPECT_EQ(host.engine().findObject(twin().productName), nullptr);

    host.advance(1.0);
    expectNear(at("Gift2"), {0, -1.1f, 0});
    // The grid has just begun its slide, two or three frames in.
    expectNear(at("RibbonGrid"), kPackingGridGone, 1.5f);
    host.advance(1.05);
    expectNear(at("RibbonGrid"), {-6.5f, 0, 0});
    EXPECT_EQ(PackedGift::box, host.object("Gift2").getComponent<rt::Sprite>()->image);
    EXPECT_EQ(PackedGift::lid, host.object("Gift2/Lid").getComponent<rt::Sprite>()->image);
}

// --- The ribbon and the end -----------------------------------------------------------------

TEST_P(PackingStation_Twins, ARibbonFadesInOnTheClosedBoxThenTheNextButtonShows) {
    openWithProduct();
    host.advance(kOpening);
    chooseBox(1);
    jumpIn();
    closeBox();
    const size_t mark = soundMark();
    host.tap("RibbonGrid/Bow0");
    host.advanceFrames(2);
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "hit6", "back_swipe"}));
    EXPECT_EQ(manager().indexPas, 0) << "the ribbon's index now, not the box's";
    host.advance(0.8);
    expectNear(at("RibbonGrid"), kPackingGridGone);
    host.advance(1.0);
    const float halfway = alphaOf("Ribbon0");
    EXPECT_GT(halfway, 0.1f);
    EXPECT_LT(halfway, 0.95f);
    EXPECT_FALSE(host.object("Next").activeSelf());
    EXPECT_TRUE(host.object("SettingsPanel/setBtn").activeSelf());
    host.advance(1.05);
    EXPECT_FLOAT_EQ(alphaOf("Ribbon0"), 1);
    EXPECT_FLOAT_EQ(alphaOf("Ribbon1"), 0);
    EXPECT_TRUE(host.object("Next").activeSelf());
    EXPECT_FALSE(host.object("SettingsPanel/setBtn").activeSelf());
    EXPECT_EQ(PackedGift::ribbon, host.object("Ribbon0").getComponent<rt::Sprite>()->image);
}

// Each call starts a fade of its own and the later one does not cancel the earlier. Ribbons 2 and
// 1 both end fully visible, while indexPas keeps the last choice, 1.
TEST_P(PackingStation_Twins, ASecondRibbonChoiceWhileTheGridLeavesTiesBoth) {
    openWithProduct();
    host.advance(kOpening);
    chooseBox(0);
    jumpIn();
    closeBox();
    send("Ribbons", 2);
    host.advance(0.1);
    send("Ribbons", 1);
    host.advance(3.0);
    EXPECT_EQ(manager().indexPas, 1);
    EXPECT_FLOAT_EQ(alphaOf("Ribbon1"), 1);
    EXPECT_FLOAT_EQ(alphaOf("Ribbon2"), 1);
    EXPECT_TRUE(host.object("Next").activeSelf());
}

TEST_P(PackingStation_Twins, NextLeadsToTheDeliveryOfTheProduct) {
    openWithProduct();
    // No wait for the opening comes first, because playToTheEnd() is called on a freshly opened
    // scene.
    playToTheEnd();
    // Drops the opening's report, so that the first event below is the one caused by the tap on
    // Next.
    host.analytics().clear();
    const size_t mark = soundMark();
    host.tap("Next");
    EXPECT_EQ(soundsSince(mark), Sounds{"click"});
    EXPECT_EQ(LoadingScene::sceneInd, twin().deliveryScene);
    EXPECT_EQ(host.analytics().events().front(), report("NextLevelClicked", twin().endLabel));
    // Counts reports alone, so events of another kind may follow the tap without failing the test.
    EXPECT_EQ(std::count_if(host.analytics().events().begin(), host.analytics().events().end(),
                            [](const rt::AnalyticsEvent& e) {
                                return e.kind == rt::AnalyticsEvent::Kind::Report;
                            }),
              1);
    EXPECT_EQ(host.activeScene(), 1) << "through the loading scene";
    EXPECT_TRUE(host.errors().empty());
}

// Leaving by the settings panel's home button before the box is closed: the product goes
// with the packing scene; nothing of it reaches the next scene.
TEST_P(PackingStation_Twins, TheHomeButtonBeforeTheBoxClosesUnloadsTheProduct) {
    openWithProduct();
    host.advance(kOpening);
    chooseBox(0);
    rt::Ref<rt::GameObject> kept(product());
    // The message goes straight to the panel, so the test does not depend on the panel being open
    // or its button being in reach.
    host.engine().sendMessage(host.object("SettingsPanel"), "HomeButton");
    ASSERT_TRUE(host.advanceUntilScene(1, 1));
    EXPECT_FALSE(kept);
    EXPECT_EQ(host.engine().findObject(twin().productName), nullptr);
    // The kept scene is searched as well: a product still registered there would outlive the load
    // and turn up in the next scene.
    EXPECT_EQ(host.engine().keptScene().findRoot(twin().productName), nullptr);
}

// --- The input lock and bad taps ------------------------------------------------------------

struct LockedHandler {
    const char* handler;
    // The sign selects the form of send() used in the test. A negative index can therefore not be
    // tried through this struct; the test of bad indices sends one itself.
    int argument;  // -1: none
};

// The parameter is a pair of twin and handler, so the fixture combines the parameter interface
// with PackingScene itself instead of building on PackingTwins.
class PackingStation_Locked : public testing::WithParamInterface<std::tuple<Twin, LockedHandler>>,
                              public PackingScene {
  protected:
    // GetParam() may be used here because GoogleTest sets the parameter before it constructs the
    // fixture.
    PackingStation_Locked() : PackingScene(std::get<0>(GetParam())) {}
};

TEST_P(PackingStation_Locked, UnderTheInputLockTheHandlerDoesNothing) {
    const LockedHandler& h = std::get<1>(GetParam());
    openWithProduct();
    host.advance(kOpening);
    // The lock is set after the opening, so the grid has arrived normally and whatever moves
    // afterwards is the handler's doing.
    SettingHandler::isDrag = true;
    const size_t mark = soundMark();
    const rt::Vec3 before = product().transform().position();
    if (h.argument < 0)
        send(h.handler);
    else
        send(h.handler, h.argument);
    // Two seconds outlast the slides, which take about one, so a move started in spite of the lock
    // would show in the positions below.
    host.advance(2);
    EXPECT_TRUE(soundsSince(mark).empty());
    expectNear(at("GiftGrid"), {-6.5f, 0, 0});
    expectNear(at("Gift0"), {14, -1.3f, 0});
    expectNear(product().transform().position(), before);
    EXPECT_FALSE(host.object("Gift0/Lid").activeSelf());
    EXPECT_FLOAT_EQ(alphaOf("Ribbon0"), 0);
    EXPECT_EQ(host.activeScene(), twin().scene);
    EXPECT_EQ(host.analytics().events().size(), 1u) << "only the opening's report";
}

// Tries one index past the end and one below zero. Each must log an error of its own and leave the
// grid in place and indexPas at 0, with neither bad value stored.
TEST_P(PackingStation_Twins, ABoxOrRibbonIndexTheSceneLacksIsAnErrorAndChangesNothing) {
    openWithProduct();
    host.advance(kOpening);
    send("Gifts", 5);
    send("Ribbons", -2);
    host.advance(1);
    // This has to be an ASSERT, since the next line reads the first entry and must not run on an
    // empty list.
    ASSERT_EQ(host.errors().size(), 2u);
    EXPECT_NE(host.errors()[0].find("Gifts: no entry 5 among 3"), std::string::npos);
    expectNear(at("GiftGrid"), {-6.5f, 0, 0});
    EXPECT_EQ(manager().indexPas, 0);
    chooseBox(1);  // a good tap still works
    EXPECT_TRUE(colliderOn(product()));
}

// The first index past the end, where an off-by-one in the guard would let it through.
TEST_P(PackingStation_Twins, AnIndexOnePastTheListIsRefusedLikeAnyOther) {
    openWithProduct();
    host.advance(kOpening);
    size_t mark = soundMark();
    send("Gifts", 3);
    host.advance(1);
    EXPECT_TRUE(soundsSince(mark).empty());
    expectNear(at("GiftGrid"), {-6.5f, 0, 0});
    EXPECT_EQ(manager().indexPas, 0);
    chooseBox(2);
    jumpIn();
    closeBox();
    mark = soundMark();
    send("Ribbons", 3);
    host.advance(1);
    EXPECT_TRUE(soundsSince(mark).empty());
    expectNear(at("RibbonGrid"), {-6.5f, 0, 0});
    EXPECT_EQ(manager().indexPas, 2) << "still the box's";
    ASSERT_EQ(host.errors().size(), 2u);
    EXPECT_NE(host.errors()[0].find("Gifts: no entry 3 among 3"), std::string::npos);
    EXPECT_NE(host.errors()[1].find("Ribbons: no entry 3 among 3"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Packing, PackingStation_Twins, testing::Values(kCakeTwin, kDonutTwin),
                         twinName);
// Combine pairs 2 twins with 5 handlers and so yields 10 tests.
INSTANTIATE_TEST_SUITE_P(
    Packing, PackingStation_Locked,
    testing::Combine(testing::Values(kCakeTwin, kDonutTwin),
                     testing::Values(LockedHandler{"Gifts", 0}, LockedHandler{"CakeJump", -1},
                                     LockedHandler{"TapBox", -1}, LockedHandler{"Ribbons", 0},
                                     LockedHandler{"Next", -1})),
    [](const testing::TestParamInfo<std::tuple<Twin, LockedHandler>>& p) {
        // The name joins twin and handler, as in a suffix ending in "_Gifts". GoogleTest requires
        // unique names, so listing the same handler twice with different arguments would need the
        // argument in the name too.
        return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).handler;
    });

}  // namespace
}  // namespace game::testing_packing
