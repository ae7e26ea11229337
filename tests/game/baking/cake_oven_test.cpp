// The cake oven on its real scene: the mould choice, the oven's door, the tin into the
// oven, the zoom to the close-up, the 10 s timer, the take-out and the cake's jump.
#include "game/baking/baking_test_support.h"
#include "platform/audio/headless_mixer.h"
#include "platform/core/scheduler.h"
#include "platform/effects/particle_effect.h"
#include "shell/loading_scene.h"
#include "shell/setting_handler.h"

namespace game::testing_baking {
namespace {

// Adds nothing to OvenScenes but a suite name. The tests that open the oven through openOven()
// leave recipe_ at 0, and the ovenUpTo... helpers set it, so counterTin() and ovenTin() name the
// right tin after those helpers have run.
class CakeOven : public OvenScenes {};

TEST_F(CakeOven, OnlyTheRecipesTinLightsUpInThePanel) {
    for (int recipe : {0, 1, 2}) {
        SCOPED_TRACE(recipe);
        // One host serves all three passes, so the events of the recipe before are dropped here.
        // Without this the count below would be 2 on the second pass and 3 on the third.
        host.analytics().clear();
        openOven(recipe);
        const char* shapes[] = {"Grid/Round", "Grid/Long", "Grid/Cube"};
        for (int i : {0, 1, 2}) {
            EXPECT_EQ(colliderOn(shapes[i]), i == recipe);
            EXPECT_EQ(animatorOn(shapes[i]), i == recipe);
            EXPECT_FLOAT_EQ(alphaOf(shapes[i]), i == recipe ? 1.0f : 0.5f);
        }
        host.advance(1.05);
        expectNear(at("Grid"), {-6.5f, 0, 0});
        EXPECT_EQ(reported("Baking Scene Started of Cake "), 1);
    }
}

TEST_F(CakeOven, TheOvenArrivesTwoSecondsAfterTheTinIsChosen) {
    openOven();
    host.advance(1.1);
    // The mark is taken after the panel has come in, so the exact lists below hold what the tap
    // sets off and nothing from the opening of the scene.
    const size_t mark = soundMark();
    host.tap("Grid/Round");
    const double t0 = now();
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "back_swipe_obj"}));
    EXPECT_FALSE(animatorOn("Grid/Round"));
    advanceTo(t0 + 1.05);
    expectNear(at("MainScene/Counter/RoundTin"), {-1.1f, -1.07f, 0});
    EXPECT_TRUE(active("hit5"));
    // The checks at 1.95 s and 2.05 s stand on either side of the two seconds: first the door must
    // still be dead, then the oven must be in place and tappable.
    advanceTo(t0 + 1.95);
    EXPECT_FALSE(colliderOn("MainScene/Oven/DoorClose"));
    EXPECT_FALSE(active("MainScene/OvenIndicator"));
    advanceTo(t0 + 2.05);
    expectNear(at("MainScene/Oven"), {5.6f, 1.9f, 0});
    EXPECT_TRUE(colliderOn("MainScene/Oven/DoorClose"));
    EXPECT_TRUE(active("MainScene/OvenIndicator"));
    // Counted from the same mark as the first list, so the tap's two sounds stand here again
    // before the two that came with the tin and the oven.
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "back_swipe_obj", "hit5", "back_swipe"}));
}

TEST_F(CakeOven, ASecondTapBeforeThePanelHasGoneReplaysTheChoice) {
    openOven();
    host.advance(1.1);
    const size_t mark = soundMark();
    host.tap("Grid/Round");
    // Half a second is short enough for the tile to be still within reach of a tap. The 2.1 s
    // after the second tap let both runs finish.
    host.advance(0.5);
    host.tap("Grid/Round");
    host.advance(2.1);
    // The two runs overlap by 1.5 s or so and their sounds mix, so the sounds are counted by name
    // instead of compared as a sequence.
    const Sounds sounds = soundsSince(mark);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "side_btn"), 2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "hit5"), 2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "back_swipe"), 2);
    // Both runs must end in the same places as a single choice does; a slide that added to the
    // current position would end further along.
    expectNear(at("MainScene/Counter/RoundTin"), {-1.1f, -1.07f, 0});
    expectNear(at("MainScene/Oven"), {5.6f, 1.9f, 0});
    expectNear(at("Grid"), {-20, 0, 0});
}

TEST_F(CakeOven, TheTinCannotGoIntoAClosedOven) {
    ovenUpToTheDoor();
    const rt::Vec3 before = at(counterTin());
    // dropOnto() cannot be used here, as it expects the target to take the tin. The drag is played
    // in full, and the tin must then be back where it started.
    host.drag(counterTin(), "MainScene/Oven/OvenTarget", 0.4);
    host.advance(1);
    // The tin loses its Drag_Baking when a target takes it, which is also what dropOnto() waits
    // for; still having it means that the tin was refused.
    EXPECT_NE(host.object(counterTin()).getComponent<Drag_Baking>(), nullptr);
    expectNear(at(counterTin()), before);
    EXPECT_FALSE(colliderOn("MainScene/Oven/OvenTarget"));

    host.tap("MainScene/Oven/DoorClose");
    EXPECT_FALSE(active("MainScene/Oven/DoorClose"));
    EXPECT_TRUE(colliderOn(counterTin()));
    EXPECT_TRUE(colliderOn("MainScene/Oven/OvenTarget"));
    EXPECT_TRUE(animatorOn(counterTin()));
}

TEST_F(CakeOven, TheTinShrinksIntoTheOvenAndTheOvenZoomsToTheCloseUp) {
    ovenUpToTheDoor();
    host.tap("MainScene/Oven/DoorClose");
    size_t mark = soundMark();
    // The times below count from the contact, not from the release of the finger: dropOnto() reads
    // the clock as soon as the tin is taken.
    const double contact = dropOnto(counterTin(), "MainScene/Oven/OvenTarget");
    EXPECT_EQ(soundsSince(mark), (Sounds{"grab", "collision"}));
    EXPECT_FALSE(colliderOn("MainScene/Oven/OvenTarget"));
    advanceTo(contact + 0.95);
    EXPECT_FALSE(colliderOn("MainScene/Oven/DoorOpen"));
    advanceTo(contact + 1.05);
    EXPECT_TRUE(colliderOn("MainScene/Oven/DoorOpen"));
    EXPECT_TRUE(active("MainScene/Indicator"));
    // Now part of the oven, at the oven's cavity.
    EXPECT_TRUE(host.tryObject("MainScene/Oven/RoundTin") != nullptr);
    expectNear(at("MainScene/Oven/RoundTin"), {5.12f, 1.71f, 0});

    mark = soundMark();
    host.tap("MainScene/Oven/DoorOpen");
    // DoorOpen is the open door, so tapping it shuts the oven. The zoom is over 1 s from here and
    // the view changes at about 1.5 s, hence the checks at 1.05 s and 1.55 s.
    const double shut = now();
    EXPECT_TRUE(active("MainScene/Oven/Door"));
    EXPECT_FALSE(active("MainScene/Indicator"));
    advanceTo(shut + 1.05);
    expectNear(at("MainScene/Oven"), {-0.04f, 0.01f, 0});
    EXPECT_NEAR(host.object("MainScene/Oven").transform().localScale().x, 1, 0.01);
    EXPECT_TRUE(active("Fade"));
    EXPECT_TRUE(active("MainScene"));
    advanceTo(shut + 1.55);
    EXPECT_FALSE(active("MainScene"));
    EXPECT_TRUE(active("OvenScene"));
    EXPECT_TRUE(active(ovenTin()));
    EXPECT_TRUE(active("BlueIndicator"));
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "back_swipe_obj", "hit7"}));
}

// A lock that holds while the clock runs (the rate prompt sets it without pausing) must not
// lose the delayed change of view: it comes once the lock is gone.
TEST_F(CakeOven, TheDelayedStepsWaitForALockThatHoldsWithTheClockRunning) {
    ovenUpToTheDoor();
    host.tap("MainScene/Oven/DoorClose");
    dropOnto(counterTin(), "MainScene/Oven/OvenTarget");
    host.advance(1.1);
    host.tap("MainScene/Oven/DoorOpen");
    host.advance(1.2);  // the zoom is over; the switch of view is due in 0.3 s
    SettingHandler::isDrag = true;
    // Far longer than the 0.3 s that were left, so the change of view falls due under the lock and
    // has to be held back.
    host.advance(3);
    EXPECT_TRUE(active("MainScene"));
    EXPECT_FALSE(active("OvenScene"));
    SettingHandler::isDrag = false;
    // Shorter than the step's own delay: the held step must follow the end of the lock closely and
    // not start its wait again.
    host.advance(0.15);
    EXPECT_FALSE(active("MainScene"));
    EXPECT_TRUE(active("OvenScene"));

    host.tap("OvenScene/LargeOven/BtnBlue");
    host.advance(12.1);
    host.tap("OvenScene/LargeOven/FinalDoor");
    SettingHandler::isDrag = true;
    // The same for the take-out, which without a lock comes about 0.6 s after the tap on the door.
    host.advance(2);
    EXPECT_FALSE(active("CakeJump"));
    SettingHandler::isDrag = false;
    host.advance(0.15);
    EXPECT_TRUE(active("CakeJump"));
    EXPECT_EQ(host.engine().scheduler().pendingCalls(), 0u) << "each step ran once";
}

TEST_F(CakeOven, TwelveSecondsFromTheSwitchToTheBakedCake) {
    ovenUpToTheCloseUp();
    // ovenTin() depends on the recipe stored by ovenUpToTheCloseUp(), so these paths are built
    // after that call.
    const std::string cake = ovenTin() + "/Cake";
    const std::string batter = ovenTin() + "/Batter";
    host.tap("OvenScene/LargeOven/BtnBlue");
    const double t0 = now();
    EXPECT_FALSE(active("Fade"));
    EXPECT_FALSE(active("BlueIndicator"));
    EXPECT_FALSE(colliderOn("OvenScene/LargeOven/BtnBlue"));
    EXPECT_FLOAT_EQ(alphaOf("OvenScene/LargeOven/Red"), 0.5f);
    EXPECT_FLOAT_EQ(alphaOf("OvenScene/LargeOven/Green"), 1);
    // The clock takes 2 s to come in and the needle then runs for 10 s, so the cake is whole at 2
    // + 7 = 9 s and the door can be opened at 2 + 10 = 12 s.
    advanceTo(t0 + 2.05);
    expectNear(at("Clock"), {-6.88f, 2.68f, 0});
    EXPECT_TRUE(host.component<rt::ParticleEffect>("OvenScene/Steam").isPlaying());
    // The cake is whole 7 s after the needle starts, 3 s before the switch is back.
    advanceTo(t0 + 8.9);
    EXPECT_LT(alphaOf(cake), 1);
    advanceTo(t0 + 9.05);
    EXPECT_FLOAT_EQ(alphaOf(cake), 1);
    EXPECT_FLOAT_EQ(alphaOf(batter), 1);
    advanceTo(t0 + 11.95);
    EXPECT_FALSE(colliderOn("OvenScene/LargeOven/FinalDoor"));
    // Taken 0.1 s before the end of the timer, so the list below proves that hit1 sounds at that
    // moment and not earlier.
    const size_t mark = soundMark();
    advanceTo(t0 + 12.05);
    EXPECT_TRUE(colliderOn("OvenScene/LargeOven/FinalDoor"));
    EXPECT_TRUE(active("BlueIndicator"));
    expectNear(at("BlueIndicator"), {-2.94f, 0.34f, 0});
    EXPECT_TRUE(active("hit1"));
    EXPECT_EQ(soundsSince(mark), Sounds{"hit1"});
    EXPECT_FALSE(host.component<rt::ParticleEffect>("OvenScene/Steam").isPlaying());
    EXPECT_FLOAT_EQ(alphaOf("OvenScene/LargeOven/Red"), 1);
    EXPECT_FLOAT_EQ(alphaOf("OvenScene/LargeOven/Green"), 0.5f);
    // The batter is still fading while the door can already be opened.
    advanceTo(t0 + 13);
    EXPECT_GT(alphaOf(batter), 0);
    EXPECT_LT(alphaOf(batter), 1);
    // By now the batter has faded out and the clock is back at the place where it waits before the
    // switch is tapped.
    advanceTo(t0 + 19.1);
    EXPECT_FLOAT_EQ(alphaOf(batter), 0);
    expectNear(at("Clock"), {-15.18f, 2.52f, 0});
}

TEST_F(CakeOven, TheSwitchUnderTheInputLockOnlyHidesTheFade) {
    ovenUpToTheCloseUp();
    // Shown by hand, so that the check below sees the tap hide it whatever state the steps before
    // left it in.
    host.object("Fade").setActive(true);
    SettingHandler::isDrag = true;
    const size_t mark = soundMark();
    host.tap("OvenScene/LargeOven/BtnBlue");
    // Unlocked, the clock would have arrived after 2 s. Finding it at its waiting place after 2.5
    // s shows that the timer never started.
    host.advance(2.5);
    EXPECT_FALSE(active("Fade"));
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_TRUE(colliderOn("OvenScene/LargeOven/BtnBlue"));
    EXPECT_TRUE(active("BlueIndicator"));
    expectNear(at("Clock"), {-15.18f, 2.52f, 0});
    SettingHandler::isDrag = false;
    host.tap("OvenScene/LargeOven/BtnBlue");
    // The switch loses its collider when it accepts a tap, so this shows that the tap under the
    // lock did not use it up.
    EXPECT_FALSE(colliderOn("OvenScene/LargeOven/BtnBlue")) << "still tappable after the lock";
}

TEST_F(CakeOven, TheCakeComesOutAndJumpsOntoTheStand) {
    ovenUpToTheBakedCake();
    size_t mark = soundMark();
    host.tap("OvenScene/LargeOven/FinalDoor");
    const double t0 = now();
    EXPECT_FALSE(active("OvenScene/LargeOven/FinalDoor"));
    EXPECT_FALSE(active("hit1"));
    EXPECT_TRUE(active("Fade"));
    // Read while the close-up is still shown: the tin under CakeJump must appear at this very
    // place, or the change of view would show as a jump. The cake's landing place is measured from
    // it too.
    const rt::Vec3 tinOnScreen = at(ovenTin());
    advanceTo(t0 + 0.55);
    EXPECT_TRUE(active("OvenScene"));
    advanceTo(t0 + 0.65);
    EXPECT_FALSE(active("OvenScene"));
    EXPECT_TRUE(active("CakeJump"));
    EXPECT_FALSE(host.object("OvenScene/LargeOven/Glass").activeSelf());
    const std::string tin = "CakeJump/" + tinName(0);
    expectNear(at(tin), tinOnScreen);
    // active() reads an object's own flag, which can be true under a hidden parent.
    // activeInHierarchy() also proves that the parents are shown.
    EXPECT_TRUE(host.object(tin).activeInHierarchy());
    EXPECT_TRUE(host.object("CakeJump/BlueIndicator").activeInHierarchy());
    EXPECT_TRUE(colliderOn(tin + "/Cake"));
    EXPECT_EQ(soundsSince(mark), (Sounds{"hit6", "task_complete"}));

    mark = soundMark();
    host.tap(tin + "/Cake");
    const double jump = now();
    EXPECT_FALSE(colliderOn(tin + "/Cake"));
    EXPECT_FALSE(host.object("CakeJump/BlueIndicator").activeSelf());
    advanceTo(jump + 0.45);
    EXPECT_FALSE(active("Next"));
    advanceTo(jump + 0.55);
    EXPECT_TRUE(active("Next"));
    EXPECT_FALSE(active("SettingsPanel/setBtn"));
    EXPECT_TRUE(active("hit4"));
    // The cake lands 8.15 to the right of the tin at the same height. expectNear() compares x and
    // y and ignores z.
    expectNear(at(tin + "/Cake"), tinOnScreen + rt::Vec3{8.15f, 0, 0});
    EXPECT_EQ(soundsSince(mark), Sounds{"hit4"});
}

TEST_F(CakeOven, NextOpensTheIcingSceneThroughTheLoadingScene) {
    // Recipe 2 is the cube tin, hence the CubeTin path below; it takes a tin other than the round
    // one through to the end.
    ovenUpToTheBakedCake(2);
    host.tap("OvenScene/LargeOven/FinalDoor");
    host.advance(0.7);
    host.tap("CakeJump/CubeTin/Cake");
    host.advance(0.6);
    SettingHandler::isDrag = true;
    host.tap("Next");
    host.advance(0.1);
    EXPECT_EQ(host.activeScene(), kCakeOvenScene) << "the lock stops Next";
    SettingHandler::isDrag = false;
    host.tap("Next");
    // Exactly one report after two taps: the tap under the lock must not have reported anything
    // either.
    EXPECT_EQ(reported("After Baking Complete of Cake "), 1);
    host.advance(0.1);
    // The test stops in the loading scene, where sceneInd already holds the scene to open next.
    EXPECT_EQ(host.activeScene(), 1);
    EXPECT_EQ(LoadingScene::sceneInd, 5);
}

}  // namespace
}  // namespace game::testing_baking
