// The guide's rub over the icing, played by the game program's own headless autoplay (the
// finger swings ±0.8 units twice a second, a child's pace): how long each product takes to
// ice, that the finger lifts as soon as the cone is taken, and that it is the cone's pivot
// (its tip, where the cream comes out) that the rub holds over the target, not the middle of
// its collider.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/headless_run.h"
#include "app/options.h"
#include "dragdrop/draggable_item.h"
#include "guide/guide.h"
#include "platform/input/input.h"
#include "platform/input/touch_point.h"
#include "platform/render/camera.h"
#include "shell/shared_state.h"
#include "stations/decorating/icing_donut_manager.h"
#include "stations/decorating/icing_manager.h"

namespace game {
namespace {

struct Product {
    const char* name;
    bool cake;
    int recipe;
};

void PrintTo(const Product& p, std::ostream* out) {
    *out << p.name;
}

struct Rubbed {
    double seconds = -1;        // game time from the press on the cone to its being taken
    int framesToLift = -1;      // frames from the cone being taken to the finger lifting
    float worstOffTarget = -1;  // the pivot's largest height off the target while rubbing
};

const std::vector<rt::Ref<rt::GameObject>>* cones(rt::Engine& engine) {
    if (auto* cake = engine.findObjectOfType<IcingManager>()) return &cake->creams;
    if (auto* donut = engine.findObjectOfType<IcingDonutManager>()) return &donut->creams;
    return nullptr;
}

Rubbed rubWithTheGuide(const Product& p) {
    resetSharedState();
    AppOptions options;
    options.mode = RunMode::Headless;
    options.scene = p.cake ? 5 : 11;
    options.online = false;
    options.seconds = 120;
    options.autoplay = true;
    options.product = p.cake ? 0 : 1;
    options.recipe = p.recipe;
    options.leave = 1;  // the run ends when the icing scene is left
    auto run = HeadlessRun::start(options);
    Rubbed out;
    if (!run) return out;
    rt::Engine& engine = run->engine();
    const rt::Input& input = engine.module<rt::Input>();

    // The cone pressed, where the rub aims, and when.
    rt::Ref<rt::GameObject> cone;
    float targetY = 0;
    double pressedAt = -1;
    long frame = 0, takenAt = -1, framesHeld = 0;
    bool subscribed = false;
    while (!run->over() && out.framesToLift < 0) {
        if (!run->step()) continue;
        ++frame;
        if (!subscribed && cones(engine)) {
            subscribed = true;
            for (const auto& c : *cones(engine)) {
                rt::Ref<rt::GameObject> mine = c;
                c->getComponent<DraggableItem>()->ActionDownEvent.subscribe([&, mine] {
                    if (cone) return;
                    cone = mine;
                    pressedAt = engine.time().time;
                    for (const GuideAction& a : findActions(engine))
                        if (a.kind == GuideAction::Kind::Rub && a.object == mine && a.onto)
                            targetY = rt::Camera::main(engine)
                                          ->screenToWorld(touchPoint(engine, *a.onto))
                                          .y;
                });
            }
        }
        if (!cone) continue;
        if (takenAt < 0 && !cone->getComponent<DraggableItem>()) {
            takenAt = frame;
            out.seconds = engine.time().time - pressedAt;
        }
        if (takenAt < 0) {
            // Past the glide onto the target (18 frames), the rub swings along x only.
            if (++framesHeld > 20)
                out.worstOffTarget = std::max(out.worstOffTarget,
                                              std::abs(cone->transform().position().y - targetY));
        } else if (!input.isPointerDown()) {
            out.framesToLift = static_cast<int>(frame - takenAt);
        } else if (frame - takenAt > 120) {
            break;  // still rubbing two seconds later
        }
    }
    run->finish();
    resetSharedState();
    return out;
}

class GuideRub : public testing::TestWithParam<Product> {};

TEST_P(GuideRub, IcesTheProductInFourToEightSecondsWithThePivotOnTheTarget) {
    const Rubbed r = rubWithTheGuide(GetParam());
    RecordProperty("seconds", std::to_string(r.seconds));
    EXPECT_GE(r.seconds, 4);
    EXPECT_LE(r.seconds, 8);
    EXPECT_GE(r.worstOffTarget, 0) << "the cone was never rubbed";
    EXPECT_LT(r.worstOffTarget, 0.05f) << "the cone's tip is held over the target";
    EXPECT_GE(r.framesToLift, 0) << "the finger was still down two seconds after";
    EXPECT_LE(r.framesToLift, 3) << "the finger lifts as the cone is taken";
}

INSTANTIATE_TEST_SUITE_P(
    Products, GuideRub,
    testing::Values(Product{"CakeRound", true, 0}, Product{"CakeLong", true, 1},
                    Product{"CakeCube", true, 2}, Product{"DonutPink", false, 0},
                    Product{"DonutChocolate", false, 1}, Product{"DonutMint", false, 2}),
    [](const testing::TestParamInfo<Product>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace game
