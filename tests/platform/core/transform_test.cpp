/*
 * Checks how transforms turn local values into world ones through a parent, and back again. Each
 * test builds its own engine with an empty scene, sets poses by hand and reads the result straight
 * away; no frame is run, so the answers cannot depend on an update. The first two tests compare
 * with numbers worked out by hand, within a small tolerance. The last one compares exactly with a
 * matrix computed afresh, because it looks for a stored matrix that was not renewed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/engine.h"

namespace {

// The tolerance is needed because turning by an angle goes through sine and cosine, which are not
// exact in floats.
void expectNear(rt::Vec3 a, rt::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldPositionThroughRotatedScaledParent) {
    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "code");
    rt::GameObject& parent = engine.createObject("Parent", scene);
    rt::GameObject& child = engine.createObject("Child", scene, &parent);
    parent.transform().setLocalPosition({2, 1, 0});
    parent.transform().setLocalEulerAngles({0, 0, 90});
    parent.transform().setLocalScale({2, 2, 1});
    child.transform().setLocalPosition({1, 0, 0});
    // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then moved by
    // (2, 1) to (2, 3).
    expectNear(child.transform().position(), {2, 3, 0});
    child.transform().setPosition({0, 0, 0});
    // The way back undoes the steps in reverse. The origin less (2, 1) is (-2, -1), turned by -90
    // degrees it is (-1, 2), and divided by the scale of 2 it is (-0.5, 1).
    expectNear(child.transform().localPosition(), {-0.5f, 1, 0});
    expectNear(child.transform().position(), {0, 0, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPlacementAndMovesScenes) {
    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "code");
    rt::GameObject& box = engine.createObject("Box", scene);
    rt::GameObject& cake = engine.createObject("Cake", scene);
    box.transform().setLocalPosition({3, 0, 0});
    box.transform().setLocalEulerAngles({0, 0, 30});
    box.transform().setLocalScale({0.5f, 0.5f, 1});
    cake.transform().setLocalPosition({1, 2, 0});
    cake.transform().setLocalEulerAngles({0, 0, 10});
    engine.keepAcrossLoads(cake);
    EXPECT_EQ(&cake.scene(), &engine.keptScene());

    // By default setParent keeps the world placement and works out new local values. The box is
    // turned by 30 degrees and scaled by 0.5, so the cake needs a local angle of -20 and a local
    // scale of 2 to look unchanged.
    cake.transform().setParent(&box.transform());
    expectNear(cake.transform().position(), {1, 2, 0});
    expectNear(cake.transform().eulerAngles(), {0, 0, 10});
    expectNear(cake.transform().lossyScale(), {1, 1, 1});
    EXPECT_EQ(&cake.scene(), &scene) << "a kept object parented into the scene joins it";
    EXPECT_EQ(box.child(0), &cake);
    EXPECT_THROW(box.transform().child(1), std::out_of_range);
    // The cake is already a child of the box, so this would close a ring in which a walk up the
    // parents never ends.
    EXPECT_THROW(box.transform().setParent(&cake.transform()), std::logic_error);
}

// The local matrix is kept between asks: every way of changing the pose must drop it, so
// the world matrix always equals one worked out afresh from the pose as it stands.
TEST(Transform, TheWorldMatrixFollowsEveryWayThePoseIsSet) {
    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "code");
    rt::GameObject& tray = engine.createObject("Tray", scene);
    rt::GameObject& other = engine.createObject("Other", scene);
    rt::GameObject& egg = engine.createObject("Egg", scene, &tray);
    other.transform().setLocalPosition({-4, 2, 0});
    other.transform().setLocalEulerAngles({0, 0, -20});
    other.transform().setLocalScale({1.5f, 0.5f, 1});
    rt::Transform& t = egg.transform();
    // The changes build on one another and are not reset, so their order counts: the egg goes to
    // the other parent with its world kept, then back to the tray with its local values kept.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"local position",
         [&] {
             t.setLocalPosition({1, 2, 0});
         }},
        {"local angles",
         [&] {
             t.setLocalEulerAngles({0, 0, 45});
         }},
        {"local scale",
         [&] {
             t.setLocalScale({2, 3, 1});
         }},
        {"world position",
         [&] {
             t.setPosition({-1, 5, 0});
         }},
        {"world angles",
         [&] {
             t.setEulerAngles({0, 0, 100});
         }},
        {"parent's pose",
         [&] {
             // Nothing on the egg itself changes here: its world matrix must follow its parent's
             // alone.
             tray.transform().setLocalEulerAngles({0, 0, 15});
         }},
        {"a new parent, keeping the world", [&] { t.setParent(&other.transform()); }},
        {"a new parent, keeping the local", [&] { t.setParent(&tray.transform(), false); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        (void)t.localToWorld();  // asked before the change, so a kept matrix would be stale
        change();
        // Built from the values the getters return, not from a stored matrix. Only the angle about
        // z and the x and y scale enter a flat transform.
        const rt::Affine2 local = rt::Affine2::trs(t.localPosition().xy(), t.localEulerAngles().z,
                                                   {t.localScale().x, t.localScale().y});
        const rt::Affine2 want = t.parent()->localToWorld() * local;
        const rt::Affine2 got = t.localToWorld();
        // Compared without tolerance: the same steps on the same inputs must give the same
        // numbers, so even a slight difference fails.
        for (const auto& [g, w] : {std::pair{got.a, want.a},
                                   {got.b, want.b},
                                   {got.c, want.c},
                                   {got.d, want.d},
                                   {got.tx, want.tx},
                                   {got.ty, want.ty}})
            EXPECT_EQ(g, w);
    }
}

}  // namespace
