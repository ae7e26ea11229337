// The donut fryer on its real scene: the mould choice, the switch to the fryer, the donut
// into the oil, the 10 s timer with its sizzle, and the catcher's five moves.
#include "game/baking/baking_test_support.h"
#include "guide/idle_hint.h"
#include "platform/audio/headless_mixer.h"
#include "platform/effects/particle_effect.h"
#include "shell/loading_scene.h"
#include "shell/setting_handler.h"
#include "stations/baking/donut_baking_manager.h"

namespace game::testing_baking {
namespace {

// Adds nothing to the shared fixture but a suite name. Each test gets a fresh host, with the
// shared state reset before and after it.
class DonutFryer : public OvenScenes {};

TEST_F(DonutFryer, AChosenMouldFliesToTheMiddleAndTheLastChoiceCounts) {
    openFryer();
    EXPECT_EQ(reported("Baking Scene Started of Donut "), 1);
    host.advance(1.05);
    expectNear(at("MoldGrid"), {-6.5f, 0, 0});
    const size_t mark = soundMark();
    host.tap("MoldGrid/Mold0");
    host.advance(0.3);
    host.tap("MoldGrid/Mold2");  // before the panel has gone
    EXPECT_EQ(host.component<DonutBakingManager>("Manager").moldPas, 2);
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "task_complete", "back_swipe", "side_btn",
                                         "task_complete", "back_swipe"}));
    // Some 1.05 s after the first tap but only 0.75 s after the second: the first mould has landed
    // and takes taps, while the second is still in flight.
    host.advance(0.75);
    EXPECT_TRUE(colliderOn("Mold0"));
    EXPECT_FALSE(colliderOn("Mold2"));
    host.advance(0.4);
    expectNear(at("Mold2"), {-0.11f, -1.57f, 0});
    EXPECT_TRUE(colliderOn("Mold2"));
    EXPECT_TRUE(active("MoldIndicator"));
    EXPECT_TRUE(active("hit4"));

    // Either mould in the middle leads on, and neither stays behind.
    host.tap("Mold0");
    // Both colliders go off at the tap itself, half a second before the moulds vanish, so neither
    // can be tapped again during the switch.
    EXPECT_FALSE(colliderOn("Mold0"));
    EXPECT_FALSE(colliderOn("Mold2"));
    host.advance(0.55);
    EXPECT_FALSE(active("Mold0"));
    EXPECT_FALSE(active("Mold2"));
}

TEST_F(DonutFryer, ATapOnTheMouldUnderTheOpenPanelSwitchesAfterThePanelCloses) {
    openFryer();
    host.advance(1.1);
    host.tap("MoldGrid/Mold1");
    host.advance(1.1);
    host.click("SettingsPanel/setBtn");
    ASSERT_TRUE(SettingHandler::isDrag);
    // Sent straight to the manager, so the case does not depend on whether a tap gets past the
    // open panel.
    host.engine().sendMessage(host.object("Manager"), "FadeMold");  // what the mould's tap sends
    EXPECT_TRUE(active("Fade"));
    EXPECT_FALSE(colliderOn("Mold1"));
    // Much longer than the 0.55 s that suffice once the panel is closed, so a mould still showing
    // here proves that the switch is held and not merely slow.
    host.advance(2);
    EXPECT_TRUE(active("Mold1")) << "the switch waits for the panel";
    host.click("SettingsPanel/Panel/Board/Close");
    host.advance(0.55);
    EXPECT_FALSE(active("Mold1"));
    host.advance(2);
    expectNear(at("Tray"), {-5.16f, -1.44f, 0});
    expectNear(at("Pan"), {2.85f, -0.65f, 0});
    EXPECT_TRUE(colliderOn("Tray/DonutHolder/Donut"));
    EXPECT_TRUE(animatorOn("Tray/DonutHolder/Donut"));
    EXPECT_TRUE(active("Fade")) << "the overlay stays for the rest of the scene";
}

// Two moulds picked 0.12 s apart, the first tapped as it lands: the second lands after the
// choice is made, and its hint must not stay on the empty counter, where it would also keep
// the idle hand away for the rest of the scene.
TEST_F(DonutFryer, TwoQuickMouldsLeaveNoHintBehindAndTheIdleHandComesBack) {
    // Requested before the scene is loaded; the search for an IdleHint further down expects to
    // find one in that scene.
    host.engine().module<IdleHintInstaller>();
    openFryer();
    host.advance(1.05);
    host.tap("MoldGrid/Mold0");
    host.advance(0.12);
    // Picks Mold1 by its index, without a tap on the panel.
    host.engine().sendMessage(host.object("Manager"), "Molds", 1);
    // Stops as soon as the first mould takes taps. The second started about 0.12 s later, so it is
    // still on its way when the tap below makes the choice.
    ASSERT_TRUE(host.advanceUntil([&] { return colliderOn("Mold0"); }, 1.1));
    host.tap("Mold0");
    // Long enough for the second mould to land and for the fryer to come in, so the checks below
    // see the final state and not one that a late landing could still change.
    host.advance(3);
    EXPECT_FALSE(active("MoldIndicator"));
    EXPECT_FALSE(colliderOn("Mold1"));
    EXPECT_TRUE(colliderOn("Tray/DonutHolder/Donut")) << "the fryer came all the same";

    const IdleHint* idle = host.engine().findObjectOfType<IdleHint>();
    ASSERT_NE(idle, nullptr);
    // The wait is read from the hint itself, so the test follows a changed idle time; the half
    // second is margin.
    host.advance(idle->idleSeconds + 0.5);
    EXPECT_TRUE(idle->showing());
}

TEST_F(DonutFryer, TheDonutGoesIntoTheOilAndThenTheSwitchCanBeTurned) {
    fryerUpToTheDonut();
    const size_t mark = soundMark();
    const double contact = dropOnto("Tray/DonutHolder/Donut", "Pan/FryerTarget");
    EXPECT_EQ(soundsSince(mark), (Sounds{"grab", "hit5"}));
    EXPECT_TRUE(active("hit5"));
    EXPECT_FALSE(colliderOn("Pan/FryerTarget"));
    EXPECT_FALSE(colliderOn("Tray/DonutHolder/Donut"));
    EXPECT_FALSE(animatorOn("Tray/DonutHolder/Donut"));
    // Times count from the contact that dropOnto returns. The samples at 0.95 and 1.05 s bracket
    // the one second after which the switch takes taps.
    advanceTo(contact + 0.95);
    EXPECT_FALSE(colliderOn("Pan/BtnBlue"));
    advanceTo(contact + 1.05);
    EXPECT_TRUE(colliderOn("Pan/BtnBlue"));
    EXPECT_TRUE(active("BlueIndicator"));
    // In the oil, under the fried donut that will fade in.
    expectNear(at("Tray/DonutHolder/Donut"), at("Pan/FriedDonut"));
}

TEST_F(DonutFryer, TheSizzlePlaysTwelveSecondsAndHoldsWithThePanel) {
    fryerUpToTheSwitch();
    host.tap("Pan/BtnBlue");
    const double t0 = now();
    EXPECT_TRUE(host.mixer().isClipPlaying("fry_sound"));
    EXPECT_FALSE(active("BlueIndicator"));
    advanceTo(t0 + 3);
    EXPECT_TRUE(host.component<rt::ParticleEffect>("Pan/Bubbles").isPlaying());

    host.click("SettingsPanel/setBtn");
    EXPECT_FALSE(host.mixer().isClipPlaying("fry_sound")) << "held with the game";
    // These five seconds pass with the panel open and must not use up frying time, which is why
    // the times below count from the closing of the panel.
    host.advance(5);
    host.click("SettingsPanel/Panel/Board/Close");
    EXPECT_TRUE(host.mixer().isClipPlaying("fry_sound"));
    const double resumed = now();

    advanceTo(resumed + 8.9);  // 9 s of scaled time were left
    EXPECT_TRUE(host.mixer().isClipPlaying("fry_sound"));
    EXPECT_FALSE(active("hit7"));
    // 3 s before the pause and 9 s after it make the 12 s of frying. The samples at 8.9 and 9.05 s
    // bracket the end, where sizzle, bubbles and steam stop and the fried donut is fully opaque.
    advanceTo(resumed + 9.05);
    EXPECT_FALSE(host.mixer().isClipPlaying("fry_sound"));
    EXPECT_TRUE(active("hit7"));
    EXPECT_FLOAT_EQ(alphaOf("Pan/FriedDonut"), 1);
    EXPECT_FALSE(host.component<rt::ParticleEffect>("Pan/Bubbles").isPlaying());
    EXPECT_FALSE(host.component<rt::ParticleEffect>("Pan/Steam").isPlaying());
    // Two seconds after the frying ends (9 + 2 = 11) the catcher is in place and its target goes
    // live, again bracketed by 0.05 s on each side.
    advanceTo(resumed + 10.95);
    EXPECT_FALSE(colliderOn("CatcherTarget"));
    advanceTo(resumed + 11.05);
    expectNear(at("Catcher"), {-6.59f, 3.27f, 0});
    EXPECT_TRUE(colliderOn("CatcherTarget"));
    advanceTo(resumed + 16.1);
    EXPECT_FLOAT_EQ(alphaOf("Tray/DonutHolder/Donut"), 0);
}

TEST_F(DonutFryer, TheCatcherLiftsTheDonutOntoThePlateInFiveMoves) {
    fryerUpToTheCatcher();
    const size_t mark = soundMark();
    const double contact = dropOnto("Catcher", "CatcherTarget");
    EXPECT_EQ(soundsSince(mark), (Sounds{"grab", "hit6"}));
    EXPECT_EQ(host.component<rt::Sprite>("Catcher/FrontArm").sortingOrder, 68);
    EXPECT_FALSE(colliderOn("CatcherTarget"));
    EXPECT_FALSE(colliderOn("Catcher"));
    // Each of the five moves is sampled in its middle.
    advanceTo(contact + 0.5);
    // The path tells who carries the donut: it is found under Catcher after the pick-up and under
    // Tray once put down. In the first move it is not yet under the catcher.
    EXPECT_EQ(host.tryObject("Catcher/FriedDonut"), nullptr);
    advanceTo(contact + 1.5);
    EXPECT_NEAR(host.object("Catcher/BackArm").transform().localEulerAngles().z, 5, 0.1);
    EXPECT_NEAR(host.object("Catcher/FrontArm").transform().localEulerAngles().z, -5, 0.1);
    EXPECT_NE(host.tryObject("Catcher/FriedDonut"), nullptr) << "picked up";
    advanceTo(contact + 2.5);
    EXPECT_NE(host.tryObject("Tray/FriedDonut"), nullptr) << "put down";
    // Remembered while the tray is still at x = -5.16. The tray ends at 0.33, so the donut must
    // have moved by the same 5.49 to show that it travels with the plate.
    const rt::Vec3 onPlate = at("Tray/FriedDonut");
    EXPECT_LT(at("Catcher").x, -7.5f) << "leaving";
    advanceTo(contact + 3.5);
    expectNear(at("Catcher"), {-15.29f, 0.76f, 0});
    // The pan rests at x = 2.85 and ends at 17.31, so a value past 3.5 shows that the fourth move
    // is under way.
    EXPECT_GT(at("Pan").x, 3.5f) << "leaving";
    advanceTo(contact + 4.5);
    expectNear(at("Pan"), {17.31f, -0.65f, 0});
    // Next stays hidden during the fifth move and is up by 5.2 s, so the scene cannot be left
    // before the tray has arrived.
    EXPECT_FALSE(active("Next"));
    advanceTo(contact + 5.2);
    expectNear(at("Tray"), {0.33f, -1.44f, 0});
    expectNear(at("Tray/FriedDonut"), onPlate + rt::Vec3{0.33f + 5.16f, 0, 0});
    EXPECT_TRUE(active("Next"));
    EXPECT_FALSE(active("SettingsPanel/setBtn"));
}

TEST_F(DonutFryer, NextOpensTheDonutIcingScene) {
    fryerUpToTheCatcher();
    dropOnto("Catcher", "CatcherTarget");
    // Just past the five moves of one second each, when Next can be tapped.
    host.advance(5.1);
    host.tap("Next");
    EXPECT_EQ(reported("After Baking Complete of Donut "), 1);
    host.advance(0.1);
    // The loading scene is the active one here; sceneInd holds the scene it is to open.
    EXPECT_EQ(host.activeScene(), 1);
    EXPECT_EQ(LoadingScene::sceneInd, 11);
}

}  // namespace
}  // namespace game::testing_baking
