// The draggable item's core and its variants' release rules, on a small scene of their own:
// the input lock, the rise of the held item, the glide home, who may be grabbed while
// gliding, and the drop target's kind test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dragdrop/drag_variants.h"
#include "platform/backends/headless/test_host.h"
#include "platform/effects/animator.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "shell/setting_handler.h"
#include "shell/shared_state.h"

namespace game {
namespace {

rt::TestHostOptions kitScene() {
    rt::TestHostOptions options;
    options.assets = std::string(TB_SOURCE_DIR) + "/tests/game/dragdrop/fixtures";
    return options;
}

class DraggableItem_Kit : public testing::Test {
  protected:
    DraggableItem_Kit() : host(kitScene()) {
        resetSharedState();
        host.loadScene(0);
        host.advanceFrames(1);
    }
    ~DraggableItem_Kit() override { resetSharedState(); }

    rt::Vec3 position(std::string_view path) const {
        return host.object(path).transform().position();
    }
    int order(std::string_view path) const { return host.component<rt::Sprite>(path).sortingOrder; }
    rt::Collider2D& collider(std::string_view path) const {
        return host.component<rt::BoxCollider2D>(path);
    }
    bool clipPlaying(std::string_view path) const {
        return host.component<rt::ClipAnimation>(path).isPlaying();
    }
    rt::Vec2 screen(float x, float y) const { return host.worldToScreen({x, y, 0}); }

    rt::TestHost host;
};

void expectAt(rt::Vec3 actual, rt::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.02f);
    EXPECT_NEAR(actual.y, expected.y, 0.02f);
}

struct Counts {
    int down = 0, move = 0, up = 0;
};

TEST_F(DraggableItem_Kit, FollowsTheFingerAtItsGrabOffsetAndRaisesItsEvents) {
    auto& item = host.component<Drag_Mixing>("Item");
    Counts seen;
    bool colliderOnWhenUp = false;
    item.ActionDownEvent.subscribe([&] { ++seen.down; });
    item.ActionMoveEvent.subscribe([&] { ++seen.move; });
    item.ActionUpEvent.subscribe([&] {
        ++seen.up;
        colliderOnWhenUp = collider("Item").enabled();
    });

    // Grabbed half a unit right of its centre, moved by (3, -1): it keeps the offset.
    host.pressAt(screen(-4.5f, 2));
    host.moveTo(screen(-1.5f, 1));
    host.moveTo(screen(-1.5f, 1));
    expectAt(position("Item"), {-2, 1, 0});
    EXPECT_EQ(seen.down, 1);
    EXPECT_EQ(seen.move, 2);  // every frame the finger is held counts, moved or not

    host.release();
    EXPECT_EQ(seen.up, 1);
    EXPECT_TRUE(colliderOnWhenUp) << "raised before the glide home switches the collider off";
}

TEST_F(DraggableItem_Kit, TheLockSetWhileAnItemIsHeldStopsItFollowingTheFinger) {
    host.dragTo("Item", screen(0, -3), 0.2);
    SettingHandler::isDrag = true;  // the settings panel opens under the finger
    host.moveTo(screen(3, 0));
    host.moveTo(screen(3, 0));
    expectAt(position("Item"), {0, -3, 0});
    host.release();
}

TEST_F(DraggableItem_Kit, APressUnderTheLockGrabsNothingEvenIfTheLockClearsWhileHeld) {
    auto& item = host.component<Drag_Mixing>("Item");
    int raised = 0;
    item.ActionDownEvent.subscribe([&] { ++raised; });
    item.ActionUpEvent.subscribe([&] { ++raised; });

    SettingHandler::isDrag = true;
    host.press("Item");
    host.moveTo(screen(0, -3));
    EXPECT_EQ(order("Item"), 10);
    SettingHandler::isDrag = false;
    host.moveTo(screen(1, -3));
    host.release();
    host.advance(1);

    expectAt(position("Item"), {-5, 2, 0});
    EXPECT_EQ(order("Item"), 10);
    EXPECT_TRUE(collider("Item").enabled());
    EXPECT_EQ(raised, 0);

    // The next touch is a grab like any other.
    host.dragTo("Item", screen(0, -3), 0.2);
    host.release();
    host.advance(1);
    expectAt(position("Item"), {-5, 2, 0});
    EXPECT_EQ(raised, 2);
}

TEST_F(DraggableItem_Kit, AGrabWhoseReleaseTheLockSwallowedDoesNotCarryOverToTheNextTouch) {
    auto& item = host.component<Drag_Mixing>("Item");
    int ups = 0;
    item.ActionUpEvent.subscribe([&] { ++ups; });
    host.dragTo("Item", screen(0, -3), 0.2);
    SettingHandler::isDrag = true;
    host.release();

    // The next touch comes while the lock still holds, and the lock clears under the finger.
    host.press("Item");
    SettingHandler::isDrag = false;
    host.moveTo(screen(3, 0));
    expectAt(position("Item"), {0, -3, 0});
    host.release();
    host.advance(1);
    expectAt(position("Item"), {0, -3, 0});
    EXPECT_EQ(ups, 0);
}

TEST_F(DraggableItem_Kit, TheHeldItemAndItsDirectChildrenRiseAndComeBackInOrder) {
    host.dragTo("Item", screen(0, -3), 0.2);
    EXPECT_EQ(order("Item"), 60);
    EXPECT_EQ(order("Item/A"), 61);
    EXPECT_EQ(order("Item/A/Grand"), 5) << "grandchildren keep their order";
    EXPECT_EQ(order("Item/C"), 63);

    // Orders changed while held are put back to what the item started with.
    host.component<rt::Sprite>("Item/C").sortingOrder = 99;
    host.release();
    EXPECT_EQ(order("Item"), 60) << "a mixing item stays raised while it glides";
    host.advance(0.75);
    EXPECT_EQ(order("Item"), 10);
    EXPECT_EQ(order("Item/A"), 11);
    EXPECT_EQ(order("Item/C"), 13) << "the third child takes the second saved order";
    EXPECT_EQ(order("Item/A/Grand"), 5);
}

TEST_F(DraggableItem_Kit, GlidesHomeToWhereItsFirstGrabFoundIt) {
    // A controller's slide-in moves the item before the child first touches it.
    host.object("Item").transform().setPosition({-4, 1, 0});
    host.dragTo("Item", screen(2, -3), 0.2);
    host.release();
    host.advance(0.35);
    const rt::Vec3 halfway = position("Item");
    EXPECT_GT(halfway.x, -4.1f);
    EXPECT_LT(halfway.x, 2);
    host.advance(0.4);
    expectAt(position("Item"), {-4, 1, 0});

    // A later grab from somewhere else does not move the rest position.
    host.object("Item").transform().setPosition({-6, 3, 0});
    host.dragTo("Item", screen(2, 3), 0.2);
    host.release();
    host.advance(0.75);
    expectAt(position("Item"), {-4, 1, 0});
}

// The world is clipped to the view; what the finger carries is drawn in the window's edges
// too, while held and on its way home, and clipped again once it rests.
TEST_F(DraggableItem_Kit, AHeldItemIsSeenInTheWindowsEdgesUntilItRestsAgain) {
    const auto inEdges = [&](std::string_view path) {
        return host.component<rt::Sprite>(path).wholeWindow;
    };
    EXPECT_FALSE(inEdges("Item"));
    host.dragTo("Item", screen(2, -3), 0.2);
    EXPECT_TRUE(inEdges("Item"));
    EXPECT_TRUE(inEdges("Item/A")) << "its children go with it";
    EXPECT_FALSE(inEdges("Item/A/Grand")) << "as far as its sorting does";
    host.release();
    host.advance(0.35);
    EXPECT_TRUE(inEdges("Item")) << "gliding home from wherever it was let go";
    host.advance(0.4);
    EXPECT_FALSE(inEdges("Item"));
    EXPECT_FALSE(inEdges("Item/A"));
}

// How each variant lets go: the glide's length, whether it can be caught while gliding, when
// its sorting comes back and when its release reactions (here: its clip) run.
struct ReleaseRule {
    const char* item;
    float glideSeconds;
    bool grabbableWhileGliding;
    bool sortingBackAtRelease;
    bool clipAtRelease;  // otherwise at the end of the glide
};

class DraggableItem_ReleaseRules : public DraggableItem_Kit,
                                   public testing::WithParamInterface<ReleaseRule> {};

TEST_P(DraggableItem_ReleaseRules, GlideAndRelease) {
    const ReleaseRule& rule = GetParam();
    const std::string path = rule.item;
    auto& item = *host.object(path).getComponent<DraggableItem>();
    const rt::Vec3 home = position(path);
    int grabs = 0;
    item.ActionDownEvent.subscribe([&] { ++grabs; });

    host.dragTo(path, screen(3, -3), 0.2);
    host.release();
    EXPECT_EQ(order(path), rule.sortingBackAtRelease ? 10 : 60);
    EXPECT_EQ(clipPlaying(path), rule.clipAtRelease);
    EXPECT_EQ(collider(path).enabled(), rule.grabbableWhileGliding);

    // A touch halfway home.
    host.advance(rule.glideSeconds / 2);
    host.press(path);
    host.moveTo(screen(3, 3));
    EXPECT_EQ(grabs, rule.grabbableWhileGliding ? 2 : 1);
    host.release();

    host.advance(rule.glideSeconds + 0.1);
    expectAt(position(path), home);
    EXPECT_EQ(order(path), 10);
    EXPECT_TRUE(collider(path).enabled());
    if (!rule.clipAtRelease) {
        EXPECT_TRUE(clipPlaying(path)) << "played when the glide ended";
    }

    // The glide takes its whole time: just before its end the item is still on its way.
    host.dragTo(path, screen(3, -3), 0.2);
    host.release();
    host.advance(rule.glideSeconds - 0.05);
    const rt::Vec3 late = position(path);
    EXPECT_GT(std::abs(late.x - home.x) + std::abs(late.y - home.y), 0.01f);
    EXPECT_EQ(collider(path).enabled(), rule.grabbableWhileGliding);
    host.advance(0.1);
    expectAt(position(path), home);
}

INSTANTIATE_TEST_SUITE_P(Variants, DraggableItem_ReleaseRules,
                         testing::Values(ReleaseRule{"Item", 0.7f, false, false, true},
                                         ReleaseRule{"Baker", 0.5f, true, true, true},
                                         ReleaseRule{"Parcel", 0.5f, true, true, false}),
                         [](const testing::TestParamInfo<ReleaseRule>& variant) {
                             return std::string(variant.param.item);
                         });

TEST_F(DraggableItem_Kit, UnderTheLockAReleaseLeavesTheItemWhereItIs) {
    host.dragTo("Baker", screen(0, 3), 0.2);
    SettingHandler::isDrag = true;
    host.release();
    host.advance(1);
    expectAt(position("Baker"), {0, 3, 0});
    EXPECT_EQ(order("Baker"), 10) << "a baking item puts its orders back even under the lock";

    SettingHandler::isDrag = false;
    host.dragTo("Item", screen(-2, -3), 0.2);
    SettingHandler::isDrag = true;
    host.release();
    host.advance(1);
    expectAt(position("Item"), {-2, -3, 0});
    EXPECT_EQ(order("Item"), 60) << "a mixing item stays raised";
    EXPECT_TRUE(collider("Item").enabled());
}

TEST_F(DraggableItem_Kit, AnItemWhoseColliderIsOffStaysWhereItIsLetGo) {
    host.dragTo("Item", screen(0, -3), 0.2);
    collider("Item").setEnabled(false);
    host.release();
    EXPECT_TRUE(clipPlaying("Item")) << "a mixing item's release reactions run all the same";

    host.dragTo("Parcel", screen(3, 3), 0.2);
    collider("Parcel").setEnabled(false);
    host.release();
    host.advance(1);
    expectAt(position("Item"), {0, -3, 0});
    expectAt(position("Parcel"), {3, 3, 0});
    EXPECT_FALSE(clipPlaying("Parcel")) << "a parcel's release reactions wait for a glide";
}

TEST_F(DraggableItem_Kit, ADropTargetIgnoresOtherKindsAndOtherVariants) {
    // A butter cube, and an egg that is a baking item, each held over the egg zone.
    for (const char* path : {"Cube", "Baker"}) {
        const rt::Vec3 home = position(path);
        host.drag(path, "EggZone", 0.3);
        EXPECT_TRUE(host.log().count(std::string("drag script ") + path) >= 1);
        host.advance(1);
        EXPECT_NE(host.object(path).getComponent<DraggableItem>(), nullptr) << path;
        expectAt(position(path), home);
    }
    EXPECT_TRUE(host.errors().empty());
}

}  // namespace
}  // namespace game
