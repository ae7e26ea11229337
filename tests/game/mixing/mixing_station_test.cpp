// The mixing station on its real scene: the opening, the grid buttons, the eggs, the
// butter, the flour, the beater and the next button, with their sounds and timings.
#include <gtest/gtest.h>

#include "game/mixing/mixing_test_support.h"
#include "platform/audio/headless_mixer.h"
#include "platform/core/engine.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/services/recording_analytics.h"
#include "shell/audio_manager.h"
#include "shell/loading_scene.h"
#include "shell/my_button.h"
#include "shell/setting_handler.h"

namespace game::testing_mixing {
namespace {

using Sounds = std::vector<std::string>;

// A missing Animator and a disabled one both give false, so a check that it is false also passes
// on an object whose component was removed altogether.
bool animatorOn(const rt::GameObject& object) {
    auto* animator = object.getComponent<rt::Animator>();
    return animator && animator->enabled();
}
// The Sprite is read without a null check, so the object passed in must carry one.
float alphaOf(const rt::GameObject& object) {
    return object.getComponent<rt::Sprite>()->color.a;
}

// This empty fixture gives the plain TEST_F cases a suite of their own, while the parameterised
// suites below derive from MixingScene separately and add their own parameter type.
class MixingStation : public MixingScene {};

// --- Opening -------------------------------------------------------------------------------

struct ProductLabel {
    int product;
    const char* label;  // empty: nothing is reported
};

class MixingStation_Opening : public MixingScene,
                              public testing::WithParamInterface<ProductLabel> {};

// The timeline is read from both sides of its edges. After two frames and 1 s the panel stands at
// -6.5 with the bowl still small; 0.9 s later the bowl is still growing; 0.15 s more brings the
// total just past 2.05 s, which is kOpening, and the eggs button can be pressed. The other tests
// skip this stretch by advancing kOpening in one go.
TEST_P(MixingStation_Opening, PanelSlidesInThenTheBowlGrowsThenTheEggsButtonWakes) {
    open(GetParam().product);
    rt::Camera* camera = rt::Camera::main(host.engine());
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.7708334f);
    const auto& events = host.analytics().events();
    // Only the first character is tested: an empty label starts with the terminating zero and
    // takes the branch that expects no report. The size is asserted before events[0] is read, so a
    // missing report ends the test instead of indexing an empty list.
    if (*GetParam().label) {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], (rt::AnalyticsEvent{rt::AnalyticsEvent::Kind::Report, "GamePlay",
                                                 "GamePlayStartWithLevel", GetParam().label}));
    } else {
        EXPECT_TRUE(events.empty());
    }

    host.advanceFrames(2);
    EXPECT_EQ(timesPlayed("back_swipe"), 1) << "as the panel sets off";
    host.advance(1);
    expectNear(at("Grid"), {-6.5f, 0, 0});
    EXPECT_LT(host.object("Bowl").transform().localScale().x, 0.95f);
    EXPECT_FALSE(colliderOn("Grid/EggsButton"));

    host.advance(0.9);
    EXPECT_FALSE(colliderOn("Grid/EggsButton")) << "the bowl is still growing";
    host.advance(0.15);
    EXPECT_FLOAT_EQ(host.object("Bowl").transform().localScale().x, 1);
    EXPECT_TRUE(colliderOn("Grid/EggsButton"));
    EXPECT_TRUE(animatorOn(host.object("Grid/EggsButton")));
    EXPECT_FALSE(colliderOn("Grid/ButterButton"));
    EXPECT_TRUE(host.errors().empty());
}

// The labels are compared whole, trailing space included. Product 2 is the one with no report, and
// the same product is used further down for a Next press that leads nowhere.
INSTANTIATE_TEST_SUITE_P(Products, MixingStation_Opening,
                         testing::Values(ProductLabel{0, "Mixing Process Started of Cake "},
                                         ProductLabel{1, "Mixing Process Started of Donut "},
                                         ProductLabel{2, ""}),
                         [](const testing::TestParamInfo<ProductLabel>& p) {
                             // The name is built from the number because GoogleTest accepts only
                             // letters, digits and underscores in it, and the label contains
                             // spaces.
                             return "Product" + std::to_string(p.param.product);
                         });

// --- Grid buttons --------------------------------------------------------------------------

TEST_F(MixingStation, AGridButtonSendsTheTrayInAndIsUsedUpForGood) {
    open();
    host.advance(kOpening);
    // The mark is the number of clips played so far. Taking it after the opening keeps the panel's
    // own back_swipe out of the list that soundsSince() returns.
    const size_t mark = soundMark();
    host.tap("Grid/EggsButton");
    host.advanceFrames(1);
    // The whole list is compared, so an extra sound or a different order fails as well. The
    // parentheses around Sounds{...} keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "back_swipe", "back_swipe_obj"}));
    EXPECT_EQ(manager().indexPas, 0);
    EXPECT_FALSE(colliderOn("EggTray/Eggs/Egg1")) << "the eggs wait for their tray to arrive";

    host.advance(1.05);
    expectNear(at("Grid"), {-12.88f, 0, 0});
    expectNear(at("EggTray"), {6.33f, -2.54f, 0});
    for (const char* egg : {"EggTray/Eggs/Egg1", "EggTray/Eggs/Egg2", "EggTray/Eggs/Egg3"})
        EXPECT_TRUE(colliderOn(egg)) << egg;
    EXPECT_TRUE(colliderOn("ButterTray/ButterCubes/Cube1"));
    EXPECT_FALSE(host.object("BoxIndicator").activeSelf()) << "only the flour tray shows it";

    // A used button stays in the scene as a half-transparent sprite, but loses both its MyButton
    // and its collider, so switching colliders back on later cannot revive it.
    rt::GameObject& used = host.object("Grid/EggsButton");
    EXPECT_EQ(used.getComponent<MyButton>(), nullptr);
    EXPECT_EQ(used.getComponent<rt::BoxCollider2D>(), nullptr);
    EXPECT_FALSE(animatorOn(used));
    EXPECT_EQ(used.getComponent<rt::Sprite>()->color, (rt::Color{1, 1, 1, 0.5f}));
}

TEST_F(MixingStation, AGridPressRetiresThePressableButtonWhicheverIndexItSends) {
    open();
    host.advance(kOpening);
    // The message goes straight to the manager with index 1 while the eggs button is the pressable
    // one. The index picks the tray, so the butter tray arrives, yet the eggs button loses its
    // MyButton and the butter button keeps its own.
    host.engine().sendMessage(host.object("Manager"), "GridPressed", 1);
    host.advance(1.1);
    EXPECT_EQ(manager().indexPas, 1);
    expectNear(at("ButterTray"), {6.33f, -2.54f, 0});
    expectNear(at("EggTray"), kTrayGone);
    EXPECT_EQ(host.object("Grid/EggsButton").getComponent<MyButton>(), nullptr);
    EXPECT_NE(host.object("Grid/ButterButton").getComponent<MyButton>(), nullptr);
}

TEST_F(MixingStation, NextWithoutAKnownProductSoundsAndStays) {
    open(2);
    host.advance(kOpening);
    const size_t mark = soundMark();
    // Sending the message directly reaches the handler without beating first, which is what makes
    // the Next button appear in normal play. Both sounds are heard, yet the active scene is
    // unchanged two frames later.
    host.engine().sendMessage(host.object("Manager"), "Next");
    host.advanceFrames(2);
    EXPECT_EQ(soundsSince(mark), (Sounds{"side_btn", "click"}));
    EXPECT_EQ(host.activeScene(), kMixingScene);
}

// While the lock holds (the settings panel is open, say), the three handlers change nothing;
// only Next still answers with its button sound.
struct LockedHandler {
    const char* handler;
    int argument;  // -1: none
    Sounds heard;
};

class MixingStation_Locked : public MixingScene,
                             public testing::WithParamInterface<LockedHandler> {};

TEST_P(MixingStation_Locked, TapsUnderTheInputLockDoNothing) {
    open();
    host.advance(kOpening);
    // The lock is set by hand after the opening has finished, so the starting state is the normal
    // one with the eggs button awake, and whatever stays unchanged below is due to the lock.
    SettingHandler::isDrag = true;
    const size_t mark = soundMark();
    rt::GameObject& target = host.object("Manager");
    const LockedHandler& h = GetParam();
    // A negative argument selects the sendMessage form without a value, which RemoveBoxLid and
    // Next are sent with; GridPressed gets its index, and 0 counts as a real one.
    if (h.argument < 0)
        host.engine().sendMessage(target, h.handler);
    else
        host.engine().sendMessage(target, h.handler, h.argument);
    // This is as long as tapGrid() waits for a tray to arrive. A tray that had set off would be in
    // place by now, so finding it at kTrayGone shows that it never started.
    host.advance(1.1);

    EXPECT_EQ(soundsSince(mark), h.heard);
    // One set of checks serves all three handlers: the panel, the egg tray and the eggs button
    // answer for GridPressed, the lid and the box collider for RemoveBoxLid, and the active scene
    // for Next.
    expectNear(at("Grid"), {-6.5f, 0, 0});
    expectNear(at("EggTray"), kTrayGone);
    EXPECT_TRUE(colliderOn("Grid/EggsButton"));
    EXPECT_TRUE(host.object("FlourTray/BoxHolder/Lid").activeSelf());
    EXPECT_FALSE(colliderOn("FlourTray/BoxHolder/Box"));
    EXPECT_EQ(host.activeScene(), kMixingScene);
    EXPECT_TRUE(host.analytics().events().size() == 1) << "only the opening's report";
}

INSTANTIATE_TEST_SUITE_P(Handlers, MixingStation_Locked,
                         testing::Values(LockedHandler{"GridPressed", 0, {}},
                                         LockedHandler{"RemoveBoxLid", -1, {}},
                                         LockedHandler{"Next", -1, {"side_btn"}}),
                         [](const testing::TestParamInfo<LockedHandler>& p) {
                             return std::string(p.param.handler);
                         });

TEST_F(MixingStation, AGridTapUnderTheLockLeavesTheButtonPressable) {
    open();
    host.advance(kOpening);
    SettingHandler::isDrag = true;
    host.tap("Grid/EggsButton");
    host.advance(1.1);
    // The lock is released before the second tap, which then has to bring the tray in. This shows
    // that the first tap did not use the button up, beyond the component still being there.
    SettingHandler::isDrag = false;
    EXPECT_NE(host.object("Grid/EggsButton").getComponent<MyButton>(), nullptr);
    tapGrid("EggsButton");
    expectNear(at("EggTray"), {6.33f, -2.54f, 0});
}

// --- Eggs ----------------------------------------------------------------------------------

TEST_F(MixingStation, AnEggKnocksTiltsCracksAndFallsInUnderTheLock) {
    upToTheEggs();
    rt::GameObject& egg = host.object("EggTray/Eggs/Egg1");
    // Shell and liquid are looked up before the drop because their paths change: the egg moves
    // under EggTarget at the contact, and both parts move under BrokenEggs at the crack. The
    // references stay good through both moves.
    rt::GameObject& shell = host.object("EggTray/Eggs/Egg1/Shell");
    rt::GameObject& liquid = host.object("EggTray/Eggs/Egg1/Liquid");
    const size_t mark = soundMark();
    // The returned time is that of the contact, which dropOnto() recognises by the egg losing its
    // Drag_Mixing. Every later step is given as t0 plus an offset, so small overshoots of single
    // advances do not add up.
    const double t0 = dropOnto("EggTray/Eggs/Egg1", "EggTarget");

    EXPECT_EQ(soundsSince(mark), Sounds{"egg"});
    EXPECT_TRUE(SettingHandler::isDrag);
    EXPECT_EQ(manager().eggcount, 1);
    EXPECT_FALSE(host.object("Indicator").activeSelf());
    EXPECT_EQ(egg.parent(), &host.object("EggTarget"));
    EXPECT_TRUE(egg.child(2)->activeSelf()) << "the crack shows at once";
    EXPECT_FALSE(colliderOn("EggTray/Eggs/Egg2"));
    EXPECT_FALSE(colliderOn("EggTray/Eggs/Egg3"));

    // The knock on the rim, the move over the bowl and the tilt, in the target's space.
    struct Waypoint {
        double at;
        rt::Vec3 local;
    };
    // The first three moves take 0.2 s each and the last one 1 s, ending at 1.6 s. Looking 0.02 s
    // early, at 0.18, 0.38, 0.58 and 1.58 s, catches the egg before the next move carries it off;
    // the wider tolerance of 0.06 covers the distance still left.
    for (const Waypoint& w :
         {Waypoint{0.2, {0.51f, 0.39f, 0}}, Waypoint{0.4, {0.91f, 0.39f, 0}},
          Waypoint{0.6, {0.51f, 0.39f, 0}}, Waypoint{1.6, {-2.98f, 2.45f, 0}}}) {
        advanceTo(t0 + w.at - 0.02);  // nearly there: the moves ease out
        expectNear(localAt(egg), w.local, 0.06f);
    }
    // Twice its size is what the egg grew to while held, and it keeps that size on its way over
    // the bowl.
    EXPECT_NEAR(egg.transform().localScale().x, 2, 0.01f);
    // Taken 0.05 s before the crack, this look shows that the shell is not out early; the look at
    // 2.7 s shows that it is not late.
    advanceTo(t0 + 2.55);
    EXPECT_FALSE(shell.activeSelf());
    EXPECT_EQ(timesPlayed("egg_cracking"), 0);

    // The crack, 2.6 s after the contact.
    advanceTo(t0 + 2.7);
    EXPECT_NEAR(egg.transform().localEulerAngles().z, 90, 0.01f);
    EXPECT_EQ(timesPlayed("egg_cracking"), 1);
    EXPECT_FALSE(egg.activeSelf());
    EXPECT_TRUE(shell.activeSelf());
    EXPECT_TRUE(liquid.activeSelf());
    EXPECT_EQ(shell.parent(), &host.object("BrokenEggs"));
    EXPECT_EQ(liquid.parent(), &host.object("BrokenEggs"));
    EXPECT_EQ(host.log().count("drag script Egg1"), 2u) << "at the contact and at the crack";

    advanceTo(t0 + 3.1);
    expectNear(localAt(liquid), {-2.64f, 1.14f, 0}, 0.06f);
    // The liquid's second move lies between the looks at 3.1 s and 4.2 s. The lock, still on here,
    // is released by 4.2 s, when the egg in the bowl also takes the liquid's place and the
    // remaining eggs can be grabbed again.
    advanceTo(t0 + 4.05);
    EXPECT_TRUE(SettingHandler::isDrag) << "held until the liquid has settled";
    EXPECT_FALSE(host.object("Bowl/BowlItems/EggInBowl1").activeSelf());

    advanceTo(t0 + 4.2);
    expectNear(localAt(liquid), {-2.72f, -0.3f, 0});
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(host.object("Bowl/BowlItems/EggInBowl1").activeSelf());
    EXPECT_FALSE(shell.activeSelf());
    EXPECT_FALSE(liquid.activeSelf());
    EXPECT_TRUE(colliderOn("EggTray/Eggs/Egg2"));
    EXPECT_TRUE(colliderOn("EggTarget")) << "it takes eggs until the third";
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(MixingStation, NoOtherEggCanBeTakenWhileOneCracks) {
    upToTheEggs();
    dropOnto("EggTray/Eggs/Egg1", "EggTarget");
    host.advance(1);
    // The other eggs' colliders are off and the lock holds: the press finds nothing to grab.
    host.drag("EggTray/Eggs/Egg2", "EggTarget", 0.3);
    host.advance(0.5);
    // Losing Drag_Mixing is the sign of an item being taken, so its presence here, together with a
    // count still at 1, shows that the second egg never reached the target's handler.
    EXPECT_NE(host.object("EggTray/Eggs/Egg2").getComponent<Drag_Mixing>(), nullptr);
    EXPECT_EQ(manager().eggcount, 1);
}

TEST_F(MixingStation, TheThirdEggsTrayLeavesWhileItsLiquidFallsAndThePanelReturns) {
    upToTheEggs();
    for (const char* egg : {"EggTray/Eggs/Egg1", "EggTray/Eggs/Egg2"}) {
        dropOnto(egg, "EggTarget");
        // The wait lasts until the lock is released and the other eggs' colliders are back, as the
        // single-egg test shows at 4.2 s. A shorter one would leave the next egg impossible to
        // grab.
        host.advance(4.2);
    }
    EXPECT_TRUE(colliderOn("EggTarget"));
    const double t0 = dropOnto("EggTray/Eggs/Egg3", "EggTarget");

    // The liquid's first move ends 3.1 s after the contact; the tray sets off then.
    advanceTo(t0 + 3.05);
    expectNear(at("EggTray"), {6.33f, -2.54f, 0});
    EXPECT_FALSE(colliderOn("ButterTarget"));
    // Two things overlap here: the tray has left 6.33 while the third liquid still holds the lock.
    // The egg target closes and the butter target opens as the tray leaves, before the butter
    // button can be pressed.
    advanceTo(t0 + 3.35);
    EXPECT_GT(at("EggTray").x, 6.5f);
    EXPECT_TRUE(SettingHandler::isDrag) << "the third egg's liquid is still falling";
    EXPECT_FALSE(colliderOn("EggTarget"));
    EXPECT_TRUE(colliderOn("ButterTarget"));
    EXPECT_EQ(timesPlayed("hit5"), 0);

    // The tray is gone 1 s later: the burst, and the panel sets off.
    const size_t mark = soundMark();
    advanceTo(t0 + 4.25);
    expectNear(at("EggTray"), kTrayGone);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(host.object("Bowl/BowlItems/EggInBowl3").activeSelf());
    EXPECT_EQ(soundsSince(mark), (Sounds{"hit5", "task_complete"}));
    EXPECT_TRUE(host.object("hit5").activeSelf());
    EXPECT_EQ(manager().count, 1);
    // The panel travels from -12.88 to -6.5, so a place strictly between the two means it is under
    // way. Its next button must stay asleep until it stands still.
    advanceTo(t0 + 4.7);
    EXPECT_GT(at("Grid").x, -12.8f);
    EXPECT_LT(at("Grid").x, -6.6f);
    EXPECT_FALSE(colliderOn("Grid/ButterButton"));

    advanceTo(t0 + 5.3);
    expectNear(at("Grid"), {-6.5f, 0, 0});
    rt::GameObject& butter = host.object("Grid/ButterButton");
    EXPECT_EQ(butter.getComponent<rt::Sprite>()->color, (rt::Color{1, 1, 1, 1}));
    EXPECT_TRUE(colliderOn(butter));
    EXPECT_TRUE(animatorOn(butter));
    EXPECT_FALSE(colliderOn("Grid/FlourButton"));
    advanceTo(t0 + 6.4);
    expectNear(at("Indicator"), {-2.56f, 1.29f, 0});
    EXPECT_TRUE(host.errors().empty());
}

// --- Butter --------------------------------------------------------------------------------

TEST_F(MixingStation, ButterCubesDropInMeltAndTheSecondUnlocksTheFlour) {
    upToTheButter();
    // Finishing the eggs moves the indicator to a new place; finishing the butter must not. Its
    // position is kept here and compared at the end with a tolerance of 0.001 instead of the usual
    // 0.03.
    const rt::Vec3 indicatorBefore = at("Indicator");
    rt::GameObject& cube1 = host.object("ButterTray/ButterCubes/Cube1");
    size_t mark = soundMark();
    const double t0 = dropOnto("ButterTray/ButterCubes/Cube1", "ButterTarget");
    EXPECT_EQ(soundsSince(mark), Sounds{"collision"});
    EXPECT_TRUE(SettingHandler::isDrag);
    EXPECT_EQ(manager().butterCount, 1);
    EXPECT_FALSE(colliderOn("ButterTray/ButterCubes/Cube2"));

    advanceTo(t0 + 0.98);
    expectNear(localAt(cube1), {-9.46f, 6.44f, 0}, 0.06f);
    // The melt falls between 1.95 s and 2.12 s: the cube is hidden, its melted shape shown, the
    // lock released and the second cube made grabbable. meltButter() relies on this when it waits
    // 2.1 s after each cube.
    advanceTo(t0 + 1.95);
    EXPECT_TRUE(cube1.activeSelf());
    EXPECT_TRUE(SettingHandler::isDrag);
    advanceTo(t0 + 2.12);
    EXPECT_FALSE(cube1.activeSelf());
    EXPECT_TRUE(host.object("Bowl/Melted/Melted1").activeSelf());
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(colliderOn("ButterTray/ButterCubes/Cube2"));
    // The hidden cube is not destroyed but kept among the bowl's items, where it still counts as a
    // child. The beater test later counts both cubes for that reason.
    EXPECT_EQ(cube1.parent(), &host.object("Bowl/BowlItems"));
    EXPECT_TRUE(colliderOn("ButterTarget"));

    mark = soundMark();
    const double t1 = dropOnto("ButterTray/ButterCubes/Cube2", "ButterTarget");
    advanceTo(t1 + 2.12);
    EXPECT_EQ(soundsSince(mark), (Sounds{"collision", "hit6"}));
    EXPECT_TRUE(host.object("hit6").activeSelf());
    EXPECT_TRUE(host.tryObject("Bowl/BowlItems/Melted1") &&
                host.tryObject("Bowl/BowlItems/Melted2"))
        << "both melts join what fades out during beating";
    EXPECT_FALSE(colliderOn("ButterTarget"));
    EXPECT_TRUE(colliderOn("BoxTarget"));
    EXPECT_GT(at("ButterTray").x, 6.33f);

    advanceTo(t1 + 3.15);
    expectNear(at("ButterTray"), kTrayGone);
    EXPECT_EQ(manager().count, 2);
    advanceTo(t1 + 4.2);
    expectNear(at("Grid"), {-6.5f, 0, 0});
    EXPECT_TRUE(colliderOn("Grid/FlourButton"));
    EXPECT_EQ(host.object("Grid/FlourButton").getComponent<rt::Sprite>()->color,
              (rt::Color{1, 1, 1, 1}));
    expectNear(at("Indicator"), indicatorBefore, 0.001f);
    // timesPlayed() counts from the start of the scene, eggs included, so a total of 1 means the
    // butter added none.
    EXPECT_EQ(timesPlayed("task_complete"), 1) << "only the eggs end with it";
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(MixingStation, AnEggOnTheButterTargetIsIgnored) {
    upToTheButter();
    // The eggs have gone with their tray: a cube that says it is an egg stands in for one.
    host.component<Drag_Mixing>("ButterTray/ButterCubes/Cube1").itemType = ItemType::eggs;
    const rt::Vec3 home = at("ButterTray/ButterCubes/Cube1");
    host.drag("ButterTray/ButterCubes/Cube1", "ButterTarget", 0.4);
    // The wait lets the refused cube glide back to the place noted before the drag. It must still
    // carry Drag_Mixing, and the lock and the count must be as they were.
    host.advance(1);
    EXPECT_GE(host.log().count("drag script Cube1"), 1u) << "every contact is logged";
    EXPECT_NE(host.object("ButterTray/ButterCubes/Cube1").getComponent<Drag_Mixing>(), nullptr);
    expectNear(at("ButterTray/ButterCubes/Cube1"), home);
    EXPECT_EQ(manager().butterCount, 0);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(timesPlayed("collision"), 0);
}

TEST_F(MixingStation, AButterCubeShowsTheHintEvenWithoutItsSwitchObject) {
    upToTheButter();
    auto& cube = host.component<Drag_Mixing>("ButterTray/ButterCubes/Cube1");
    // With the reference cleared, holding the cube must still show the hint and letting go must
    // still hide it, so neither may depend on that object.
    cube.myMainObj = nullptr;
    host.dragTo("ButterTray/ButterCubes/Cube1", host.worldToScreen({6, 2, 0}), 0.2);
    EXPECT_TRUE(host.object("Indicator").activeSelf());
    host.release();
    EXPECT_FALSE(host.object("Indicator").activeSelf());
}

// --- Kind reactions: what each ingredient does while held and when let go short of the bowl.

struct KindRowCase {
    const char* name;
    Phase phase;
    const char* item;
    bool animatorWhileHeld;  // the animator's state while held, and back when let go
    bool animatorAfter;
    bool clipAfter;
};

class MixingStation_KindRows : public MixingScene,
                               public testing::WithParamInterface<KindRowCase> {};

TEST_P(MixingStation_KindRows, HeldThenLetGoShortOfTheBowl) {
    const KindRowCase& row = GetParam();
    // The earlier steps are played first because the item can be grabbed only then, and because
    // its home is read right afterwards: it has to be the place where it rests once its tray has
    // come in.
    reach(row.phase);
    rt::GameObject& item = host.object(row.item);
    const rt::Vec3 home = item.transform().position();
    // The raw clip list is indexed here, since soundsSince() leaves out the very grab and miss
    // sounds this test is about. The first clip after the grab and the first after the release are
    // checked by position.
    const size_t grabbed = host.playedClips().size();
    host.dragTo(row.item, host.worldToScreen({6.5f, 3.2f, 0}), 0.3);
    host.advance(0.7);
    EXPECT_TRUE(host.object("Indicator").activeSelf());
    EXPECT_EQ(animatorOn(item), row.animatorWhileHeld);
    // Held, it is lifted: a little bigger, with a shadow, and the grab was heard.
    EXPECT_GT(item.transform().feel().scale.x, 1.0f);
    EXPECT_GT(item.transform().shadow(), 0.0f);
    EXPECT_EQ(host.playedClips().at(grabbed), "grab");
    const size_t letGo = host.playedClips().size();
    host.release();
    EXPECT_EQ(item.transform().feel().scale.x, 1.0f);
    EXPECT_EQ(item.transform().shadow(), 0.0f);
    EXPECT_EQ(host.playedClips().at(letGo), "miss") << "a soft sound as it glides home";
    EXPECT_FALSE(host.object("Indicator").activeSelf());
    EXPECT_EQ(animatorOn(item), row.animatorAfter);
    auto* clip = item.getComponent<rt::ClipAnimation>();
    // An item without a ClipAnimation counts as not playing, so a row with clipAfter false accepts
    // both a stopped clip and no clip at all.
    EXPECT_EQ(clip && clip->isPlaying(), row.clipAfter);
    host.advance(0.75);
    expectNear(item.transform().position(), home);
    EXPECT_NE(item.getComponent<Drag_Mixing>(), nullptr);
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(MixingStation, AnEggGrowsWhileHeldAndOpensTheEggZoneOnlyThen) {
    upToTheEggs();
    rt::GameObject& egg = host.object("EggTray/Eggs/Egg2");
    // The zone's collider follows the hand: off before the grab, on while the egg is held, off
    // again at once on release. The egg's size goes from 1 to 2 and comes back only after the
    // glide home.
    EXPECT_FALSE(colliderOn("EggTarget"));
    host.dragTo("EggTray/Eggs/Egg2", host.worldToScreen({6.5f, 3.2f, 0}), 0.2);
    host.advance(0.7);
    EXPECT_FLOAT_EQ(egg.transform().localScale().x, 2);
    EXPECT_TRUE(colliderOn("EggTarget"));
    host.release();
    EXPECT_FALSE(colliderOn("EggTarget"));
    host.advance(0.75);
    EXPECT_FLOAT_EQ(egg.transform().localScale().x, 1);
}

// The beater differs from the others: its animator runs while it is held and is off once let go,
// with no clip playing, whereas egg and box pause the animator in the hand and resume it
// afterwards.
INSTANTIATE_TEST_SUITE_P(
    Ingredients, MixingStation_KindRows,
    testing::Values(
        KindRowCase{"Egg", Phase::eggs, "EggTray/Eggs/Egg1", false, true, true},
        // The butter row leaves the animator alone: the cube jiggles throughout.
        KindRowCase{"Butter", Phase::butter, "ButterTray/ButterCubes/Cube1", true, true, true},
        KindRowCase{"FlourBox", Phase::flourBox, "FlourTray/BoxHolder/Box", false, true, true},
        KindRowCase{"Beater", Phase::beater, "Beater", true, false, false}),
    [](const testing::TestParamInfo<KindRowCase>& p) { return std::string(p.param.name); });

// --- Flour ---------------------------------------------------------------------------------

TEST_F(MixingStation, TheFlourBoxOpensPoursAndLeavesAndTheBeaterComesIn) {
    upToTheButter();
    meltButter();
    // The button is tapped directly instead of through tapGrid(), so that the scene can be looked
    // at halfway. The two waits of 0.5 s and 0.6 s add up to the same 1.1 s.
    host.tap("Grid/FlourButton");
    host.advance(0.5);
    EXPECT_FALSE(host.object("BoxIndicator").activeSelf());
    host.advance(0.6);
    EXPECT_TRUE(host.object("BoxIndicator").activeSelf()) << "once the flour tray has arrived";
    EXPECT_FALSE(colliderOn("FlourTray/BoxHolder/Box"));

    size_t mark = soundMark();
    host.tap("FlourTray/BoxHolder/Lid");
    EXPECT_EQ(soundsSince(mark), Sounds{"side_btn"});
    EXPECT_TRUE(animatorOn(host.object("FlourTray")));
    EXPECT_FALSE(host.object("FlourTray/BoxHolder/Lid").activeSelf());
    EXPECT_FALSE(host.object("BoxIndicator").activeSelf());
    EXPECT_TRUE(colliderOn("FlourTray/BoxHolder/Box"));

    rt::GameObject& box = host.object("FlourTray/BoxHolder/Box");
    mark = soundMark();
    const double t0 = dropOnto("FlourTray/BoxHolder/Box", "BoxTarget");
    EXPECT_EQ(soundsSince(mark), Sounds{"collision"});
    EXPECT_FALSE(SettingHandler::isDrag) << "the flour never takes the lock";
    advanceTo(t0 + 0.98);
    expectNear(localAt(box), {1.52f, 1.67f, 0}, 0.06f);
    // The box has tilted to 80 degrees and the powder runs. With 3 s of pouring it is over at
    // about 5.1 s, between the looks at 4.9 s and 5.15 s.
    advanceTo(t0 + 2.1);
    EXPECT_NEAR(box.transform().localEulerAngles().z, 80, 0.01f);
    EXPECT_TRUE(manager().powderParticle->isPlaying());
    advanceTo(t0 + 4.9);
    EXPECT_GT(alphaOf(host.object("Bowl/Powder")), 0.3f);
    EXPECT_TRUE(manager().powderParticle);

    advanceTo(t0 + 5.15);
    EXPECT_FALSE(manager().powderParticle) << "poured for 3 s, then taken away";
    EXPECT_TRUE(colliderOn("BoxTarget"));
    // The targets change over in two steps: the box target closes once the box is upright again,
    // but the beater target opens only after the box has left, with the hit7 burst.
    advanceTo(t0 + 6.2);
    EXPECT_NEAR(box.transform().localEulerAngles().z, 1, 0.01f);
    EXPECT_FALSE(colliderOn("BoxTarget"));
    EXPECT_FALSE(colliderOn("BeaterTarget"));

    mark = soundMark();
    advanceTo(t0 + 7.25);
    expectNear(localAt(box), kBoxGone);
    EXPECT_EQ(soundsSince(mark), Sounds{"hit7"});
    EXPECT_TRUE(host.object("hit7").activeSelf());
    EXPECT_TRUE(colliderOn("BeaterTarget"));
    advanceTo(t0 + 8.3);
    expectNear(at("Beater"), {6.42f, -0.06f, 0});
    EXPECT_FALSE(SettingHandler::isDrag);
    expectNear(at("Grid"), {-12.88f, 0, 0});
    EXPECT_EQ(manager().count, 2) << "the panel does not come back after the flour";
    EXPECT_TRUE(host.errors().empty());
}

// --- Beater --------------------------------------------------------------------------------

TEST_F(MixingStation, TheBeaterBeatsTenSecondsOncePerThingInTheBowl) {
    upToTheBeater();
    // The count is read before the drop because it drives what follows: with 7 children, 7 delayed
    // calls are pending after the contact and the finishing sound is heard 7 times. Adding or
    // removing an item under BowlItems changes both.
    const int inBowl = host.object("Bowl/BowlItems").childCount();
    EXPECT_EQ(inBowl, 7) << "three eggs, two melts and the two cubes that melted";
    size_t mark = soundMark();
    const double t0 = dropOnto("Beater", "BeaterTarget");
    EXPECT_EQ(soundsSince(mark), Sounds{"collision"});
    EXPECT_EQ(host.component<rt::Sprite>("Beater").sortingOrder, 25);
    EXPECT_FALSE(host.object("Indicator").activeSelf());
    EXPECT_EQ(host.engine().scheduler().pendingCalls(), static_cast<size_t>(inBowl))
        << "one DelayMixture per thing in the bowl";

    advanceTo(t0 + 1.05);
    expectNear(at("Beater"), {0.15f, 1.83f, 0});
    EXPECT_EQ(host.component<rt::Sprite>("Beater/BladeLeft").maskInteraction,
              rt::MaskInteraction::VisibleOutsideMask);
    // The mixer is asked whether the clip is sounding now, which the list of played clips cannot
    // tell, as it records starts. The same question at 9.95 s and 10.1 s brackets the end of
    // beating.
    EXPECT_TRUE(host.mixer().isClipPlaying("mixing"));
    advanceTo(t0 + 1.12);
    EXPECT_EQ(host.engine().scheduler().pendingCalls(), 0u);
    EXPECT_FALSE(host.object("Bowl/Powder").activeSelf());
    EXPECT_GT(alphaOf(host.object("Bowl/Mixed/Batter")), 0);
    // The batter has begun to show at 1.12 s and is fully opaque by 7.2 s, well before beating
    // ends, while the things under BowlItems fade the other way and are checked at zero alpha at
    // the end.
    advanceTo(t0 + 7.2);
    EXPECT_FLOAT_EQ(alphaOf(host.object("Bowl/Mixed/Batter")), 1);
    EXPECT_FLOAT_EQ(alphaOf(host.object("Bowl/Mixed/Swirl")), 1);

    advanceTo(t0 + 9.95);
    EXPECT_FALSE(host.object("Next").activeSelf());
    EXPECT_TRUE(host.mixer().isClipPlaying("mixing"));
    mark = soundMark();
    advanceTo(t0 + 10.1);
    EXPECT_FALSE(host.mixer().isClipPlaying("mixing"));
    EXPECT_EQ(soundsSince(mark), Sounds(static_cast<size_t>(inBowl), "hit4"))
        << "the end of beating runs once per thing in the bowl";
    EXPECT_TRUE(host.object("Next").activeSelf());
    // The settings button goes away as Next appears, so both are checked at the same moment.
    EXPECT_FALSE(host.object("SettingsPanel/setBtn").activeSelf());
    EXPECT_TRUE(host.object("hit4").activeSelf());
    EXPECT_FALSE(animatorOn(host.object("Bowl/Mixed")));
    EXPECT_FLOAT_EQ(alphaOf(host.object("Bowl/BowlItems/EggInBowl1")), 0);
    advanceTo(t0 + 11.2);
    expectNear(localAt(host.object("Beater")), {30.48f, 0.74f, 0});
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(host.errors().empty());
}

}  // namespace
}  // namespace game::testing_mixing
