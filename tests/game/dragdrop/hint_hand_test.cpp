// The hint hand: a tap presses on its spot in a cycle, upright and of one size whatever
// turns or scales the indicator; a glide starts at the item the child holds, ends at the
// target and follows the item as it moves; the idle hint draws the same image with the same
// motion, and steps aside while a station's hint is showing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dragdrop/hint_hand.h"
#include "game/delivery/delivery_test_support.h"
#include "guide/idle_hint.h"
#include "platform/backends/headless/test_host.h"
#include "platform/render/sprite.h"
#include "shell/shared_state.h"

namespace game {
namespace {

// How a hand is drawn now: its fingertip (the sprite's pivot), size, turn and alpha.
struct Drawn {
    rt::Vec2 tip;
    float size;
    float degrees;
    float alpha;
};

Drawn drawn(const rt::GameObject& hand) {
    const rt::Affine2 m = hand.transform().drawnLocalToWorld();
    return {{m.tx, m.ty},
            std::hypot(m.a, m.b),
            std::atan2(m.b, m.a) / rt::kDegToRad,
            hand.transform().drawnAlpha()};
}

float distance(rt::Vec2 a, rt::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The closest the fingertip came to `point` over frames [first, last) of `frames`.
float closest(const std::vector<Drawn>& frames, size_t first, size_t last, rt::Vec2 point) {
    float best = 1e9f;
    for (size_t i = first; i < last && i < frames.size(); ++i)
        best = std::min(best, distance(frames[i].tip, point));
    return best;
}

size_t framesOf(double seconds) {
    return static_cast<size_t>(std::lround(seconds / rt::HeadlessClock::kFrameStep));
}

// Every frame's drawing of `hand` for `seconds`, the current frame first.
std::vector<Drawn> record(rt::TestHost& host, const rt::GameObject& hand, double seconds) {
    std::vector<Drawn> frames{drawn(hand)};
    for (size_t i = 1; i < framesOf(seconds); ++i) {
        host.advanceFrames(1);
        frames.push_back(drawn(hand));
    }
    return frames;
}

rt::TestHostOptions hintScene() {
    rt::TestHostOptions options;
    options.assets = std::string(TB_SOURCE_DIR) + "/tests/game/dragdrop/hint_fixtures";
    return options;
}

class HintHand_Scene : public testing::Test {
  protected:
    HintHand_Scene() : host(hintScene()) {
        resetSharedState();
        host.loadScene(0);
        host.advanceFrames(1);
    }
    ~HintHand_Scene() override { resetSharedState(); }

    rt::TestHost host;
};

// --- Taps -----------------------------------------------------------------------------------

struct TapCase {
    const char* name;
    const char* hint;
};

class HintHand_Tap : public HintHand_Scene, public testing::WithParamInterface<TapCase> {};

TEST_P(HintHand_Tap, PressesOnItsSpotOncePerCycleUprightAndAtItsOwnSize) {
    rt::GameObject& hint = host.object(GetParam().hint);
    auto& hand = *hint.getComponent<HintHand>();
    hint.setActive(true);
    const rt::Vec2 spot = hand.target().xy();
    const double cycle = hintTimings(HintMode::tap).cycle();
    const std::vector<Drawn> frames = record(host, hint, 2 * cycle);

    int presses = 0;
    bool down = false;
    for (const Drawn& d : frames) {
        EXPECT_LT(distance(d.tip, spot), 0.25f) << "the hand stays on its spot";
        EXPECT_NEAR(d.degrees, 0, 0.01f) << "upright, whatever turns the indicator";
        EXPECT_LE(d.size, HintHand::kSize + 1e-4f);
        EXPECT_FLOAT_EQ(d.alpha, 1);
        const bool pressed = d.size < HintHand::kSize * 0.9f;
        presses += pressed && !down;
        down = pressed;
    }
    EXPECT_EQ(presses, 2) << "down and up again, once per cycle";
    EXPECT_NEAR(frames.front().size, HintHand::kSize, 1e-4f) << "it starts lifted";
    EXPECT_LT(closest(frames, 0, frames.size(), spot), 0.01f) << "a press lands on the spot";
}

INSTANTIATE_TEST_SUITE_P(Hints, HintHand_Tap,
                         testing::Values(TapCase{"TurnedAndScaled", "Tray/TapHint"},
                                         // A glide with nothing to start from presses instead.
                                         TapCase{"GlideWithoutStart", "StartlessGlide"}),
                         [](const testing::TestParamInfo<TapCase>& p) {
                             return std::string(p.param.name);
                         });

// --- The idle hint --------------------------------------------------------------------------

TEST_F(HintHand_Scene, TheIdleHintDrawsTheSameHandWithTheSameMotionAndStepsAsideForAStationHint) {
    auto& idle = host.component<IdleHint>("IdleHint");
    ASSERT_TRUE(host.advanceUntil([&] { return idle.showing(); }, 7));
    ASSERT_EQ(idle.action().kind, GuideAction::Kind::Drag) << "the egg onto its zone";
    const double cycle = hintTimings(HintMode::glide).cycle();
    const std::vector<Drawn> idleFrames = record(host, *idle.hand, cycle);

    rt::GameObject& station = host.object("EggHint");
    station.setActive(true);
    host.advanceFrames(1);
    EXPECT_FALSE(idle.hand->activeSelf()) << "one hand at a time";
    EXPECT_FALSE(idle.showing());
    const std::vector<Drawn> stationFrames = record(host, station, cycle);

    const auto& a = *idle.hand->getComponent<rt::Sprite>();
    const auto& b = *station.getComponent<rt::Sprite>();
    EXPECT_EQ(a.image, HintHand::kImage);
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(a.pivot, b.pivot);
    EXPECT_EQ(a.sortingOrder, b.sortingOrder);
    EXPECT_EQ(a.sortingOrder, HintHand::kSortingOrder);
    ASSERT_EQ(idleFrames.size(), stationFrames.size());
    for (size_t i = 0; i < idleFrames.size(); ++i) {
        const Drawn& x = idleFrames[i];
        const Drawn& y = stationFrames[i];
        ASSERT_LT(distance(x.tip, y.tip), 1e-3f) << "frame " << i;
        ASSERT_NEAR(x.size, y.size, 1e-4f) << "frame " << i;
        ASSERT_NEAR(x.alpha, y.alpha, 1e-4f) << "frame " << i;
        ASSERT_NEAR(y.degrees, 0, 0.01f) << "frame " << i;
    }
}

// --- Glides, on the delivery scene's hint over the piggy bank -------------------------------

class HintHand_Delivery : public testing_delivery::DeliveryScene {};

TEST_F(HintHand_Delivery, AGlideStartsAtTheHeldCoinEndsAtTheTargetAndFollowsTheCoin) {
    open(0, testing_delivery::kCakeDelivery);
    host.advance(testing_delivery::kOpening);
    rt::GameObject& coin = host.object("Coins/Coin2");
    host.press("Coins/Coin2");
    rt::GameObject& hint = host.object("Indicator");
    ASSERT_TRUE(hint.activeSelf());
    auto& hand = *hint.getComponent<HintHand>();
    ASSERT_EQ(hand.origin(), &coin) << "the coin held, not one named in the scene";
    const rt::Vec2 target = hand.target().xy();
    const rt::Vec2 item = hintPointOf(host.engine(), coin).xy();
    ASSERT_GT(distance(item, target), 3) << "far enough apart to tell";

    const HintTimings& timing = hintTimings(HintMode::glide);
    const float appear = timing.phases[0];
    const float glided = appear + timing.phases[1];
    const std::vector<Drawn> first = record(host, hint, timing.cycle());
    EXPECT_NEAR(first.front().alpha, 0, 0.05f) << "it fades in on the coin";
    EXPECT_LT(closest(first, 0, framesOf(appear + 0.05), item), 0.02f) << "pressed on the coin";
    EXPECT_GT(distance(first[framesOf(appear + 0.65)].tip, item), 0.5f) << "on its way";
    EXPECT_LT(closest(first, framesOf(glided - 0.05), framesOf(glided + 0.1), target), 0.02f)
        << "at the target once the glide is done";
    EXPECT_LT(first.back().alpha, 0.1f) << "faded out at the end of the cycle";

    // The child carries the coin elsewhere: the next glide starts where it is now.
    host.moveTo(host.worldToScreen({2.5f, 2.5f, 0}));
    const rt::Vec2 moved = hintPointOf(host.engine(), coin).xy();
    ASSERT_GT(distance(moved, item), 2);
    const std::vector<Drawn> second = record(host, hint, timing.cycle());
    EXPECT_LT(closest(second, 0, framesOf(appear + 0.05), moved), 0.02f);
    EXPECT_GT(closest(second, 0, second.size(), item), 1) << "not from where the coin was";
    EXPECT_LT(closest(second, framesOf(glided - 0.05), framesOf(glided + 0.1), target), 0.02f);

    // Let go short of the target: the coin glides home, and the hand glides from it all the way.
    host.release();
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_EQ(hand.origin(), &coin);
    host.advance(0.6);
    EXPECT_FALSE(hint.activeSelf()) << "hidden when the glide home ends, as before";
    EXPECT_EQ(hand.origin(), nullptr) << "a hidden hint forgets the coin";
}

}  // namespace
}  // namespace game
