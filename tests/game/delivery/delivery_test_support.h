#pragma once

// The delivery scenes under the test host, and a coin carried by the finger.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "choice/main_selection_manager.h"
#include "dragdrop/drag_variants.h"
#include "platform/backends/headless/test_host.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider_2d.h"
#include "shell/shared_state.h"
#include "stations/delivery/collision_final_parcel.h"
#include "stations/delivery/final_parcel_manager.h"

namespace game::testing_delivery {

inline constexpr int kCakeDelivery = 7;
inline constexpr int kDonutDelivery = 13;
// The parcel's 1 s entry, then the coin row's.
inline constexpr double kOpening = 2.05;

class DeliveryScene : public testing::Test {
  protected:
    DeliveryScene() { resetSharedState(); }
    ~DeliveryScene() override { resetSharedState(); }

    void open(int product, int scene) {
        MainSelectionManager::selectedProduct = product;
        host.loadScene(scene);
    }
    FinalParcelManager& manager() const { return host.component<FinalParcelManager>("Manager"); }
    CollisionFinalParcel& target() const {
        return host.component<CollisionFinalParcel>("CoinTarget");
    }

    rt::Vec3 at(std::string_view path) const { return host.object(path).transform().position(); }
    bool colliderOn(std::string_view path) const {
        auto* collider = host.object(path).getComponent<rt::Collider2D>();
        return collider && collider->enabled();
    }
    int timesPlayed(std::string_view clip) const {
        int n = 0;
        for (const auto& played : host.playedClips()) n += played == clip;
        return n;
    }

    // Presses the coin and carries it onto the target, the finger still down, until the
    // target takes it; false if it never does.
    bool carryOntoTarget(std::string_view coin) {
        rt::GameObject& object = host.object(coin);
        host.press(coin);
        host.moveTo(host.screenPointOf("CoinTarget"));
        return host.advanceUntil([&] { return object.getComponent<Drag_FinalParcel>() == nullptr; },
                                 0.5);
    }
    void pay(std::string_view coin) {
        EXPECT_TRUE(carryOntoTarget(coin)) << coin << " was not taken";
        host.release();
    }

    rt::TestHost host;
};

inline void expectNear(rt::Vec3 actual, rt::Vec3 expected, float tolerance = 0.03f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace game::testing_delivery
