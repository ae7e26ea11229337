// Tweens end on time: a tween of d seconds completes in the first frame by which d seconds
// of scaled time have passed, and a chain of n such tweens, each made by the one before
// from its onComplete, in the first frame by which n·d have passed; at 60 and 120 frames
// a second and with uneven frames. Frame lengths are the floats a host passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

namespace {

struct Timing {
    const char* name;
    float duration;
    int links;                 // tweens in the chain
    std::vector<float> steps;  // frame lengths, repeated
};

std::vector<float> every(float seconds) {
    return {seconds};
}

const Timing kTimings[] = {
    {"OneSecondAt60", 1.0f, 1, every(1.0f / 60)},
    {"OneSecondAt120", 1.0f, 1, every(1.0f / 120)},
    {"TenthAt60", 0.1f, 1, every(1.0f / 60)},
    {"ThirdAt60", 1.0f / 3, 1, every(1.0f / 60)},
    {"OneSecondUneven", 1.0f, 1, {1.0f / 30, 1.0f / 90, 1.0f / 45, 0.005f}},
    // The egg's knock: three moves of 0.2 s, then a move and a tilt of 1 s.
    {"KnockChainAt60", 0.2f, 3, every(1.0f / 60)},
    {"KnockChainUneven", 0.2f, 3, {1.0f / 30, 1.0f / 90, 1.0f / 45, 0.005f}},
    // The catcher's five moves.
    {"FiveMovesAt60", 1.0f, 5, every(1.0f / 60)},
    {"FiveMovesAt120", 1.0f, 5, every(1.0f / 120)},
    {"FiveMovesUneven", 1.0f, 5, {1.0f / 30, 1.0f / 90, 1.0f / 45, 0.005f}},
    {"FiveMovesAt50", 0.7f, 5, every(1.0f / 50)},
};

class TweenTiming : public testing::TestWithParam<Timing> {};

TEST_P(TweenTiming, ChainEndsInTheFrameItsTimeHasPassed) {
    const Timing& t = GetParam();
    rt::Engine engine;
    engine.log().setEcho(false);
    rt::Scene& scene = engine.createEmptyScene(0, "t");
    rt::GameObject& mover = engine.createObject("Mover", scene);

    double endedAt = -1;
    int made = 0;
    // Each link makes the next from its completion, as station sequences do.
    std::function<void()> link = [&] {
        if (++made > t.links) {
            endedAt = engine.time().time;
            return;
        }
        rt::tween::moveLocalTo(mover, {static_cast<float>(made), 0, 0}, t.duration).onComplete([&] {
            link();
        });
    };
    link();

    // The frame by which the whole time has passed, summed as the engine sums it.
    const double whole = static_cast<double>(t.duration) * t.links;
    double clock = 0;
    size_t step = 0;
    int frames = 0, expectedFrames = 0;
    while (endedAt < 0 && frames < 100000) {
        const float dt = t.steps[step++ % t.steps.size()];
        clock += dt;
        ++frames;
        if (expectedFrames == 0 && clock >= whole - 1e-5) expectedFrames = frames;
        engine.frame(dt);
    }
    ASSERT_GE(endedAt, 0) << "the chain never ended";
    EXPECT_EQ(frames, expectedFrames) << "ended at " << endedAt << " s, due at " << whole << " s";
    EXPECT_NEAR(endedAt, whole, 1.0 / 60) << "within one frame of 1/60 s";
    EXPECT_FLOAT_EQ(mover.transform().localPosition().x, static_cast<float>(t.links));
}

INSTANTIATE_TEST_SUITE_P(Durations, TweenTiming, testing::ValuesIn(kTimings),
                         [](const testing::TestParamInfo<Timing>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
