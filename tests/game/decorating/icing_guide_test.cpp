// What the guide offers in the icing scenes: the cone is rubbed over the cake, not dropped,
// and only once it has arrived where it can be grabbed.
#include <gtest/gtest.h>

#include "game/decorating/decorating_test_support.h"
#include "guide/guide.h"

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

}  // namespace
}  // namespace game::testing_decorating
