// Trigger contacts: enter, stay and exit over fixed steps, the overlap test on
// rotated and scaled shapes, and colliders that leave in the middle of things.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"

namespace {

using rt::BoxCollider2D;
using rt::CircleCollider2D;
using rt::Collider2D;
using rt::GameObject;
using rt::Vec2;
using rt::Vec3;

// Writes "<object>:<phase>:<other object>" for every trigger callback, and can
// run an action from a callback.
class TriggerProbe : public rt::Component {
  public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(Collider2D&)> onEnter;
    std::function<void(Collider2D&)> onStay;
    const Collider2D* lastOther = nullptr;
    float lastX = 0;  // this object's x at the last callback

    void onTriggerEnter(Collider2D& other) override {
        note("enter", other);
        if (onEnter) onEnter(other);
    }
    void onTriggerStay(Collider2D& other) override {
        note("stay", other);
        if (onStay) onStay(other);
    }
    void onTriggerExit(Collider2D& other) override { note("exit", other); }

  private:
    void note(const char* phase, Collider2D& other) {
        lastOther = &other;
        lastX = transform().position().x;
        if (journal) journal->push_back(name() + ":" + phase + ":" + other.name());
    }
};
RT_REGISTER(TriggerProbe);

// Moves its object along x every frame, after the physics step.
class Slider : public rt::Component {
  public:
    float perFrame = 0;
    void update() override {
        Vec3 p = transform().localPosition();
        p.x += perFrame;
        transform().setLocalPosition(p);
    }
};
RT_REGISTER(Slider);

class ThrowingTrigger : public rt::Component {
  public:
    void onTriggerEnter(Collider2D&) override { throw std::runtime_error("boom"); }
};
RT_REGISTER(ThrowingTrigger);

class TriggerTest : public testing::Test {
  protected:
    TriggerTest() { engine.log().setEcho(false); }

    GameObject& object(const char* name, Vec3 position, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, scene, parent);
        o.transform().setLocalPosition(position);
        return o;
    }
    BoxCollider2D& box(GameObject& o, Vec2 size, bool trigger) {
        auto& c = o.addComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    TriggerProbe& probe(GameObject& o) {
        auto& p = o.addComponent<TriggerProbe>();
        p.journal = &journal;
        return p;
    }
    // One frame of exactly one fixed step.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) engine.frame(rt::Time::kFixedStep);
    }
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "t");
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(TriggerTest, Trigger_HeldStillEntersOnceThenStaysEachStepThenExits) {
    GameObject& target = object("Target", {0, 0, 0});
    BoxCollider2D& zone = box(target, {2, 2}, true);
    TriggerProbe& first = probe(target);
    TriggerProbe& second = probe(target);  // every component of the object hears it
    GameObject& item = object("Item", {0.5f, 0, 0});
    BoxCollider2D& itemBox = box(item, {1, 1}, false);
    TriggerProbe& itemProbe = probe(item);

    step();
    // The earlier-created collider's object hears first.
    EXPECT_EQ(take(), (Lines{"Target:enter:Item", "Target:enter:Item", "Item:enter:Target"}));
    EXPECT_EQ(first.lastOther, &itemBox);
    EXPECT_EQ(second.lastOther, &itemBox);
    EXPECT_EQ(itemProbe.lastOther, &zone);

    step(3);
    EXPECT_EQ(take(), (Lines{"Target:stay:Item", "Target:stay:Item", "Item:stay:Target",
                             "Target:stay:Item", "Target:stay:Item", "Item:stay:Target",
                             "Target:stay:Item", "Target:stay:Item", "Item:stay:Target"}));

    item.transform().setLocalPosition({5, 0, 0});
    step();
    EXPECT_EQ(take(), (Lines{"Target:exit:Item", "Target:exit:Item", "Item:exit:Target"}));
    step(2);
    EXPECT_TRUE(take().empty());
}

// Zones fixed in the scene (no body) overlap one another without a word; an item that
// moves with a body still touches each of them.
TEST_F(TriggerTest, Trigger_TwoCollidersWithoutABodyNeverTouch) {
    GameObject& first = object("First", {0, 0, 0});
    box(first, {2, 2}, true).hasBody = false;
    probe(first);
    GameObject& second = object("Second", {0.5f, 0, 0});
    box(second, {2, 2}, true).hasBody = false;
    probe(second);
    step(2);
    EXPECT_TRUE(take().empty());

    GameObject& item = object("Item", {0.2f, 0, 0});
    box(item, {1, 1}, false);
    step();
    EXPECT_EQ(take(), (Lines{"First:enter:Item", "Second:enter:Item"}));
}

// An item's own zone and its own body overlap for ever: they are one thing, not a contact.
TEST_F(TriggerTest, Trigger_TwoCollidersOfOneObjectNeverTouchEachOther) {
    GameObject& item = object("Item", {0, 0, 0});
    box(item, {2, 2}, true);
    box(item, {1, 1}, false);
    probe(item);
    step(2);
    EXPECT_TRUE(take().empty());

    GameObject& other = object("Other", {1.2f, 0, 0});
    box(other, {1, 1}, false);
    step();
    EXPECT_EQ(take(), (Lines{"Item:enter:Other"}));
}

// Scenery that only answers the finger overlaps targets and items without a contact.
TEST_F(TriggerTest, Trigger_ATouchOnlyColliderNeverTouchesAnything) {
    GameObject& bowl = object("Bowl", {0, 0, 0});
    box(bowl, {3, 3}, false).touchOnly = true;
    probe(bowl);
    GameObject& target = object("Target", {0.5f, 0, 0});
    box(target, {2, 2}, true);
    probe(target);
    GameObject& item = object("Item", {0.2f, 0, 0});
    box(item, {1, 1}, false);
    step();
    EXPECT_EQ(take(), (Lines{"Target:enter:Item"})) << "nothing from or about the bowl";
}

TEST_F(TriggerTest, Trigger_DraggedThroughEntersOnceStaysWhileOverlappingAndExitsOnce) {
    GameObject& target = object("Target", {0, 0, 0});
    box(target, {2.2f, 2.2f}, true);
    GameObject& item = object("Item", {-3, 0, 0});
    box(item, {1, 1}, false);
    TriggerProbe& p = probe(item);
    item.addComponent<Slider>().perFrame = 0.25f;

    // Half-widths 1.1 and 0.5: the shapes overlap while |x| < 1.6, that is from
    // x = -1.5 to x = 1.5 in steps of 0.25.
    std::vector<std::pair<std::string, float>> seen;
    for (int frame = 0; frame < 30; ++frame) {
        step();
        for (const auto& line : take())
            if (line.rfind("Item:", 0) == 0) seen.emplace_back(line, p.lastX);
    }
    ASSERT_EQ(seen.size(), 14u);
    EXPECT_EQ(seen.front(), std::make_pair(std::string("Item:enter:Target"), -1.5f));
    for (size_t i = 1; i <= 12; ++i)
        EXPECT_EQ(seen[i], std::make_pair(std::string("Item:stay:Target"),
                                          -1.5f + 0.25f * static_cast<float>(i)))
            << i;
    EXPECT_EQ(seen.back(), std::make_pair(std::string("Item:exit:Target"), 1.75f));
}

// ---------------------------------------------------------------------------
// Overlap of shapes through their transforms

struct ShapeSetup {
    enum Kind { Box, Circle } kind = Box;
    Vec2 size{1, 1};  // box
    float radius = 0.5f;
    Vec3 position{};
    float degrees = 0;
    Vec3 scale{1, 1, 1};
    Vec2 offset{};
    float parentDegrees = 0;  // a parent at the origin
    Vec3 parentScale{1, 1, 1};
};

struct OverlapCase {
    const char* name;
    ShapeSetup a, b;
    bool overlap;
};

ShapeSetup rotatedBox(Vec3 at, float degrees, Vec2 size = {1, 1}) {
    ShapeSetup s;
    s.position = at;
    s.degrees = degrees;
    s.size = size;
    return s;
}
ShapeSetup circleAt(Vec3 at, float radius = 0.5f) {
    ShapeSetup s;
    s.kind = ShapeSetup::Circle;
    s.position = at;
    s.radius = radius;
    return s;
}

class TriggerOverlapTest : public TriggerTest, public testing::WithParamInterface<OverlapCase> {
  protected:
    Collider2D& build(const char* name, const ShapeSetup& s) {
        GameObject* parent = nullptr;
        if (s.parentDegrees != 0 || !(s.parentScale == Vec3{1, 1, 1})) {
            parent = &object("Parent", {0, 0, 0});
            parent->transform().setLocalEulerAngles({0, 0, s.parentDegrees});
            parent->transform().setLocalScale(s.parentScale);
        }
        GameObject& o = object(name, s.position, parent);
        o.transform().setLocalEulerAngles({0, 0, s.degrees});
        o.transform().setLocalScale(s.scale);
        Collider2D* c;
        if (s.kind == ShapeSetup::Box) {
            c = &box(o, s.size, true);
        } else {
            auto& circle = o.addComponent<CircleCollider2D>();
            circle.radius = s.radius;
            circle.isTrigger = true;
            c = &circle;
        }
        c->offset = s.offset;
        probe(o);
        return *c;
    }
};

TEST_P(TriggerOverlapTest, Trigger_OverlapFollowsTheShapesNotTheirBounds) {
    const OverlapCase& c = GetParam();
    Collider2D& a = build("A", c.a);
    Collider2D& b = build("B", c.b);
    step();
    EXPECT_EQ(engine.module<rt::PhysicsWorld>().inContact(a, b), c.overlap);
    EXPECT_EQ(take(), (c.overlap ? Lines{"A:enter:B", "B:enter:A"} : Lines{}));
}

ShapeSetup withOffset(ShapeSetup s, Vec2 offset) {
    s.offset = offset;
    return s;
}
ShapeSetup underParent(ShapeSetup s, float degrees, Vec3 scale) {
    s.parentDegrees = degrees;
    s.parentScale = scale;
    return s;
}
ShapeSetup scaled(ShapeSetup s, Vec3 scale) {
    s.scale = scale;
    return s;
}

// A unit square turned 45° reaches 0.7071 from its centre; an upright one 0.5.
const OverlapCase kOverlapCases[] = {
    {"DiamondCornerReachesUprightBox", rotatedBox({}, 45), rotatedBox({1.2f, 0, 0}, 0), true},
    {"DiamondCornerShortOfUprightBox", rotatedBox({}, 45), rotatedBox({1.25f, 0, 0}, 0), false},
    // Their bounds overlap (0.8 < 1.414), their shapes do not (0.8 + 0.8 > 1.414).
    {"DiamondsSideBySideDiagonally", rotatedBox({}, 45), rotatedBox({0.8f, 0.8f, 0}, 45), false},
    // Only the second box's edges (the diamond's) separate them, with the upright box first.
    {"UprightBoxShortOfADiamondsEdge", rotatedBox({}, 0), rotatedBox({0.95f, 0.95f, 0}, 45), false},
    {"UprightBoxReachesADiamondsEdge", rotatedBox({}, 0), rotatedBox({0.8f, 0.8f, 0}, 45), true},
    {"DiamondsOverlappingDiagonally", rotatedBox({}, 45), rotatedBox({0.6f, 0.6f, 0}, 45), true},
    {"BarAlongTheDiagonalCrossesBox", rotatedBox({}, 45, {4, 0.2f}), rotatedBox({1.2f, 1.2f, 0}, 0),
     true},
    {"BarAlongTheDiagonalMissesBoxInItsBounds", rotatedBox({}, 45, {4, 0.2f}),
     rotatedBox({1.2f, -1.2f, 0}, 0), false},
    {"RotatedParentTurnsTheBox", underParent(rotatedBox({}, 0), 45, {1, 1, 1}),
     rotatedBox({1.2f, 0, 0}, 0), true},
    {"ScaledParentGrowsTheBox", underParent(rotatedBox({}, 0), 0, {2, 2, 1}),
     rotatedBox({1.4f, 0, 0}, 0), true},
    {"ScaledParentGrowsTheBoxOnlySoFar", underParent(rotatedBox({}, 0), 0, {2, 2, 1}),
     rotatedBox({1.6f, 0, 0}, 0), false},
    {"OffsetMovesTheBox", withOffset(rotatedBox({}, 0), {1, 0}), rotatedBox({1.9f, 0, 0}, 0), true},
    {"OffsetTurnsWithTheBox", withOffset(rotatedBox({}, 90), {1, 0}), rotatedBox({1.9f, 0, 0}, 0),
     false},
    {"CircleNearBoxCorner", rotatedBox({}, 0), circleAt({0.8f, 0.8f, 0}), true},
    {"CircleBeyondBoxCornerInItsBounds", rotatedBox({}, 0), circleAt({0.9f, 0.9f, 0}), false},
    {"CircleTouchesDiamondTip", rotatedBox({}, 45), circleAt({1.2f, 0, 0}), true},
    {"CircleShortOfDiamondTip", rotatedBox({}, 45), circleAt({1.25f, 0, 0}), false},
    // A circle scales by its larger axis: radius 0.5 · 2 = 1.
    {"ScaledCircleReachesCircle", scaled(circleAt({}), {2, 1, 1}), circleAt({1.45f, 0, 0}), true},
    {"ScaledCircleShortOfCircle", scaled(circleAt({}), {2, 1, 1}), circleAt({1.55f, 0, 0}), false},
};

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerOverlapTest, testing::ValuesIn(kOverlapCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerTest, Trigger_TwoSolidCollidersNeverMeet) {
    GameObject& a = object("A", {0, 0, 0});
    box(a, {2, 2}, false);
    probe(a);
    GameObject& b = object("B", {0.5f, 0, 0});
    box(b, {2, 2}, false);
    probe(b);
    step(3);
    EXPECT_TRUE(take().empty());
}

TEST_F(TriggerTest, Trigger_ContainsPointFollowsRotationScaleAndOffset) {
    GameObject& turned = object("Turned", {1, 1, 0});
    turned.transform().setLocalEulerAngles({0, 0, 90});
    BoxCollider2D& wide = box(turned, {2, 1}, false);  // 1 wide, 2 tall once turned
    EXPECT_TRUE(wide.containsPoint({1, 1.9f}));
    EXPECT_FALSE(wide.containsPoint({1.9f, 1}));

    GameObject& shifted = object("Shifted", {0, -5, 0});
    BoxCollider2D& off = box(shifted, {1, 1}, false);
    off.offset = {1, 0};
    EXPECT_TRUE(off.containsPoint({1.4f, -5}));
    EXPECT_FALSE(off.containsPoint({-0.1f, -5}));

    GameObject& big = object("Big", {5, 5, 0});
    big.transform().setLocalScale({1, 2, 1});
    auto& circle = big.addComponent<CircleCollider2D>();
    EXPECT_TRUE(circle.containsPoint({5.9f, 5}));
    EXPECT_FALSE(circle.containsPoint({6.1f, 5}));

    GameObject& flat = object("Flat", {-5, 0, 0});
    flat.transform().setLocalScale({0, 1, 1});
    EXPECT_FALSE(box(flat, {1, 1}, false).containsPoint({-5, 0}));
}

// ---------------------------------------------------------------------------
// Colliders that leave

struct DisableCase {
    const char* name;
    bool itemFirst;     // which collider was created first (and so hears first)
    bool disableItem;   // the target switches off the item's collider, else its own
    Lines targetHears;  // over the whole run
    Lines itemHears;
};

class TriggerDisableTest : public TriggerTest, public testing::WithParamInterface<DisableCase> {};

TEST_P(TriggerDisableTest, Trigger_DisablingAColliderDuringEnterStopsItsStays) {
    const DisableCase& c = GetParam();
    GameObject* target = nullptr;
    GameObject* item = nullptr;
    auto makeTarget = [&] {
        target = &object("Target", {0, 0, 0});
        box(*target, {2, 2}, true);
    };
    auto makeItem = [&] {
        item = &object("Item", {0.5f, 0, 0});
        box(*item, {1, 1}, false);
    };
    if (c.itemFirst) {
        makeItem();
        makeTarget();
    } else {
        makeTarget();
        makeItem();
    }
    TriggerProbe& t = probe(*target);
    probe(*item);
    t.onEnter = [&](Collider2D& other) {
        if (c.disableItem)
            other.setEnabled(false);
        else
            target->getComponent<BoxCollider2D>()->setEnabled(false);
    };

    step(5);
    Lines targetLines, itemLines;
    for (const auto& line : take())
        (line.rfind("Target:", 0) == 0 ? targetLines : itemLines).push_back(line);
    EXPECT_EQ(targetLines, c.targetHears);
    EXPECT_EQ(itemLines, c.itemHears);
}

const DisableCase kDisableCases[] = {
    // The item had not been told of the enter yet: it hears nothing at all.
    {"TargetFirstDisablesItem", false, true, {"Target:enter:Item", "Target:exit:Item"}, {}},
    {"TargetFirstDisablesItself", false, false, {"Target:enter:Item", "Target:exit:Item"}, {}},
    {"ItemFirstTargetDisablesItem",
     true,
     true,
     {"Target:enter:Item", "Target:exit:Item"},
     {"Item:enter:Target", "Item:exit:Target"}},
    {"ItemFirstTargetDisablesItself",
     true,
     false,
     {"Target:enter:Item", "Target:exit:Item"},
     {"Item:enter:Target", "Item:exit:Target"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TriggerDisableTest, testing::ValuesIn(kDisableCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerTest, Trigger_DisabledDuringADispatchTakesNoFurtherPartInThatStep) {
    // One zone, two items in it. A handler of the first item switches the
    // second off and at once on again: the second must hear nothing more in
    // that step, and comes back with a fresh enter at the next.
    GameObject& zoneObject = object("Zone", {0, 0, 0});
    box(zoneObject, {4, 4}, true);
    GameObject& a = object("A", {0, 0, 0});
    box(a, {1, 1}, false);
    GameObject& b = object("B", {0.2f, 0, 0});
    BoxCollider2D& bBox = box(b, {1, 1}, false);
    TriggerProbe& aProbe = probe(a);
    probe(b);
    auto toggleB = [&](Collider2D&) {
        bBox.setEnabled(false);
        bBox.setEnabled(true);
    };

    aProbe.onEnter = toggleB;  // before B was told of its enter
    step();
    EXPECT_EQ(take(), Lines{"A:enter:Zone"});
    aProbe.onEnter = nullptr;
    step();
    EXPECT_EQ(take(), (Lines{"A:stay:Zone", "B:enter:Zone"}));

    aProbe.onStay = toggleB;  // B was in contact: its stay is skipped, its exit owed
    step();
    EXPECT_EQ(take(), (Lines{"A:stay:Zone", "B:exit:Zone"}));
    aProbe.onStay = nullptr;
    step();
    EXPECT_EQ(take(), (Lines{"A:stay:Zone", "B:enter:Zone"}));
}

TEST_F(TriggerTest, Trigger_NoCallbacksWhileTimeScaleIsZero) {
    GameObject& target = object("Target", {0, 0, 0});
    box(target, {2, 2}, true);
    probe(target);
    GameObject& item = object("Item", {0.5f, 0, 0});
    box(item, {1, 1}, false);
    probe(item);
    step(2);
    EXPECT_EQ(take().size(), 4u);

    engine.time().timeScale = 0;
    step(10);
    item.transform().setLocalPosition({5, 0, 0});  // leaves while paused
    step(10);
    EXPECT_TRUE(take().empty());

    engine.time().timeScale = 1;
    step();
    EXPECT_EQ(take(), (Lines{"Target:exit:Item", "Item:exit:Target"}));
}

TEST_F(TriggerTest, Trigger_DeactivatedObjectExitsAtTheNextStepAndReentersWhenActive) {
    GameObject& target = object("Target", {0, 0, 0});
    box(target, {2, 2}, true);
    probe(target);
    GameObject& item = object("Item", {0.5f, 0, 0});
    box(item, {1, 1}, false);
    step();
    take();

    item.setActive(false);
    engine.frame(0.005f);  // no fixed step in this frame
    EXPECT_TRUE(take().empty());
    step();
    EXPECT_EQ(take(), Lines{"Target:exit:Item"});
    step();
    EXPECT_TRUE(take().empty());

    item.setActive(true);
    step();
    EXPECT_EQ(take(), Lines{"Target:enter:Item"});
}

struct DestroyCase {
    const char* name;
    bool wholeObject;
    Lines itemHears;
};

class TriggerDestroyTest : public TriggerTest, public testing::WithParamInterface<DestroyCase> {};

TEST_P(TriggerDestroyTest, Trigger_DestroyedColliderExitsBeforeItIsFreed) {
    GameObject& target = object("Target", {0, 0, 0});
    box(target, {2, 2}, true);
    TriggerProbe& t = probe(target);
    GameObject& item = object("Item", {0.5f, 0, 0});
    BoxCollider2D& itemBox = box(item, {1, 1}, false);
    probe(item);
    step();
    take();

    if (GetParam().wholeObject)
        engine.destroy(item);
    else
        engine.destroy(itemBox);
    // No fixed step runs in this frame, and the collider is freed at its end:
    // the exit cannot wait for the next step.
    t.lastOther = nullptr;
    engine.frame(0.005f);
    EXPECT_EQ(t.lastOther, &itemBox);  // still alive when it was handed over
    Lines expected{"Target:exit:Item"};
    expected.insert(expected.end(), GetParam().itemHears.begin(), GetParam().itemHears.end());
    EXPECT_EQ(take(), expected);
    step(3);
    EXPECT_TRUE(take().empty());
}

const DestroyCase kDestroyCases[] = {
    // A destroyed object's components get no more callbacks.
    {"WholeObject", true, {}},
    // The object lives on: its components hear that the contact ended.
    {"ColliderOnly", false, {"Item:exit:Target"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TriggerDestroyTest, testing::ValuesIn(kDestroyCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerTest, Trigger_FaultInAHandlerIsLoggedAndTheOthersStillHear) {
    GameObject& target = object("Target", {0, 0, 0});
    box(target, {2, 2}, true);
    target.addComponent<ThrowingTrigger>();
    probe(target);
    GameObject& item = object("Item", {0.5f, 0, 0});
    box(item, {1, 1}, false);
    probe(item);
    step(2);
    EXPECT_TRUE(engine.log().contains("ThrowingTrigger.onTriggerEnter: boom", rt::LogLevel::Error));
    EXPECT_EQ(take(), (Lines{"Target:enter:Item", "Item:enter:Target", "Target:stay:Item",
                             "Item:stay:Target"}));
}

// A box's world shape is kept between asks: whatever moves it or changes it must show at the
// next ask, as worked out afresh from its corners.
TEST_F(TriggerTest, Trigger_AKeptBoxShapeFollowsEveryChangeBetweenAsks) {
    GameObject& parent = object("Parent", {1, 2, 0});
    GameObject& child = object("Child", {0.5f, 0, 0}, &parent);
    BoxCollider2D& collider = box(child, {1, 2}, true);
    GameObject& elsewhere = object("Elsewhere", {-3, 0, 0});
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"moved",
         [&] {
             child.transform().setLocalPosition({2, -1, 0});
         }},
        {"parent turned",
         [&] {
             parent.transform().setLocalEulerAngles({0, 0, 30});
         }},
        {"parent scaled",
         [&] {
             parent.transform().setLocalScale({2, -1, 1});
         }},
        {"resized",
         [&] {
             collider.size = {3, 0.5f};
         }},
        {"offset",
         [&] {
             collider.offset = {0.25f, -0.5f};
         }},
        {"reparented", [&] { child.transform().setParent(&elsewhere.transform(), false); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        const rt::WorldShape2D kept = collider.worldShape();
        Vec2 corners[4];
        collider.worldCorners(corners);
        const rt::WorldShape2D fresh = rt::WorldShape2D::box(corners);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(kept.corners[k], fresh.corners[k]) << k;
        EXPECT_EQ(kept.min, fresh.min);
        EXPECT_EQ(kept.max, fresh.max);
    }
}

}  // namespace
