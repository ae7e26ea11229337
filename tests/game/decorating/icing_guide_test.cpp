// What the guide offers in the icing scenes: the cone is rubbed over the cake, not dropped,
// and only once it has arrived where it can be grabbed.
#include <gtest/gtest.h>

#include "game/decorating/decorating_test_support.h"
#include "guide/guide.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"

namespace game::testing_decorating {
namespace {

const GuideAction* best(const std::vector<GuideAction>& actions) {
    return actions.empty() ? nullptr : &actions.front();
}

TEST_F(IcingScene, TheGuideRubsTheConeOverTheCakeOnceTheConeHasArrived) {
    openCake(1);
    host.advance(1.1);
    host.tap("ShapesLong/Layers");
    host.advance(2.1);
    host.tap("Creams/Chocolate");
    host.advance(0.6);  // in view, still sliding in
    for (const GuideAction& a : findActions(host.engine()))
        EXPECT_NE(a.kind, GuideAction::Kind::Rub)
            << "the cone is still on its way: " << a.describe();

    host.advance(0.5);
    const auto actions = findActions(host.engine());
    const GuideAction* a = best(actions);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, GuideAction::Kind::Rub);
    EXPECT_EQ(a->object->name(), "ConeChocolate");
    ASSERT_TRUE(a->onto);
    EXPECT_EQ(a->onto->parent()->name(), "IcingLong") << a->describe();
}

TEST_F(IcingScene, TheGuideRubsTheDonutsConeToo) {
    donutUpToTheCone(2);
    const auto actions = findActions(host.engine());
    const GuideAction* a = best(actions);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->describe(), "rub ConeMint over IcingMint");
}

// The autoplay keeps the guide's buffers from ask to ask, and with them what the last walk of
// the scene found: after every change between two asks they must answer as fresh ones do.
TEST_F(IcingScene, KeptBuffersAnswerAsFreshOnesWhateverChangesBetweenAsks) {
    donutUpToTheCone(2);
    const std::string rub = "rub ConeMint over IcingMint";
    auto describeAll = [](std::span<const GuideAction> actions) {
        std::vector<std::string> lines;
        for (const GuideAction& a : actions) lines.push_back(a.describe());
        return lines;
    };
    auto collider = [&](std::string_view path) {
        return host.object(path).getComponent<rt::Collider2D>();
    };
    struct Step {
        const char* change;
        std::function<void()> make;
        bool rubOffered;
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, true},
        {"cone put away", [&] { host.object("ConeMint").setActive(false); }, false},
        {"cone back", [&] { host.object("ConeMint").setActive(true); }, true},
        {"cone's collider off", [&] { collider("ConeMint")->setEnabled(false); }, false},
        {"cone's collider on", [&] { collider("ConeMint")->setEnabled(true); }, true},
        {"target's collider off", [&] { collider("IcingMint")->setEnabled(false); }, false},
        {"target's collider on", [&] { collider("IcingMint")->setEnabled(true); }, true},
        {"cone destroyed and freed",
         [&] {
             host.engine().destroy(host.object("ConeMint"));
             host.advanceFrames(1);
         },
         false},
    };
    GuideBuffers kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        const auto fromKept = describeAll(findActions(host.engine(), kept));
        const auto fresh = describeAll(findActions(host.engine()));
        EXPECT_EQ(fromKept, fresh);
        EXPECT_EQ(std::find(fromKept.begin(), fromKept.end(), rub) != fromKept.end(),
                  step.rubOffered);
    }
}

}  // namespace
}  // namespace game::testing_decorating
