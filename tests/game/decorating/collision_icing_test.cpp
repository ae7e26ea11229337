// The icing targets on the real scenes: what counts as a step of spreading, how many steps
// ice a sprite, what the completion does, and how long steady rubbing takes with the
// targets that the scenes carry.
#include <gtest/gtest.h>

#include <cmath>

#include "game/decorating/decorating_test_support.h"
#include "platform/core/engine.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"

namespace game::testing_decorating {
namespace {

// One icing scene with its cone in place and one of its targets, called directly as the
// physics step would call it, so that each call is one step of one target.
struct TargetCase {
    const char* name;
    bool cake;
    int recipe;            // family or donut
    int cream;             // the cream chosen (the donut's own for a donut)
    const char* selected;  // M
    const char* cone;
    int stepsFromZero;  // qualifying steps from alpha 0 to the completion
};

class IcingTarget : public IcingScene, public testing::WithParamInterface<TargetCase> {
  protected:
    void SetUp() override {
        const TargetCase& s = GetParam();
        if (s.cake)
            cakeUpToTheCone(s.recipe, s.cream);
        else
            donutUpToTheCone(s.recipe);
        // From here on only the direct calls below spread anything.
        host.engine().time().timeScale = 0;
        coneObject = &host.object(s.cone);
        cone = coneObject->getComponent<rt::Collider2D>();
        target = host.object(s.selected).getComponent<CollisionIcing>();
        ASSERT_NE(target, nullptr);
        place({0.6f, -0.5f, 0});
        target->onTriggerEnter(*cone);
    }
    void place(rt::Vec3 p) { coneObject->transform().setPosition(p); }
    // Moves the cone a little (staying over the sprite) and runs one stay.
    void movedStep() {
        nudge = -nudge;
        place({0.6f + nudge, -0.5f, 0});
        target->onTriggerStay(*cone);
    }
    bool coneTaken() const { return coneObject->getComponent<Drag_Icing>() == nullptr; }
    rt::GameObject& indicator() { return GetParam().cake ? *cake().indicator : *donut().indicator; }

    rt::GameObject* coneObject = nullptr;
    rt::Collider2D* cone = nullptr;
    CollisionIcing* target = nullptr;
    float nudge = 0.05f;
};

TEST_P(IcingTarget, AConeHeldStillAddsNothing) {
    movedStep();
    const float a = alphaOf(GetParam().selected);
    EXPECT_GT(a, 0);
    for (int i = 0; i < 5; ++i) target->onTriggerStay(*cone);
    EXPECT_EQ(alphaOf(GetParam().selected), a);
}

TEST_P(IcingTarget, TheFirstStayAfterTheEnterAddsNothingUnlessTheConeMoved) {
    target->onTriggerStay(*cone);
    EXPECT_EQ(alphaOf(GetParam().selected), 0) << "the enter recorded this very place";
    movedStep();
    EXPECT_GT(alphaOf(GetParam().selected), 0);
}

TEST_P(IcingTarget, APivotOutsideTheSpriteAddsNothingAndOnlyTheCakeHidesItsIndicator) {
    indicator().setActive(true);
    place({6.4f, 3.5f, 0});
    target->onTriggerStay(*cone);
    place({6.2f, 3.5f, 0});
    target->onTriggerStay(*cone);
    EXPECT_EQ(alphaOf(GetParam().selected), 0);
    EXPECT_EQ(indicator().activeSelf(), !GetParam().cake);
}

TEST_P(IcingTarget, CompletesOnTheStepAfterTheAlphaPassesOne) {
    const TargetCase& s = GetParam();
    int steps = 0;
    while (!coneTaken() && steps < 5000) {
        movedStep();
        ++steps;
    }
    EXPECT_EQ(steps, s.stepsFromZero);
    EXPECT_GE(alphaOf(s.selected), 1);
    EXPECT_FALSE(cone->enabled()) << "the cone touches nothing more";
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST_P(IcingTarget, ASpriteThatIsAlreadyOpaqueCompletesAtTheFirstQualifyingStep) {
    host.component<rt::Sprite>(GetParam().selected).color = {1, 0.5f, 0.5f, 1};
    target->onTriggerStay(*cone);
    EXPECT_FALSE(coneTaken()) << "not moved: not a qualifying step";
    movedStep();
    EXPECT_TRUE(coneTaken());
}

TEST_P(IcingTarget, EachIncrementPaintsPureWhite) {
    host.component<rt::Sprite>(GetParam().selected).color = {1, 0.5f, 0.2f, 0};
    movedStep();
    const rt::Color c = host.component<rt::Sprite>(GetParam().selected).color;
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 1);
}

// After the completion: the cone flies off, then the burst, M under the product and the
// flower panel; when it has arrived only M has lost its target and the flower wakes.
TEST_P(IcingTarget, CompletionSendsTheConeOffThenMakesTheIcingPartOfTheProduct) {
    const TargetCase& s = GetParam();
    rt::GameObject& m = host.object(s.selected);  // its path changes as it moves
    m.getComponent<rt::Sprite>()->color.a = 1;
    movedStep();
    ASSERT_TRUE(coneTaken());
    host.engine().time().timeScale = 1;
    const size_t mark = soundMark();
    host.advance(1.05);
    EXPECT_NEAR(at(s.cone).x, 22.31f, 0.01f);
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"hit2"}));
    EXPECT_TRUE(active("hit2"));
    ASSERT_NE(m.parent(), nullptr);
    EXPECT_EQ(m.parent()->name(), s.cake ? "Cake " : "Donut");
    EXPECT_TRUE(m.getComponent<CollisionIcing>()) << "not yet";

    host.advance(1.05);
    EXPECT_NEAR(at("FlowerPanel").x, -6.5f, 0.01f);
    EXPECT_EQ(m.getComponent<CollisionIcing>(), nullptr);
    EXPECT_FALSE(m.getComponent<rt::Collider2D>()->enabled())
        << "its zone would take the product's taps";
    const std::string family = s.cake ? kFamilies[s.recipe].name : kDonuts[s.recipe];
    const std::string flower =
        std::string("FlowerPanel/") + (s.cake ? "Flower" : "Topping") + family;
    EXPECT_TRUE(colliderOn(flower));
    EXPECT_TRUE(host.object(flower).getComponent<rt::Animator>()->enabled());
    EXPECT_EQ(host.component<rt::Sprite>(flower).color, (rt::Color{1, 1, 1, 1}));
    if (s.cake) {  // the family's other icing sprites keep their targets
        for (const char* other : kCreams) {
            rt::GameObject* sibling = host.tryObject(std::string("Icing") + family + "/" + other);
            if (!sibling) continue;  // the selected one, gone into the product
            EXPECT_NE(sibling->getComponent<CollisionIcing>(), nullptr) << other;
        }
    }
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Variants, IcingTarget,
    testing::Values(TargetCase{"Circle", true, 0, 0, "IcingRound/Pink", "ConePink", 1002},
                    TargetCase{"Rectangle", true, 1, 1, "IcingLong/Chocolate", "ConeChocolate",
                               1002},
                    TargetCase{"Cube", true, 2, 2, "IcingCube/Lemon", "ConeLemon", 1002},
                    TargetCase{"Donut", false, 2, 2, "IcingMint", "ConeMint", 251}),
    [](const testing::TestParamInfo<TargetCase>& p) { return std::string(p.param.name); });

// The burst that the end of the cone's flight clears: hit1 (circle, donut), none
// (rectangle), hit3 (cube).
struct Cleared {
    const char* name;
    bool cake;
    int recipe;
    const char* selected;
    const char* cone;
    const char* cleared;  // empty: none
};

class IcingTarget_Bursts : public IcingScene, public testing::WithParamInterface<Cleared> {};

TEST_P(IcingTarget_Bursts, TheFlightsEndShowsHit2AndClearsTheVariantsBurst) {
    const Cleared& c = GetParam();
    if (c.cake)
        cakeUpToTheCone(c.recipe, 0);
    else
        donutUpToTheCone(c.recipe);
    for (const char* burst : {"hit1", "hit3"}) host.object(burst).setActive(true);
    host.component<rt::Sprite>(c.selected).color.a = 1;
    rub(c.cone, {0.6f, -0.5f, 0}, 2);
    host.advance(1.05);
    EXPECT_TRUE(active("hit2"));
    for (const char* burst : {"hit1", "hit3"})
        EXPECT_EQ(active(burst), std::string(burst) != c.cleared) << burst;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, IcingTarget_Bursts,
    testing::Values(Cleared{"Circle", true, 0, "IcingRound/Pink", "ConePink", "hit1"},
                    Cleared{"Rectangle", true, 1, "IcingLong/Pink", "ConePink", ""},
                    Cleared{"Cube", true, 2, "IcingCube/Pink", "ConePink", "hit3"},
                    Cleared{"Donut", false, 0, "IcingPink", "ConePink", "hit1"}),
    [](const testing::TestParamInfo<Cleared>& p) { return std::string(p.param.name); });

// Steady rubbing with the finger, through the real physics and the scene's targets: the
// cake's four overlapping targets ice it in about five seconds, and so does the donut's one
// at its own rate.
struct Rubbing {
    const char* name;
    bool cake;
    int recipe;
    const char* cone;
    double atLeast, atMost;  // seconds
};

class IcingTarget_Rubbing : public IcingScene, public testing::WithParamInterface<Rubbing> {};

TEST_P(IcingTarget_Rubbing, SteadyRubbingIcesItInTheChosenTime) {
    const Rubbing& r = GetParam();
    if (r.cake)
        cakeUpToTheCone(r.recipe, 1);
    else
        donutUpToTheCone(r.recipe);
    const double took = rub(r.cone, {0.6f, -0.5f, 0});
    RecordProperty("seconds", std::to_string(took));
    EXPECT_GE(took, r.atLeast);
    EXPECT_LE(took, r.atMost);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Products, IcingTarget_Rubbing,
                         testing::Values(Rubbing{"CakeRound", true, 0, "ConeChocolate", 4, 8},
                                         Rubbing{"CakeLong", true, 1, "ConeChocolate", 4, 8},
                                         Rubbing{"CakeCube", true, 2, "ConeChocolate", 4, 8},
                                         Rubbing{"Donut", false, 1, "ConeChocolate", 4, 8}),
                         [](const testing::TestParamInfo<Rubbing>& p) {
                             return std::string(p.param.name);
                         });

// A cone held still over the cake, finger down, spreads nothing however long it stays.
TEST_F(IcingScene, ACakeConeHeldStillOverTheCakeSpreadsNothing) {
    cakeUpToTheCone(0, 0);
    const rt::Vec2 grip = host.screenPointOf("ConePink");
    host.pressAt(grip);
    host.moveTo(host.worldToScreen({0.6f, 0.7f, 0}));
    host.advanceFrames(3);
    const float a = alphaOf("IcingRound/Pink");
    host.advance(2);
    EXPECT_EQ(alphaOf("IcingRound/Pink"), a);
    host.release();
}

}  // namespace
}  // namespace game::testing_decorating
