// The scenery of every scene: each prop a child can see answers a tap at its middle with its
// wiggle and its own sound, nothing answers where a station's panel rests or beyond the view,
// a prop the station carries in from beyond the edge answers only once it is on the view, and
// the piggy bank blinks as it snorts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "choice/main_selection_manager.h"
#include "dragdrop/drag_variants.h"
#include "platform/backends/headless/test_host.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "shell/audio_manager.h"
#include "shell/shared_state.h"
#include "shell/wiggle.h"

namespace game {
namespace {

struct Room {
    const char* name;
    int scene;
    int product;     // 0 cake, 1 donut
    double opening;  // until the scene's first step is in place (its panel, its buttons)
};

const Room kRooms[] = {
    {"MainMenu", 0, 0, 2.5},       {"ProductChoice", 8, 0, 1.5}, {"CakeChoice", 2, 0, 3.5},
    {"DonutChoice", 9, 1, 3.5},    {"Mixing", 3, 0, 2.5},        {"Oven", 4, 0, 1.5},
    {"Fryer", 10, 1, 1.5},         {"CakeIcing", 5, 0, 1.5},     {"DonutIcing", 11, 1, 1.5},
    {"CakePacking", 6, 0, 1.6},    {"DonutPacking", 12, 1, 1.6}, {"CakeDelivery", 7, 0, 2.2},
    {"DonutDelivery", 13, 1, 2.2},
};

void PrintTo(const Room& room, std::ostream* out) {
    *out << room.name;
}

// The view the game plays in (the camera rule's 85:48 at half-height 5).
constexpr float kHalfWidth = 8.85f, kHalfHeight = 5;

std::string pathOf(const rt::GameObject& object) {
    std::string path = object.name();
    for (const rt::GameObject* up = object.parent(); up; up = up->parent())
        path = up->name() + "/" + path;
    return path;
}

rt::Vec3 middleOf(const rt::WorldShape2D& shape) {
    return {(shape.min.x + shape.max.x) / 2, (shape.min.y + shape.max.y) / 2, 0};
}

bool overlaps(const rt::WorldShape2D& a, const rt::Bounds& b) {
    return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y;
}

class Props : public testing::TestWithParam<Room> {
  protected:
    Props() { resetSharedState(); }
    ~Props() override { resetSharedState(); }

    void open(const Room& room) {
        MainSelectionManager::selectedProduct = room.product;
        host.loadScene(room.scene);
        host.advance(room.opening);
    }
    // The props that take a touch now, in the active scene.
    std::vector<Wiggle*> props() {
        std::vector<Wiggle*> found;
        for (const auto& root : host.engine().activeScene()->roots()) visit(*root, found);
        return found;
    }
    static void visit(rt::GameObject& object, std::vector<Wiggle*>& found) {
        if (!object.activeSelf()) return;
        if (auto* wiggle = object.getComponent<Wiggle>()) {
            auto* collider = object.getComponent<rt::Collider2D>();
            if (wiggle->enabled() && collider && collider->enabled()) found.push_back(wiggle);
        }
        for (int i = 0; i < object.childCount(); ++i) visit(*object.child(i), found);
    }
    std::string clipOf(const std::string& sound) const {
        for (const auto& entry : AudioManager::instance->sounds)
            if (entry.name == sound) return entry.clip;
        return "";
    }
    int timesPlayed(const std::string& clip) const {
        int n = 0;
        for (const auto& played : host.playedClips()) n += played == clip;
        return n;
    }

    rt::TestHost host;
};

TEST_P(Props, EveryPropInSightAnswersATapAtItsMiddleWithItsWiggleAndSound) {
    const Room& room = GetParam();
    open(room);
    const std::vector<Wiggle*> all = props();
    int answered = 0;
    std::vector<rt::Canvas*> scratch;
    for (Wiggle* prop : all) {
        const std::string path = pathOf(prop->gameObject());
        SCOPED_TRACE(path);
        const rt::Vec2 at =
            host.worldToScreen(middleOf(prop->getComponent<rt::Collider2D>()->worldShape()));
        // Under the big choice buttons the touch is theirs, as it should be.
        if (rt::hitTestUI(host.engine(), at, scratch).image) continue;
        const std::string clip = clipOf(prop->sound);
        ASSERT_FALSE(clip.empty()) << "\"" << prop->sound << "\" is not a sound of the game";
        const int before = timesPlayed(clip);
        host.pressAt(at);
        host.release();
        EXPECT_TRUE(prop->isWiggling()) << "the tap at its middle went elsewhere";
        EXPECT_EQ(timesPlayed(clip), before + 1);
        EXPECT_EQ(host.activeScene(), room.scene);
        host.advance(0.8);
        EXPECT_FALSE(prop->isWiggling());
        ++answered;
    }
    EXPECT_GE(answered, 3) << "of " << all.size() << " props";
    EXPECT_TRUE(host.errors().empty());
}

TEST_P(Props, NoneLiesBeyondTheViewNorWhereAPanelRests) {
    open(GetParam());
    std::vector<rt::Bounds> panels;
    host.engine().forEachObject([&](rt::GameObject& object) {
        const auto* sprite = object.getComponent<rt::Sprite>();
        if (object.activeInHierarchy() && sprite && sprite->image == "mixing/grid_panel")
            panels.push_back(sprite->worldBounds());
    });
    for (Wiggle* prop : props()) {
        SCOPED_TRACE(pathOf(prop->gameObject()));
        const rt::WorldShape2D shape = prop->getComponent<rt::Collider2D>()->worldShape();
        EXPECT_GE(shape.min.x, -kHalfWidth);
        EXPECT_LE(shape.max.x, kHalfWidth);
        EXPECT_GE(shape.min.y, -kHalfHeight);
        EXPECT_LE(shape.max.y, kHalfHeight);
        for (const rt::Bounds& panel : panels)
            EXPECT_FALSE(overlaps(shape, panel)) << "under the panel at x " << panel.min.x;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, Props, testing::ValuesIn(kRooms),
                         [](const testing::TestParamInfo<Room>& row) {
                             return std::string(row.param.name);
                         });

class CarriedProps : public testing::Test {
  protected:
    CarriedProps() { resetSharedState(); }
    ~CarriedProps() override { resetSharedState(); }
    bool touchable(const char* path) const {
        return host.component<rt::Collider2D>(path).enabled();
    }
    rt::TestHost host;
};

// The pot waits beyond the right edge, where a 21:9 window shows the painted bleed: it takes
// no touch there. Brought in by the station, it rocks with a bong; its switch keeps its taps.
TEST_F(CarriedProps, ThePotAnswersOnlyOnceTheStationHasBroughtItOnTheView) {
    MainSelectionManager::selectedProduct = 1;
    host.loadScene(10);
    host.advanceFrames(1);
    EXPECT_FALSE(touchable("Pan"));
    host.advance(1.5);
    host.tap("MoldGrid/Mold0");
    host.advance(1.3);
    host.tap("Mold0");
    host.advance(3);
    ASSERT_TRUE(touchable("Pan"));
    auto bongs = [&] {
        int n = 0;
        for (const auto& clip : host.playedClips()) n += clip == "bong";
        return n;
    };
    const int before = bongs();
    // The pot's body, left of its switch.
    const rt::Vec3 pot = host.object("Pan").transform().position();
    host.pressAt(host.worldToScreen({pot.x - 1.8f, pot.y + 0.2f, 0}));
    host.release();
    EXPECT_TRUE(host.component<Wiggle>("Pan").isWiggling());
    EXPECT_EQ(bongs(), before + 1);
}

TEST_F(CarriedProps, TheOvenTakesNoTouchWhileItWaitsBeyondTheEdge) {
    host.loadScene(4);
    host.advanceFrames(1);
    EXPECT_FALSE(touchable("MainScene/Oven"));
    host.advance(1.5);
    host.tap("Grid/Round");
    host.advance(2.2);  // the tin onto the counter, then the oven beside it
    EXPECT_TRUE(touchable("MainScene/Oven"));
}

// The piggy bank snorts and shuts its eye for a moment when poked; a coin still lands on it.
TEST_F(CarriedProps, ThePiggyBankSnortsAndBlinksAndStillTakesTheCoins) {
    host.loadScene(7);
    host.advance(2.2);
    rt::GameObject& blink = host.object("CoinTarget/Blink");
    EXPECT_FALSE(blink.activeSelf());
    host.tap("CoinTarget");
    EXPECT_TRUE(blink.activeSelf());
    EXPECT_EQ(host.playedClips().back(), "snort");
    host.advance(0.3);
    EXPECT_FALSE(blink.activeSelf());

    rt::GameObject& coin = host.object("Coins/Coin1");
    host.press("Coins/Coin1");
    host.moveTo(host.screenPointOf("CoinTarget"));
    EXPECT_TRUE(
        host.advanceUntil([&] { return coin.getComponent<Drag_FinalParcel>() == nullptr; }, 1))
        << "the coin was not taken";
    host.release();
}

}  // namespace
}  // namespace game
