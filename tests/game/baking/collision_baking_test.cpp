// The three drop targets of the oven and the fryer, met without a finger: the item is put
// onto its target, so that what each reaction does to the item shows on its own.
#include "game/baking/baking_test_support.h"

namespace game::testing_baking {
namespace {

enum class Reach { ovenDoorOpen, donutReady, catcherReady };

struct Reaction {
    const char* name;
    Reach reach;
    const char* item;
    const char* target;
    bool animatorAfter;  // the oven leaves the item's animator alone; the fryer's two stop it
};

class CollisionBakingReactions : public OvenScenes, public testing::WithParamInterface<Reaction> {
  protected:
    void reach(Reach where) {
        switch (where) {
            case Reach::ovenDoorOpen:
                ovenUpToTheDoor();
                host.tap("MainScene/Oven/DoorClose");
                break;
            case Reach::donutReady:
                fryerUpToTheDonut();
                break;
            case Reach::catcherReady:
                fryerUpToTheCatcher();
                break;
        }
    }

    // Puts the item on the target's centre and runs a frame of physics.
    void putOnto(std::string_view item, std::string_view target) {
        rt::GameObject& object = host.object(item);
        const rt::Vec3 offset = object.transform().position() - centreOfCollider(object);
        object.transform().setPosition(centreOfCollider(host.object(target)) + offset);
        host.advanceFrames(2);
    }
    static rt::Vec3 centreOfCollider(const rt::GameObject& object) {
        const auto* box = object.getComponent<rt::BoxCollider2D>();
        const rt::Vec3 p = object.transform().position();
        if (!box) return p;
        const rt::Vec3 scale = object.transform().lossyScale();
        return p + rt::Vec3{box->offset.x * scale.x, box->offset.y * scale.y, 0};
    }
};

TEST_P(CollisionBakingReactions, TakeTheirItemForGood) {
    const Reaction& r = GetParam();
    reach(r.reach);
    host.object(r.item).getComponent<rt::Animator>()->setEnabled(true);
    putOnto(r.item, r.target);
    EXPECT_EQ(host.object(r.item).getComponent<Drag_Baking>(), nullptr) << "no longer draggable";
    EXPECT_FALSE(colliderOn(r.item));
    EXPECT_FALSE(colliderOn(r.target));
    EXPECT_EQ(animatorOn(r.item), r.animatorAfter);
    EXPECT_GE(host.log().count(std::string("drag script ") + host.object(r.item).name()), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    OvenAndFryer, CollisionBakingReactions,
    testing::Values(Reaction{"oven", Reach::ovenDoorOpen, "MainScene/Counter/RoundTin",
                             "MainScene/Oven/OvenTarget", true},
                    Reaction{"fryer", Reach::donutReady, "Tray/DonutHolder/Donut",
                             "Pan/FryerTarget", false},
                    Reaction{"catcher", Reach::catcherReady, "Catcher", "CatcherTarget", false}),
    [](const testing::TestParamInfo<Reaction>& row) { return std::string(row.param.name); });

class CollisionBakingIgnores : public CollisionBakingReactions {};

TEST_F(CollisionBakingIgnores, AnItemOfTheRightKindWithAnotherTaskButWritesTheLogLine) {
    fryerUpToTheDonut();
    host.component<Drag_Baking>("Tray/DonutHolder/Donut").itemWorking = ItemWorking::coneColl;
    const size_t mark = soundMark();
    host.log().clear();
    putOnto("Tray/DonutHolder/Donut", "Pan/FryerTarget");
    host.advance(1.2);
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_NE(host.object("Tray/DonutHolder/Donut").getComponent<Drag_Baking>(), nullptr);
    EXPECT_TRUE(colliderOn("Pan/FryerTarget"));
    EXPECT_FALSE(colliderOn("Pan/BtnBlue"));
    EXPECT_EQ(host.log().count("drag script Donut"), 1u);
}

TEST_F(CollisionBakingIgnores, AnItemOfAnotherKind) {
    fryerUpToTheCatcher();
    // The catcher over the fryer's target, which is of the donut's kind (and already used):
    // and over its own target with the kind changed.
    host.component<Drag_Baking>("Catcher").itemType = ItemType::donut;
    const size_t mark = soundMark();
    putOnto("Catcher", "CatcherTarget");
    host.advance(1.2);
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_TRUE(colliderOn("CatcherTarget"));
    EXPECT_NE(host.object("Catcher").getComponent<Drag_Baking>(), nullptr);
}

}  // namespace
}  // namespace game::testing_baking
