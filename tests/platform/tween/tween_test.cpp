// Tweens: when they take their start value and call back, how they behave
// across pauses, long frames, destroyed and inactive targets, and the shapes
// of their paths (ease, jump, shortest rotation).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/tween/tweens.h"

namespace {

using rt::Ease;
using rt::GameObject;
using rt::Vec3;
namespace tw = rt::tween;

// Tolerance for interpolated values. Where a tween has finished, several tests compare exactly
// instead, because the end value itself is expected there.
constexpr float kEps = 1e-4f;
constexpr float kFrame = 1.0f / 16;

// Runs an action from update() once, at a chosen frame.
class FrameAction : public rt::Component {
  public:
    std::function<void()> action;
    void update() override {
        // The exchange empties the member before the call, so the action cannot run again on later
        // frames, and the function being run lives in a temporary until it returns.
        if (action) std::exchange(action, nullptr)();
    }
};
RT_REGISTER(FrameAction);

// Shared fixture: an engine with one empty scene and an egg at the origin. The tests make tweens
// on the egg, advance time through run() and read the result back mostly through x().
class TweenTest : public testing::Test {
  protected:
    TweenTest() { engine.log().setEcho(false); }

    float x() const { return egg.transform().localPosition().x; }
    // Advances `seconds` of game time in frames of 1/16 s, a binary fraction,
    // so that the sums of frame times land exactly on the times the tests name.
    void run(float seconds) {
        // The last frame is cut to what is left, so 0.2 s runs as three frames of 0.0625 and one
        // of about 0.0125. The threshold keeps a rounding remainder from adding one more tiny
        // frame.
        while (seconds > 1e-6f) {
            const float dt = std::min(seconds, kFrame);
            engine.frame(dt);
            seconds -= dt;
        }
    }

    // Declaration order matters: members are initialised top to bottom, and the scene and the egg
    // are both made through the engine.
    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "t");
    GameObject& egg = engine.createObject("Egg", scene);
};

TEST_F(TweenTest, Tween_StartValueIsTakenAtTheFirstUpdateNotAtCreation) {
    tw::moveLocalTo(egg, {10, 0, 0}, 1).ease(Ease::Linear);
    egg.transform().setLocalPosition({4, 0, 0});  // after creation, before the first update
    run(0.5f);
    // Half-way from 4 to 10 is 7; a start value taken at creation, 0, would have given 5.
    EXPECT_NEAR(x(), 7, kEps);
}

TEST_F(TweenTest, Tween_MoveMadeOnCompletionStartsWhereTheFirstLeftTheObject) {
    int secondStarted = 0;
    // The second move is made inside the first one's completion, when x is already 10, and it
    // heads back to 0.
    tw::moveLocalTo(egg, {10, 0, 0}, 0.5f).ease(Ease::Linear).onComplete([&] {
        tw::moveLocalTo(egg, {0, 0, 0}, 1).ease(Ease::Linear).onStart([&] { ++secondStarted; });
    });
    run(0.5f);
    EXPECT_NEAR(x(), 10, kEps);
    EXPECT_EQ(secondStarted, 0);  // made during the tween step: its first update is next frame
    run(0.25f);
    EXPECT_EQ(secondStarted, 1);
    EXPECT_NEAR(x(), 7.5f, kEps);  // from 10, a quarter of the way, no frame lost
}

TEST_F(TweenTest, Tween_TweensOnOnePropertyRunInCreationOrderAndTheLastWriteWins) {
    tw::moveLocalTo(egg, {10, 0, 0}, 1).ease(Ease::Linear);
    run(0.5f);
    // Made when x is 5, with the first move still half-way, so both write the same property in the
    // next frame.
    tw::moveLocalTo(egg, {-10, 0, 0}, 1).ease(Ease::Linear);
    tw::scaleTo(egg, 3, 1).ease(Ease::Linear);  // another property runs alongside
    engine.frame(kFrame);
    // The first writes 5.625; the second, later in the pass, starts from that
    // and goes 1/16 of the way to -10, and its value stands.
    const float firstWrote = 5 + 10 * kFrame;
    // In numbers: 5.625 + (-10 - 5.625) / 16 = 4.6484375. Had the second taken its start before
    // the first wrote, it would give 5 - 15 / 16 = 4.0625.
    EXPECT_NEAR(x(), firstWrote + (-10 - firstWrote) * kFrame, kEps);
    EXPECT_NEAR(egg.transform().localScale().y, 1 + 2 * kFrame, kEps);
    // Both moves are over by now. The first ended half a second earlier, so nothing overwrites the
    // second one's end.
    run(1);
    EXPECT_NEAR(x(), -10, kEps);
    EXPECT_NEAR(egg.transform().localScale().x, 3, kEps);
}

TEST_F(TweenTest, Tween_OnStartRunsAtTheFirstUpdateBeforeTheFirstValue) {
    // A list records both how often the callback ran and what x was at the time.
    std::vector<float> seenAtStart;
    tw::moveLocalTo(egg, {10, 0, 0}, 1).ease(Ease::Linear).onStart([&] {
        seenAtStart.push_back(x());
    });
    EXPECT_TRUE(seenAtStart.empty());
    engine.frame(kFrame);
    // An assertion that stops the test, since the next line indexes the list.
    ASSERT_EQ(seenAtStart.size(), 1u);
    EXPECT_EQ(seenAtStart[0], 0);
    EXPECT_NEAR(x(), 10 * kFrame, kEps);  // the first value came after it
    run(2);
    EXPECT_EQ(seenAtStart.size(), 1u);
}

TEST_F(TweenTest, Tween_MadeDuringUpdateStartsThatFrameWithoutAdvancing) {
    int started = 0;
    // The action runs from a component's update(), which comes before the tween step of the same
    // frame; that is why the start callback is seen after a single frame.
    egg.addComponent<FrameAction>().action = [&] {
        tw::moveLocalTo(egg, {10, 0, 0}, 1).ease(Ease::Linear).onStart([&] { ++started; });
    };
    engine.frame(kFrame);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(x(), 0);  // no game time has passed since it was made
    run(0.5f);
    // Eight frames of 1/16 give 5. Counting the frame in which the tween was made would give
    // 5.625.
    EXPECT_NEAR(x(), 5, kEps);
}

TEST_F(TweenTest, Tween_LongFrameAppliesTheEndThenCompletesOnce) {
    std::vector<float> atComplete;
    rt::Tween t =
        tw::moveLocalTo(egg, {3, 0, 0}, 0.02f).onComplete([&] { atComplete.push_back(x()); });
    engine.frame(0.1f);  // five times the duration
    ASSERT_EQ(atComplete.size(), 1u);
    // The callback sees exactly the end value: the overshoot is cut off, and the last write comes
    // before the completion.
    EXPECT_EQ(atComplete[0], 3);
    EXPECT_FALSE(t.isActive());
    run(1);
    EXPECT_EQ(atComplete.size(), 1u);
    EXPECT_EQ(x(), 3);
}

TEST_F(TweenTest, Tween_TimeScaleZeroHoldsATweenWhichResumesFromTheSamePoint) {
    int completed = 0, laterStarted = 0;
    tw::moveLocalTo(egg, {10, 0, 0}, 1).ease(Ease::Linear).onComplete([&] { ++completed; });
    run(0.5f);
    ASSERT_NEAR(x(), 5, kEps);

    // Frames still run with a real length, but scaled time stands still, and tweens advance on
    // scaled time.
    engine.time().timeScale = 0;
    tw::scaleTo(egg, 2, 0.1f).onStart([&] { ++laterStarted; });  // made while paused
    for (int i = 0; i < 20; ++i) engine.frame(kFrame);
    EXPECT_NEAR(x(), 5, kEps);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(laterStarted, 0);  // no callbacks while paused

    engine.time().timeScale = 1;
    run(0.25f);
    // 0.5 s before the pause and 0.25 s after it make three quarters of the way; the twenty paused
    // frames add nothing.
    EXPECT_NEAR(x(), 7.5f, kEps);
    // The tween made during the pause was held back, not lost: it starts once time moves again.
    EXPECT_EQ(laterStarted, 1);
    run(0.25f);
    EXPECT_NEAR(x(), 10, kEps);
    EXPECT_EQ(completed, 1);
}

struct DestroyCase {
    const char* name;
    bool wholeObject;  // else only the sprite component
};

// TweenTest already derives from testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class TweenDestroyTest : public TweenTest, public testing::WithParamInterface<DestroyCase> {};

TEST_P(TweenDestroyTest, Tween_DestroyedTargetEndsSilently) {
    auto& sprite = egg.addComponent<rt::Sprite>();
    int callbacks = 0;
    // Two tweens with different targets: the fade belongs to the sprite component, the move to the
    // object. That is how destroying only the sprite can end one and spare the other.
    rt::Tween fade = tw::fadeSprite(sprite, 0, 1).onComplete([&] { ++callbacks; });
    rt::Tween move = tw::moveLocalTo(egg, {1, 0, 0}, 1).onComplete([&] { ++callbacks; });
    run(0.5f);
    if (GetParam().wholeObject)
        engine.destroy(egg);
    else
        engine.destroy(sprite);
    // Long enough for both tweens to have passed their ends, so a callback that was going to come
    // has come.
    run(2);
    EXPECT_EQ(callbacks, GetParam().wholeObject ? 0 : 1);  // the move still ends normally
    EXPECT_FALSE(fade.isActive());
    EXPECT_FALSE(move.isActive());
    // A vanished target is a normal ending, so not even a warning may be logged.
    EXPECT_TRUE(engine.log().lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenDestroyTest,
                         testing::Values(DestroyCase{"Object", true},
                                         DestroyCase{"SpriteOnly", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TweenTest, Tween_InactiveTargetKeepsTweening) {
    GameObject& parent = engine.createObject("Tray", scene);
    // The egg becomes a child so that it can be made inactive through its parent, without its own
    // flag being touched.
    egg.transform().setParent(&parent.transform());
    int completed = 0;
    tw::moveLocalTo(egg, {2, 0, 0}, 0.5f).ease(Ease::Linear).onComplete([&] { ++completed; });
    parent.setActive(false);
    run(0.25f);
    EXPECT_NEAR(x(), 1, kEps);
    run(0.25f);
    EXPECT_EQ(x(), 2);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, Tween_KillStopsWithoutCallbacksAlsoFromItsOwnStart) {
    int callbacks = 0;
    rt::Tween t = tw::moveLocalTo(egg, {10, 0, 0}, 1).onStart([&] { ++callbacks; }).onComplete([&] {
        ++callbacks;
    });
    run(0.5f);
    // The position is remembered rather than written as a number, so the test does not depend on
    // the default ease.
    const float stoppedAt = x();
    t.kill();
    EXPECT_FALSE(t.isActive());
    run(1);
    EXPECT_EQ(x(), stoppedAt);
    EXPECT_EQ(callbacks, 1);  // its start only

    // The handle is declared first and captured by reference. The callback runs at the first
    // update, when the assignment below has long been made, so it kills the right tween.
    rt::Tween self;
    self = tw::moveLocalTo(egg, {-10, 0, 0}, 1).onStart([&] { self.kill(); });
    run(0.5f);
    EXPECT_EQ(x(), stoppedAt);  // killed before its first value
}

TEST_F(TweenTest, Tween_SettleEndsATargetsTweensAtTheirEndsWithoutCallbacks) {
    GameObject& other = engine.createObject("Other", scene);
    int callbacks = 0;
    tw::moveLocalTo(egg, {10, 0, 0}, 1).onComplete([&] { ++callbacks; });
    run(0.5f);
    // Settling must also cover a tween that has never been updated: its end is applied although
    // its start never came, and onStart stays silent.
    tw::moveLocalTo(egg, {-4, 0, 0}, 2).onStart([&] { ++callbacks; });  // not started yet
    tw::moveLocalTo(other, {3, 0, 0}, 1);
    tw::settle(egg);
    // The ends are applied in creation order, 10 and then -4. The reverse order would leave the
    // egg at 10.
    EXPECT_EQ(x(), -4) << "the later of two moves has the last word";
    run(2);
    EXPECT_EQ(x(), -4);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 3) << "other targets run on";
}

TEST_F(TweenTest, Tween_FaultInACallbackNamesTheTargetAndTheFrameGoesOn) {
    int otherCompleted = 0;
    // Thrown from inside the tween step. The engine has to catch it there, or it would leave
    // frame() and end the test.
    tw::moveLocalTo(egg, {1, 0, 0}, 0.1f).onComplete([] { throw std::runtime_error("boom"); });
    GameObject& bowl = engine.createObject("Bowl", scene);
    tw::scaleTo(bowl, 2, 0.1f).onComplete([&] { ++otherCompleted; });
    run(0.2f);
    // The message is put together from the function that made the tween, the target's name, the
    // callback and the exception's text.
    EXPECT_TRUE(
        engine.log().contains("Tween(moveLocalTo \"Egg\").onComplete: boom", rt::LogLevel::Error));
    // The bowl's tween was made after the faulty one and is due at the same time, so it shows that
    // the rest of the pass still ran.
    EXPECT_EQ(otherCompleted, 1);
    EXPECT_EQ(x(), 1);
}

// ---------------------------------------------------------------------------
// Paths

TEST_F(TweenTest, Tween_DefaultEaseIsOutQuad) {
    // Penner's out-quad, u(2 − u).
    struct Sample {
        float u, eased;
    };
    // For example, u = 0.25 gives 0.25 * 1.75 = 0.4375.
    const Sample samples[] = {{0, 0}, {0.25f, 0.4375f}, {0.5f, 0.75f}, {0.75f, 0.9375f}, {1, 1}};
    // No ease() call here: the default is what is being tested, compared below with the named
    // curve.
    tw::moveLocalTo(egg, {1, 0, 0}, 1);
    float done = 0;
    for (const Sample& s : samples) {
        EXPECT_NEAR(rt::evaluate(Ease::OutQuad, s.u), s.eased, 1e-6f) << s.u;
        // One tween runs through all samples, so each step advances only by the difference from
        // the last. The first step is 0 and runs no frame, which leaves x at 0.
        run(s.u - done);
        done = s.u;
        EXPECT_NEAR(x(), s.eased, kEps) << s.u;
    }
}

TEST(Ease, CurvesStartAtZeroEndAtOneAndKeepTheirShape) {
    struct Case {
        Ease ease;
        float u, expected;
    };
    // Values worked out from each curve's formula by hand.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below 0 before it goes
        {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots 1
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutElastic, 0.5f, 1.015625f},  // 2^-5 above 1 at a crest
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1},  // first landing
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    // Many rows can be checked against each other. An In curve is its Out curve turned round, 1 -
    // out(1 - u), so InBounce at 0.5 is 1 - 0.765625 = 0.234375. InOutBounce at 0.25 is half of
    // that, 0.1171875.
    for (const Case& c : cases) {
        EXPECT_NEAR(rt::evaluate(c.ease, c.u), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.u;
        // The end points are checked again for every row, since a tween must begin at its start
        // value and finish on its end value whatever the curve does between.
        EXPECT_NEAR(rt::evaluate(c.ease, 0), 0, 1e-6f) << static_cast<int>(c.ease);
        EXPECT_NEAR(rt::evaluate(c.ease, 1), 1, 1e-6f) << static_cast<int>(c.ease);
    }
}

TEST_F(TweenTest, Tween_JumpRisesPowerAboveTheStraightPathAtMidHop) {
    struct Case {
        int jumps;
        Ease ease;
        // Seconds to run; as each jump lasts 1 s, it is also the fraction of the whole path.
        float t;
        Vec3 expected;
    };
    // From (0, 1) to (4, 1), power 2, over 1 s.
    const Case cases[] = {
        {1, Ease::Linear, 0.5f, {2, 3, 0}},
        {1, Ease::Linear, 0.25f, {1, 1 + 2 * 4 * 0.25f * 0.75f, 0}},
        {1, Ease::OutQuad, 0.5f, {3, 3, 0}},  // the path is eased, the hop is not
        {2, Ease::Linear, 0.25f, {1, 3, 0}},  // middle of the first hop
        {2, Ease::Linear, 0.5f, {2, 1, 0}},   // landing between hops
        {2, Ease::Linear, 0.75f, {3, 3, 0}},
        {3, Ease::Linear, 1.0f, {4, 1, 0}},
    };
    // Within a hop the height follows power * 4 * h * (1 - h), with h the progress through that
    // hop. With two jumps at 0.25, h is 0.5, so y = 1 + 2 = 3, while x has gone a quarter of the
    // way.
    for (const Case& c : cases) {
        GameObject& o = engine.createObject("Jumper", scene);
        o.transform().setLocalPosition({0, 1, 0});
        tw::jumpLocal(o, {4, 1, 0}, 2, c.jumps, 1).ease(c.ease);
        run(c.t);
        const Vec3 p = o.transform().localPosition();
        EXPECT_NEAR(p.x, c.expected.x, kEps) << c.jumps << " jumps at " << c.t;
        EXPECT_NEAR(p.y, c.expected.y, kEps) << c.jumps << " jumps at " << c.t;
        // Most rows stop before the jump is over; destroying the object ends its tween, and the
        // next row starts with a fresh one.
        engine.destroy(o);
    }
}

TEST_F(TweenTest, Tween_RotationTakesTheShortestWayOnEachAxis) {
    struct Case {
        // The halfway angle is given as the tween leaves it, not wrapped into 0 to 360: 350 to 10
        // passes through 360, and 0 to 270 is a turn of -90, so half of it is -45.
        float from, to, halfway;
    };
    const Case cases[] = {
        {0, -50, -25}, {-50, 1, -24.5f},
        {0, 90, 45},   {350, 10, 360},  // across 0, not back through 180
        {10, 350, 0},  {0, 270, -45},
    };
    // Builds a rotation about a single axis, so that the same table serves x, y and z.
    auto along = [](int axis, float v) {
        Vec3 e{};
        (axis == 0 ? e.x : axis == 1 ? e.y : e.z) = v;
        return e;
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (const Case& c : cases) {
            GameObject& o = engine.createObject("Spinner", scene);
            o.transform().setLocalEulerAngles(along(axis, c.from));
            tw::rotateLocalTo(o, along(axis, c.to), 1).ease(Ease::Linear);
            run(0.5f);
            const Vec3 mid = o.transform().localEulerAngles();
            const Vec3 want = along(axis, c.halfway);
            // All three components are compared, which also shows that the two axes not being
            // turned stay at 0.
            EXPECT_NEAR(mid.x, want.x, kEps) << "axis " << axis << ": " << c.from << " to " << c.to;
            EXPECT_NEAR(mid.y, want.y, kEps) << "axis " << axis << ": " << c.from << " to " << c.to;
            EXPECT_NEAR(mid.z, want.z, kEps) << "axis " << axis << ": " << c.from << " to " << c.to;
            run(0.5f);
            // Ends on the angles asked for, not on an equivalent one.
            EXPECT_EQ(o.transform().localEulerAngles(), along(axis, c.to));
            engine.destroy(o);
        }
    }
    // All three axes at once, as an egg tilts over a bowl.
    egg.transform().setLocalEulerAngles({0, 0, 0});
    // The small turns about x and y run beside the large one about z, each interpolated on its
    // own.
    tw::rotateLocalTo(egg, {1, 1, 90}, 1).ease(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(egg.transform().localEulerAngles().x, 0.5f, kEps);
    EXPECT_NEAR(egg.transform().localEulerAngles().z, 45, kEps);
}

TEST_F(TweenTest, Tween_WorldMovesAndRotationsGoThroughTheParent) {
    GameObject& tray = engine.createObject("Tray", scene);
    // The parent is both moved and rotated, so world and local values differ and a tween that
    // mixed them up would miss its target.
    tray.transform().setLocalPosition({10, 0, 0});
    tray.transform().setLocalEulerAngles({0, 0, 30});
    egg.transform().setParent(&tray.transform(), false);
    tw::moveTo(egg, {16, -2.54f, 0}, 1);
    tw::rotateTo(egg, {0, 0, 90}, 1);
    run(1);
    EXPECT_NEAR(egg.transform().position().x, 16, kEps);
    EXPECT_NEAR(egg.transform().position().y, -2.54f, kEps);
    // World 90 less the tray's 30 leaves a local angle of 60.
    EXPECT_NEAR(egg.transform().localEulerAngles().z, 60, kEps);
}

TEST_F(TweenTest, Tween_SpriteAndImageTweensDriveTheirOwnFields) {
    auto& sprite = egg.addComponent<rt::Sprite>();
    // Each colour channel has its own value, so a fade that wrote to the wrong one would show.
    sprite.color = {0.2f, 0.4f, 0.6f, 1};
    auto& image = egg.addComponent<rt::UIImage>();
    image.color = {1, 1, 1, 0};
    image.fillAmount = 0;
    // Three tweens run at once on one object, two of them on the same image, and each must touch
    // only its own field.
    tw::fadeSprite(sprite, 0, 1).ease(Ease::Linear);
    tw::imageColor(image, {0, 0.5f, 1, 1}, 1).ease(Ease::Linear);
    tw::imageFill(image, 1, 1).ease(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(sprite.color.a, 0.5f, kEps);
    EXPECT_EQ(sprite.color.r, 0.2f);  // a fade leaves the tint alone
    EXPECT_EQ(sprite.color.b, 0.6f);
    // Every channel goes from its own start: red 1 to 0 is at 0.5, green 1 to 0.5 at 0.75, alpha 0
    // to 1 at 0.5.
    EXPECT_NEAR(image.color.r, 0.5f, kEps);
    EXPECT_NEAR(image.color.g, 0.75f, kEps);
    EXPECT_NEAR(image.color.a, 0.5f, kEps);
    EXPECT_NEAR(image.fillAmount, 0.5f, kEps);
    run(0.5f);
    // At the end the values are compared exactly, as no rounding may be left over from the
    // interpolation.
    EXPECT_EQ(sprite.color.a, 0);
    EXPECT_EQ(image.color, (rt::Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(image.fillAmount, 1);
}

}  // namespace
