// The two icing controllers on their real scenes: the opening, the shape step of each
// family, the cream, the flower and the bunch with their sounds, bursts and fades, the
// input lock, repeated taps, the product kept for packing, and where Next leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "game/decorating/decorating_test_support.h"
#include "platform/core/engine.h"
#include "platform/services/recording_analytics.h"
#include "shell/loading_scene.h"
#include "shell/setting_handler.h"
#include "stations/decorating/icing_steps.h"

namespace game::testing_decorating {
namespace {

using Sounds = std::vector<std::string>;

// True only when the object exists and sits in the engine's kept scene. The scenes are compared by
// address, so an object of that name still in the icing scene gives false, as does a name nobody
// bears.
bool kept(rt::TestHost& host, std::string_view name) {
    const rt::GameObject* product = host.engine().findObject(name);
    return product && &product->scene() == &host.engine().keptScene();
}

// --- Cake: the shape step, per family --------------------------------------------------

struct ShapeCase {
    // Index into kFamilies and also the value openCake() writes to SelectionManager::mainIndex, so
    // the scene and the expected names come from one number.
    int family;
    const char* exitSound;  // as the shape panel leaves
    // Whether choosing a shape switches the hit1 burst off. The test switches hit1 on beforehand,
    // since otherwise an untouched burst and a cleared one would look the same.
    bool clearsHit1;
};

class CakeIcing_Shape : public IcingScene, public testing::WithParamInterface<ShapeCase> {};

// Follows one choice through its chain: the tap adds the shape and sends the panel away, the end
// of that flight starts the cream panel, and the baked cake has faded out by the time the creams
// arrive. Each wait of 1.05 s covers one panel slide.
TEST_P(CakeIcing_Shape, ChosenShapeFadesInJoinsTheCakeAndTheCreamPanelFollows) {
    const ShapeCase& c = GetParam();
    const Family& f = kFamilies[c.family];
    openCake(c.family);
    EXPECT_TRUE(active(std::string("Baked") + f.name));
    host.advance(1.05);
    EXPECT_NEAR(at(std::string("Shapes") + f.name).x, -6.5f, 0.01f);
    host.object("hit1").setActive(true);

    // Taken after the opening, so the sound of the shape panel's own entry is not counted with the
    // tap's.
    const size_t mark = soundMark();
    host.tap(std::string("Shapes") + f.name + "/Pearls");
    host.advanceFrames(1);
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "hit3", c.exitSound}));
    EXPECT_TRUE(active("hit3"));
    EXPECT_EQ(active("hit1"), !c.clearsHit1);
    // The space before the slash belongs to the object's name, "Cake ". For family 0 the path is
    // "Cake /RoundPearls".
    const std::string variant = std::string("Cake /") + f.name + "Pearls";
    ASSERT_NE(host.tryObject(variant), nullptr) << "the shape joins the cake at once";

    host.advance(1.05);
    EXPECT_NEAR(alphaOf(variant), 1, 1e-4);
    EXPECT_NEAR(at(std::string("Shapes") + f.name).x, kShapePanelGone.x, 0.01f);
    // The cream panel sets off only after the shape panel has gone, so a couple of frames pass
    // before its sound is the last one.
    host.advanceFrames(2);
    EXPECT_EQ(soundsSince(mark).back(), "back_swipe_obj") << "the cream panel sets off";
    host.advance(1.05);
    EXPECT_NEAR(at("Creams").x, -6.5f, 0.01f);
    EXPECT_NEAR(alphaOf(std::string("Baked") + f.name), 0, 1e-4);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

// Round differs from the other two in both columns: its panel leaves with "back_swipe" and its
// handler clears hit1.
INSTANTIATE_TEST_SUITE_P(Families, CakeIcing_Shape,
                         testing::Values(ShapeCase{0, "back_swipe", true},
                                         ShapeCase{1, "back_swipe_obj", false},
                                         ShapeCase{2, "back_swipe_obj", false}),
                         [](const testing::TestParamInfo<ShapeCase>& p) {
                             // Names the cases Round, Long and Cube in the test report in place of
                             // 0, 1 and 2.
                             return std::string(kFamilies[p.param.family].name);
                         });

TEST_F(IcingScene, CakeOpeningReportsTheStationAndSlidesTheShapesIn) {
    openCake(1);
    const auto& events = host.analytics().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (rt::AnalyticsEvent{rt::AnalyticsEvent::Kind::Report, "GamePlay",
                                             "GamePlayStartWithLevel", "IcingSceneStarted"}));
    // Counted from mark 0, so whatever sounded earlier in the scene is in the list too; only the
    // last entry is compared.
    host.advanceFrames(2);
    EXPECT_EQ(soundsSince(0).back(), "back_swipe");
    EXPECT_FALSE(active("BakedRound"));
    EXPECT_TRUE(active("BakedLong"));
}

// The handlers have no guard of their own: a second choice while the panel is leaving
// repeats the step. (A finger cannot send it: tap buttons on a moving panel do not answer.)
TEST_F(IcingScene, ASecondShapeChoiceBeforeThePanelHasLeftRepeatsTheWholeStep) {
    openCake(0);
    host.advance(1.05);
    host.tap("ShapesRound/Layers");
    // Sent straight to the manager, past the touch input, while the first panel is still moving.
    // The value 2 picks the Hearts shape, which joins the cake beside Layers and does not replace
    // it.
    send("CircleCakes", 2);
    host.advance(3);
    EXPECT_NE(host.tryObject("Cake /RoundLayers"), nullptr);
    EXPECT_NE(host.tryObject("Cake /RoundHearts"), nullptr);
    EXPECT_NEAR(alphaOf("Cake /RoundHearts"), 1, 1e-4);
}

// The tap chooses cream 0 and the message right after it cream 2. The later value must win in
// conePas, and the cone that arrives is the one for kCreams[2], ConeLemon.
TEST_F(IcingScene, TheLastCreamChosenIsTheOneThatIsSpread) {
    openCake(2);
    host.advance(1.05);
    host.tap("ShapesCube/Layers");
    host.advance(2.1);
    host.tap("Creams/Pink");
    send("CreamSelection", 2);
    host.advanceFrames(1);
    EXPECT_EQ(cake().conePas, 2);
    EXPECT_TRUE(active("IcingCube"));
    host.advance(1.1);
    EXPECT_NEAR(at("ConeLemon").x, 6.4f, 0.01f);
}

// --- Cake: flower, bunch, the kept cake, Next ----------------------------------------------

TEST_F(IcingScene, FlowerThenBunchWaitForTheirFadesAndTheCakeIsKeptAtTheVeryEnd) {
    // The icing is then made opaque by hand, so this test does not depend on how long spreading
    // takes, and the rub is capped at 2 s instead of the default 30.
    cakeUpToTheCone(0, 0);
    host.component<rt::Sprite>("IcingRound/Pink").color.a = 1;
    rub("ConePink", {0.6f, -0.5f, 0}, 2);
    host.advance(2.2);  // the cone's flight, the flower panel's entry

    size_t mark = soundMark();
    host.tap("FlowerPanel/FlowerRound");
    host.advanceFrames(2);
    EXPECT_EQ(soundsSince(mark),
              (Sounds{"side_btn", "task_complete", "back_swipe", "task_complete"}));
    EXPECT_EQ(parentOf("Cake /FlowerRound"), "Cake ");
    // Together with the two frames above this stays just short of the 4 s fade, and the 0.3 s
    // further down goes just past it. The checks on either side pin the moment to the end of the
    // fade.
    host.advance(3.8);
    EXPECT_FALSE(active("hit1")) << "the burst waits for the 4 s fade, not the panel";
    // A panel at rest stands at x = -6.5; anything below -8 is still waiting off to the left.
    EXPECT_LT(at("BunchPanel").x, -8);
    host.advance(0.3);
    EXPECT_TRUE(active("hit1"));
    host.advance(1.05);
    EXPECT_NEAR(at("BunchPanel").x, -6.5f, 0.01f);

    mark = soundMark();
    host.tap("BunchPanel/Hearts");
    host.advanceFrames(2);
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "task_complete", "back_swipe"}));
    host.advance(3.8);
    EXPECT_FALSE(active("Next"));
    EXPECT_FALSE(active("hit4"));
    EXPECT_FALSE(kept(host, "Cake ")) << "kept only when the bunch has appeared";
    host.advance(0.3);
    EXPECT_TRUE(active("Next"));
    EXPECT_TRUE(active("hit4"));
    EXPECT_FALSE(host.object("SettingsPanel/setBtn").activeSelf());
    EXPECT_TRUE(kept(host, "Cake "));
    rt::GameObject& product = *host.engine().findObject("Cake ");
    // The kept cake is a root object of its own, with a collider and all four decorations as
    // children.
    EXPECT_EQ(product.parent(), nullptr);
    EXPECT_NE(product.getComponent<rt::BoxCollider2D>(), nullptr);
    EXPECT_EQ(product.childCount(), 4) << "shape, icing, flower, bunch";

    mark = soundMark();
    host.tap("Next");
    // No frame is advanced between the tap and these checks: the click, the scene number and the
    // report all come from the handler itself.
    EXPECT_EQ(soundsSince(mark), (Sounds{"click"}));
    // This is the scene to be loaded after the loading scene, not the active one. Two frames later
    // the active scene is 1, and packing (6) comes after it.
    EXPECT_EQ(LoadingScene::sceneInd, 6);
    const rt::AnalyticsEvent left{rt::AnalyticsEvent::Kind::Report, "GamePlay", "NextLevelClicked",
                                  "AfterIcingComplete"};
    const auto& events = host.analytics().events();
    // The list also holds the station's opening report, so the exact event is counted. One match
    // rules out both a missing report and a doubled one.
    EXPECT_EQ(std::count(events.begin(), events.end(), left), 1);
    host.advanceFrames(2);
    EXPECT_EQ(host.activeScene(), 1);
    EXPECT_NE(host.engine().findObject("Cake "), nullptr) << "it survives the change of scene";
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

// --- Donut ----------------------------------------------------------------------------

TEST_F(IcingScene, DonutOpeningShowsTheChosenDonutsCreamAloneAndReportsNothing) {
    // Donut 1 is Chocolate, so the Chocolate cream must be visible and tappable, while Pink stands
    // for the creams that cannot be tapped and Mint for those that cannot be seen.
    openDonut(1);
    EXPECT_TRUE(host.analytics().events().empty());
    host.advance(1.05);
    EXPECT_NEAR(at("Creams").x, -6.5f, 0.01f);
    EXPECT_NEAR(alphaOf("Creams/Chocolate"), 1, 1e-4);
    EXPECT_TRUE(colliderOn("Creams/Chocolate"));
    EXPECT_FALSE(colliderOn("Creams/Pink"));
    EXPECT_EQ(alphaOf("Creams/Mint"), 0);
    EXPECT_EQ(soundMark(), 1u) << "only the music: the panel comes in silently";
}

// The donut has no bunch step, so the flower's fade is the last one and its end both keeps the
// product and shows Next. The collider stays off from then until Next is tapped.
TEST_F(IcingScene, DonutIsKeptWhenItsFlowerHasAppearedAndOnlyNextSwitchesItsColliderOn) {
    donutUpToTheCone(0);
    EXPECT_TRUE(active("IcingPink"));
    EXPECT_TRUE(colliderOn("IcingPink"));
    // Here the icing is not made opaque first, so the cream is really spread, within the default
    // limit of 30 s.
    rub("ConePink", {0.6f, -0.9f, 0});
    host.advance(2.2);
    host.tap("FlowerPanel/ToppingPink");
    // Next must be absent after 3.9 s and present after 4.1 s, which brackets the end of the
    // topping's fade.
    host.advance(3.9);
    EXPECT_FALSE(active("Next"));
    host.advance(0.2);
    EXPECT_TRUE(active("Next"));
    EXPECT_TRUE(active("hit3"));
    EXPECT_TRUE(kept(host, "Donut"));
    EXPECT_FALSE(colliderOn("Donut"));
    rt::GameObject& product = *host.engine().findObject("Donut");
    EXPECT_EQ(product.childCount(), 2) << "icing and topping";

    host.tap("Next");
    EXPECT_TRUE(colliderOn("Donut"));
    EXPECT_EQ(LoadingScene::sceneInd, 12);
    const rt::AnalyticsEvent left{rt::AnalyticsEvent::Kind::Report, "GamePlay", "NextLevelClicked",
                                  "AfterIcingComplete"};
    const auto& events = host.analytics().events();
    EXPECT_EQ(std::count(events.begin(), events.end(), left), 1);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

// --- The hand-over to packing -------------------------------------------------------------

// The last decoration tapped twice, the next button tapped as soon as it shows: the second
// fade was still running on the kept product, its completion holding the station that the
// loading scene then frees. The product must reach packing finished, nothing of the icing
// station calling back on the way.
struct HandOver {
    // Selects the station, and with it the route to the last decoration: through flower and bunch
    // for the cake, straight to the flower panel for the donut.
    bool cake;
    const char* first;
    const char* second;
    const char* product;
    int packing;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HandOver. Without it a failing case would be printed as raw bytes, pointers included.
void PrintTo(const HandOver& row, std::ostream* out) {
    *out << row.product;
}

class IcingStation_HandOver : public IcingScene, public testing::WithParamInterface<HandOver> {};

TEST_P(IcingStation_HandOver, ADecorationTappedTwiceThenNextAtOnceHandsOverAFinishedProduct) {
    const HandOver& row = GetParam();
    if (row.cake) {
        cakeUpToTheCone(0, 0);
        host.component<rt::Sprite>("IcingRound/Pink").color.a = 1;
        rub("ConePink", {0.6f, -0.5f, 0}, 2);
        host.advance(2.2);
        host.tap("FlowerPanel/FlowerRound");
        // 4 s of fade and about 1 s of panel slide, with a little to spare, so the bunch panel is
        // at rest when it is tapped.
        host.advance(5.4);  // the flower's fade, then the bunch panel's entry
    } else {
        donutUpToTheCone(0);
        rub("ConePink", {0.6f, -0.9f, 0});
        host.advance(2.2);
    }
    host.tap(row.first);
    host.advance(0.4);  // the panel on its way out still answers
    host.tap(row.second);
    // Stops as soon as Next shows, which the first fade brings about. The second began some 0.4 s
    // later, so Next is tapped while it would still be running. A longer fixed wait here would
    // miss the case being tested.
    ASSERT_TRUE(host.advanceUntil([&] { return active("Next"); }, 5));
    host.tap("Next");
    ASSERT_TRUE(host.advanceUntilScene(row.packing, 6));
    // Longer than what was left of the second fade, so a late completion would have happened by
    // now and could show among the errors.
    host.advance(1.5);

    rt::GameObject* product = host.engine().findObject(row.product);
    ASSERT_NE(product, nullptr);
    // Every decoration must be fully opaque, including the one whose fade was cut short by the tap
    // on Next. Children without a sprite are passed over.
    for (int i = 0; i < product->childCount(); ++i) {
        if (auto* sprite = product->child(i)->getComponent<rt::Sprite>()) {
            EXPECT_GE(sprite->color.a, 1) << product->child(i)->name();
        }
    }
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

// The cake row taps two different bunches, the donut row the same topping twice.
INSTANTIATE_TEST_SUITE_P(BothProducts, IcingStation_HandOver,
                         testing::Values(HandOver{true, "BunchPanel/Hearts", "BunchPanel/Candles",
                                                  "Cake ", 6},
                                         HandOver{false, "FlowerPanel/ToppingPink",
                                                  "FlowerPanel/ToppingPink", "Donut", 12}));

// --- The input lock ---------------------------------------------------------------------

struct LockedCall {
    bool cake;
    const char* handler;
    // A real choice is counted from 0, so -1 is free to mean that the message goes out without a
    // value.
    int argument;  // -1: none
};

class IcingStation_Locked : public IcingScene, public testing::WithParamInterface<LockedCall> {};

// One body serves all the handlers, so it checks every trace any of them could leave: sounds,
// reports, the scene to load, the panels, Next and the chosen cream.
TEST_P(IcingStation_Locked, UnderTheLockAHandlerDoesNothingAtAll) {
    const LockedCall& c = GetParam();
    if (c.cake)
        openCake(0);
    else
        openDonut(0);
    host.advance(1.05);
    // Set only after the opening has played out, so the first panel is at its resting place and
    // must still be there at the end.
    SettingHandler::isDrag = true;
    const size_t mark = soundMark();
    const size_t reports = host.analytics().events().size();
    if (c.argument < 0)
        send(c.handler);
    else
        send(c.handler, c.argument);
    // Longer than a panel slide, so a move started in spite of the lock would show in the
    // positions below.
    host.advance(1.1);
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_EQ(host.analytics().events().size(), reports);
    EXPECT_EQ(LoadingScene::sceneInd, 0);
    EXPECT_EQ(host.activeScene(), c.cake ? kCakeIcing : kDonutIcing);
    EXPECT_NEAR(at(c.cake ? "ShapesRound" : "Creams").x, -6.5f, 0.01f);
    EXPECT_LT(at("FlowerPanel").x, -8);
    EXPECT_FALSE(active("Next"));
    // CreamSelection is sent with 2, so a choice that got through would differ from the initial 0.
    EXPECT_EQ(c.cake ? cake().conePas : donut().conePas, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, IcingStation_Locked,
    testing::Values(LockedCall{true, "CircleCakes", 1}, LockedCall{true, "RectangleCakes", 1},
                    LockedCall{true, "CubeCakes", 1}, LockedCall{true, "CreamSelection", 2},
                    LockedCall{true, "FlowerSelection", -1}, LockedCall{true, "BunchSelection", 1},
                    LockedCall{true, "Next", -1}, LockedCall{false, "CreamSelection", 2},
                    LockedCall{false, "FlowerSelection", -1}, LockedCall{false, "Next", -1}),
    [](const testing::TestParamInfo<LockedCall>& p) {
        // Both stations have handlers called CreamSelection, FlowerSelection and Next. The prefix
        // keeps the names unique, as GoogleTest requires: CakeNext and DonutNext.
        return std::string(p.param.cake ? "Cake" : "Donut") + p.param.handler;
    });

}  // namespace
}  // namespace game::testing_decorating
