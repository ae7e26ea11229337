// Timings that a child hits by chance and that once left the mixing station stuck for good:
// two eggs (or cubes) in the bowl at once, the beater grabbed as it slides in, the box lid
// tapped before its tray has arrived. Each plays the exact timing, then the station to
// its end.
#include <gtest/gtest.h>

#include <ostream>

#include "game/mixing/mixing_test_support.h"
#include "platform/tween/tweens.h"
#include "shell/setting_handler.h"

namespace game::testing_mixing {
namespace {

constexpr const char* kSetBtn = "SettingsPanel/setBtn";
constexpr const char* kClose = "SettingsPanel/Panel/Board/Close";
// Right of the bowl's zones and under the settings button: nothing is there.
constexpr rt::Vec3 kEmptySpace{7.2f, 2.5f, 0};

class MixingNeverStuck : public MixingScene {
  protected:
    // Lets the item go over empty space, so that it glides home with its collider off.
    void missWith(std::string_view item) {
        host.dragTo(item, host.worldToScreen(kEmptySpace), 0.2);
        host.release();
    }
    // The settings panel's close button clears the input lock, whatever holds it.
    void settingsOpenAndClose() {
        host.click(kSetBtn);
        host.advanceFrames(2);
        host.click(kClose);
        host.advanceFrames(2);
    }
    void beatAndFinish() {
        host.drag("Beater", "BeaterTarget", 0.4);
        host.advance(11.2);
    }
};

// Two of one ingredient on their way at once: one let go over empty space, another dropped
// in during the first one's 0.7 s glide home; the glide's end switches the first one's
// collider back on, the settings panel clears the lock, and the first one goes in too.
struct TwoAtOnce {
    const char* name;
    Phase phase;
    const char* first;   // goes in the usual way before the trick (or nothing)
    const char* glider;  // let go over empty space
    const char* goesIn;  // dropped in while the glider glides
    const char* target;
    const char* burst;               // the task-done sound, once
    std::vector<const char*> shown;  // one in the bowl for each
};

void PrintTo(const TwoAtOnce& c, std::ostream* os) {
    *os << c.name;
}

class MixingNeverStuck_TwoAtOnce : public MixingNeverStuck,
                                   public testing::WithParamInterface<TwoAtOnce> {};

TEST_P(MixingNeverStuck_TwoAtOnce, TheBowlTakesEachOnceAndTheTaskEndsOnce) {
    const TwoAtOnce& c = GetParam();
    reach(c.phase);
    if (*c.first) {
        dropOnto(c.first, c.target);
        host.advance(4.2);
    }
    missWith(c.glider);
    dropOnto(c.goesIn, c.target);
    host.advance(0.75);
    ASSERT_TRUE(colliderOn(c.glider)) << "the glide's end gave the glider its collider back";
    settingsOpenAndClose();
    ASSERT_FALSE(SettingHandler::isDrag);
    dropOnto(c.glider, c.target);
    host.advance(8);

    EXPECT_EQ(timesPlayed(c.burst), 1);
    for (const char* contents : c.shown)
        EXPECT_TRUE(host.object(contents).activeSelf()) << contents;
    const int done = c.phase == Phase::eggs ? 1 : 2;
    EXPECT_EQ(manager().count, done) << "one grid button more, not two";

    // And the station goes on to its end.
    if (c.phase == Phase::eggs) {
        tapGrid("ButterButton");
        meltButter();
    }
    tapGrid("FlourButton");
    pourFlour();
    beatAndFinish();
    EXPECT_TRUE(host.object("Next").activeSelf());
    EXPECT_EQ(manager().count, 2);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Ingredients, MixingNeverStuck_TwoAtOnce,
    testing::Values(TwoAtOnce{"Eggs",
                              Phase::eggs,
                              "EggTray/Eggs/Egg1",
                              "EggTray/Eggs/Egg2",
                              "EggTray/Eggs/Egg3",
                              "EggTarget",
                              "hit5",
                              {"Bowl/BowlItems/EggInBowl1", "Bowl/BowlItems/EggInBowl2",
                               "Bowl/BowlItems/EggInBowl3"}},
                    TwoAtOnce{"Butter",
                              Phase::butter,
                              "",
                              "ButterTray/ButterCubes/Cube1",
                              "ButterTray/ButterCubes/Cube2",
                              "ButterTarget",
                              "hit6",
                              {"Bowl/BowlItems/Melted1", "Bowl/BowlItems/Melted2"}}),
    [](const testing::TestParamInfo<TwoAtOnce>& p) { return std::string(p.param.name); });

TEST_F(MixingNeverStuck, TheBeaterGrabbedAsItSlidesInStillRestsWhereItStops) {
    upToTheFlour();
    host.tap("FlourTray/BoxHolder/Lid");
    host.drag("FlourTray/BoxHolder/Box", "BoxTarget", 0.4);
    rt::GameObject& beater = host.object("Beater");
    ASSERT_TRUE(host.advanceUntil([&] { return rt::tween::carried(beater); }, 10));
    host.advanceFrames(2);
    const rt::Vec3 early = at("Beater");
    ASSERT_GT(early.x, 9) << "still at the right edge";
    missWith("Beater");  // grabbed at once and let go
    host.advance(1.5);
    const rt::Vec3 rest = at("Beater");
    expectNear(rest, {6.42f, -0.06f, 0});

    missWith("Beater");  // a miss later glides home to where it stopped, on the screen
    host.advance(1);
    expectNear(at("Beater"), rest);
    beatAndFinish();
    EXPECT_TRUE(host.object("Next").activeSelf());
}

TEST_F(MixingNeverStuck, TheBoxLidWaitsForItsTrayToArrive) {
    upToTheButter();
    meltButter();
    host.tap("Grid/FlourButton");
    host.advance(0.5);  // the tray is on the screen, still sliding
    ASSERT_TRUE(rt::tween::carried(host.object("FlourTray/BoxHolder/Lid")));
    host.tap("FlourTray/BoxHolder/Lid");
    EXPECT_TRUE(host.object("FlourTray/BoxHolder/Lid").activeSelf());
    EXPECT_FALSE(colliderOn("FlourTray/BoxHolder/Box"));

    host.advance(0.6);
    host.tap("FlourTray/BoxHolder/Lid");
    EXPECT_FALSE(host.object("FlourTray/BoxHolder/Lid").activeSelf());
    const rt::Vec3 rest = at("FlourTray/BoxHolder/Box");
    missWith("FlourTray/BoxHolder/Box");
    host.advance(1);
    expectNear(at("FlourTray/BoxHolder/Box"), rest);
    host.drag("FlourTray/BoxHolder/Box", "BoxTarget", 0.4);
    host.advance(8.1);
    beatAndFinish();
    EXPECT_TRUE(host.object("Next").activeSelf());
}

}  // namespace
}  // namespace game::testing_mixing
