/*
 * Drives a packing scene in a headless host and reads back positions, colliders, sprite alpha,
 * played clips and messages. A Twin holds the values that differ between the cake and donut
 * scenes, so one test body runs on both. A test opens the scene, with or without a handed-over
 * product, then goes through box, jump, lid and ribbon in that order, since each step waits until
 * the next one can be tapped. The selection state is static and outlives a test, so the fixture
 * resets it at both ends.
 */
#pragma once

// The packing scenes under the test host: the product as the icing scene hands it over, and
// the child's taps through the station.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "platform/backends/headless/test_host.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "shell/my_button.h"
#include "shell/shared_state.h"
#include "stations/packing/packing_twins.h"
#include "support/feedback_sounds.h"

namespace game::testing_packing {

// What differs between the two packing scenes, as the tests see it.
struct Twin {
    const char* name;  // for test names
    int scene;
    int product;  // selectedProduct
    const char* productName;
    rt::Vec3 productPlace;
    rt::Vec3 jumpTarget;
    rt::Vec3 indicatorOnBox;
    int deliveryScene;
    const char* startLabel;
    const char* endLabel;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name for a failing
// parameter instead of its raw bytes.
inline void PrintTo(const Twin& twin, std::ostream* out) {
    *out << twin.name;
}

// The trailing space in "Cake " counts: objects are tapped and looked up by this exact name, and
// the labels are compared whole.
inline const Twin kCakeTwin{"Cake",
                            6,
                            0,
                            "Cake ",
                            {-2.82f, 0, 0},
                            {5.3f, -0.85f, 0},
                            {3.64f, 0.88f, 0},
                            7,
                            "Packing Scene Started of Cake ",
                            "After Packing Complete of Cake "};
inline const Twin kDonutTwin{"Donut",
                             12,
                             1,
                             "Donut",
                             {0, -1.58f, 0},
                             {5.05f, -0.85f, 0},
                             {2.98f, -0.35f, 0},
                             13,
                             "Packing Scene Started of Donut ",
                             "After Packing Complete of Donut"};

// The grid's 1 s slide-in.
inline constexpr double kOpening = 1.05;

class PackingScene : public testing::Test {
  protected:
    // The body runs after the host member is built, and the destructor's body before it is torn
    // down, so both resets happen while the host exists.
    explicit PackingScene(const Twin& twin) : twin_(twin) { resetSharedState(); }
    ~PackingScene() override { resetSharedState(); }

    const Twin& twin() const { return twin_; }

    // The decorated product as the icing scene leaves it: a root kept across the load, with
    // a collider and a tap button still aimed at the icing scene's controller.
    rt::GameObject& handOverProduct(rt::Vec3 at = {0.4f, -0.3f, 0.7f}) {
        rt::Engine& engine = host.engine();
        // Created in the kept scene, because an object of an ordinary scene would go when the
        // packing scene loads.
        rt::GameObject& product = engine.createObject(twin().productName, engine.keptScene());
        product.transform().setPosition(at);
        auto& sprite = product.addComponent<rt::Sprite>();
        sprite.image = twin().product == 0 ? "products/cake_chocolate" : "products/donut_mint";
        sprite.sortingOrder = 10;
        product.addComponent<rt::BoxCollider2D>().size = {3.2f, 3};
        auto& button = product.addComponent<MyButton>();
        button.methodName = "IcingLeftOver";
        button.parameterInt = 4;
        return product;
    }

    void open() {
        // Set before the load, as the station has already taken its product when loadScene
        // returns.
        MainSelectionManager::selectedProduct = twin().product;
        host.loadScene(twin().scene);
    }
    void openWithProduct() {
        handOverProduct();
        open();
    }

    PackingStation& manager() const { return host.component<PackingStation>("Manager"); }
    // Needs a live product: closing the box destroys it, so call this only before closeBox().
    rt::GameObject& product() const { return *manager().product(); }
    double now() { return host.engine().time().time; }

    rt::Vec3 at(std::string_view path) const { return host.object(path).transform().position(); }
    // False for a missing collider as well as for a disabled one.
    bool colliderOn(const rt::GameObject& object) const {
        auto* collider = object.getComponent<rt::Collider2D>();
        return collider && collider->enabled();
    }
    bool colliderOn(std::string_view path) const { return colliderOn(host.object(path)); }
    float alphaOf(std::string_view path) const {
        return host.object(path).getComponent<rt::Sprite>()->color.a;
    }

    // Counts clips through the same filter that soundsSince() uses; a mark taken from the raw list
    // would point at the wrong clip.
    size_t soundMark() const { return test::withoutWorkSounds(host.playedClips()).size(); }
    std::vector<std::string> soundsSince(size_t mark) const {
        const auto all = test::withoutWorkSounds(host.playedClips());
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }

    // Calls the handler directly, past tap button and collider, so a test can reach it at moments
    // when a tap would not.
    void send(std::string_view handler) {
        host.engine().sendMessage(host.object("Manager"), handler);
    }
    void send(std::string_view handler, int value) {
        host.engine().sendMessage(host.object("Manager"), handler, value);
    }

    // The station's steps as a child plays them, each waited out.
    void chooseBox(int box) {
        host.tap("GiftGrid/Box" + std::to_string(box));
        host.advance(1.0);
    }
    void jumpIn() {
        host.tap(manager().product()->name());
        // The box becomes tappable between 1.43 and 1.55 s after the tap, so 1.6 s covers it.
        host.advance(1.6);
    }
    void closeBox() {
        host.tap("TapBox");
        // About 1 s for the box to reach the middle, then 1 s for the ribbon grid to slide in.
        host.advance(2.1);
    }
    void tieRibbon(int ribbon) {
        host.tap("RibbonGrid/Bow" + std::to_string(ribbon));
        host.advance(2.9);
    }
    // Call right after opening; it takes 1.05 + 1.0 + 1.6 + 2.1 + 2.9 = 8.65 s of game time and
    // ends with the next button showing.
    void playToTheEnd(int box = 1, int ribbon = 2) {
        host.advance(kOpening);
        chooseBox(box);
        jumpIn();
        closeBox();
        tieRibbon(ribbon);
    }

    Twin twin_;
    rt::TestHost host;
};

// One test for each twin.
class PackingTwins : public testing::WithParamInterface<Twin>, public PackingScene {
  protected:
    PackingTwins() : PackingScene(GetParam()) {}
};

// Uses name, not productName: GoogleTest accepts only letters, digits and underscores here, and
// "Cake " has a space.
inline std::string twinName(const testing::TestParamInfo<Twin>& info) {
    return info.param.name;
}

// Leaves z out, so a product still at depth 0.7 would pass for one at 0; check z separately where
// it matters.
inline void expectNear(rt::Vec3 actual, rt::Vec3 expected, float tolerance = 0.03f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace game::testing_packing
