// The kitchen timer's sounds: the oven hums from the heat coming on to the time being up,
// the timer ticks once a second while its needle turns and dings at the end; the fryer
// ticks and dings beside its own sizzle; a paused game ticks no more.
#include <gtest/gtest.h>

#include <algorithm>

#include "baking_test_support.h"
#include "platform/audio/headless_mixer.h"

namespace game::testing_baking {
namespace {

class TimerSoundsTest : public OvenScenes {
  protected:
    // Game times of the plays of a clip since `from`.
    std::vector<double> playsOf(std::string_view clip, double from) const {
        std::vector<double> times;
        for (const auto& e : host.mixer().events())
            if (e.kind == rt::HeadlessMixer::EventKind::Play && e.clip == clip && e.time >= from)
                times.push_back(e.time);
        return times;
    }
    double clock() { return host.engine().time().unscaledTime; }
};

TEST_F(TimerSoundsTest, TheOvenHumsWhileItBakesAndTheTimerTicksEachSecondThenDings) {
    ovenUpToTheCloseUp();
    const double tap = clock();
    host.tap("OvenScene/LargeOven/BtnBlue");
    host.advance(0.9);
    EXPECT_FALSE(host.mixer().isClipPlaying("oven_hum")) << "not before the switch has turned";
    host.advance(0.3);
    EXPECT_TRUE(host.mixer().isClipPlaying("oven_hum"));
    host.advance(11);
    EXPECT_FALSE(host.mixer().isClipPlaying("oven_hum")) << "the time is up";

    const auto ticks = playsOf("tick", tap);
    ASSERT_EQ(ticks.size(), 10u) << "one a second of the needle's ten";
    EXPECT_NEAR(ticks.front() - tap, 2, 0.05) << "from the moment the needle sets off";
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 1, 0.02);
    const auto dings = playsOf("ding", tap);
    ASSERT_EQ(dings.size(), 1u);
    EXPECT_NEAR(dings.front() - tap, 12, 0.05) << "as the time is up";
    const auto hums = playsOf("oven_hum", tap);
    ASSERT_EQ(hums.size(), 1u);
    EXPECT_NEAR(hums.front() - tap, 1, 0.05);
}

TEST_F(TimerSoundsTest, TheFryerTicksAndDingsBesideItsSizzleWithoutAHum) {
    fryerUpToTheSwitch();
    const double tap = clock();
    host.tap("Pan/BtnBlue");
    host.advance(12.2);
    EXPECT_EQ(playsOf("tick", tap).size(), 10u);
    EXPECT_EQ(playsOf("ding", tap).size(), 1u);
    EXPECT_TRUE(playsOf("oven_hum", tap).empty());
}

TEST_F(TimerSoundsTest, APausedGameTicksNoMoreAndLeavingTheSceneTakesTheHum) {
    ovenUpToTheCloseUp();
    host.tap("OvenScene/LargeOven/BtnBlue");
    host.advance(4.1);  // two ticks and a bit
    const double paused = clock();
    host.engine().time().timeScale = 0;
    host.advance(3);
    EXPECT_TRUE(playsOf("tick", paused).empty());
    host.engine().time().timeScale = 1;
    host.loadScene(kDonutFryerScene);
    host.advanceFrames(2);
    EXPECT_FALSE(host.mixer().isClipPlaying("oven_hum"));
}

}  // namespace
}  // namespace game::testing_baking
