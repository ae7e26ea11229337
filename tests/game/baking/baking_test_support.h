#pragma once

// The cake oven and the donut fryer scenes under the test host, and the child's moves
// through them, each step waited out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "dragdrop/drag_variants.h"
#include "platform/backends/headless/test_host.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/effects/animator.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/services/recording_analytics.h"
#include "shell/shared_state.h"
#include "support/feedback_sounds.h"

namespace game::testing_baking {

inline constexpr int kCakeOvenScene = 4;
inline constexpr int kDonutFryerScene = 10;

using Sounds = std::vector<std::string>;

class OvenScenes : public testing::Test {
  protected:
    OvenScenes() { resetSharedState(); }
    ~OvenScenes() override { resetSharedState(); }

    void openOven(int recipe = 0) {
        MainSelectionManager::selectedProduct = 0;
        SelectionManager::mainIndex = recipe;
        host.loadScene(kCakeOvenScene);
    }
    void openFryer(int recipe = 0) {
        MainSelectionManager::selectedProduct = 1;
        DonutSelection::slectedDonut = recipe;
        host.loadScene(kDonutFryerScene);
    }

    double now() { return host.engine().time().time; }
    void advanceTo(double time) {
        if (time > now()) host.advance(time - now());
    }

    rt::Vec3 at(std::string_view path) const { return host.object(path).transform().position(); }
    bool active(std::string_view path) const { return host.object(path).activeSelf(); }
    bool colliderOn(std::string_view path) const {
        auto* collider = host.object(path).getComponent<rt::Collider2D>();
        return collider && collider->enabled();
    }
    bool animatorOn(std::string_view path) const {
        auto* animator = host.object(path).getComponent<rt::Animator>();
        return animator && animator->enabled();
    }
    float alphaOf(std::string_view path) const {
        return host.object(path).getComponent<rt::Sprite>()->color.a;
    }

    size_t soundMark() const { return test::withoutWorkSounds(host.playedClips()).size(); }
    Sounds soundsSince(size_t mark) const {
        const auto all = test::withoutWorkSounds(host.playedClips());
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }
    int reported(std::string_view label) const {
        const auto& events = host.analytics().events();
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const auto& e) { return e.label == label; }));
    }

    // Holds the item, moves it onto the target and keeps holding until the target takes it.
    // Returns the game time of the contact.
    double dropOnto(std::string_view item, std::string_view target) {
        rt::GameObject& object = host.object(item);
        host.pressAt(host.screenPointOf(item));
        host.moveTo(host.screenPointOf(target));
        const bool taken =
            host.advanceUntil([&] { return object.getComponent<Drag_Baking>() == nullptr; }, 1.0);
        EXPECT_TRUE(taken) << item << " was not taken by " << target;
        const double contact = now();
        host.release();
        return contact;
    }

    // --- the cake oven, step by step (the strawberry tin unless a recipe is given) ---------
    static std::string tinName(int recipe) {
        return recipe == 0 ? "RoundTin" : recipe == 1 ? "LongTin" : "CubeTin";
    }
    std::string counterTin() const { return "MainScene/Counter/" + tinName(recipe_); }
    std::string ovenTin() const { return "OvenScene/" + tinName(recipe_); }

    void ovenUpToTheDoor(int recipe = 0) {
        recipe_ = recipe;
        openOven(recipe);
        host.advance(1.1);
        const char* shape[] = {"Grid/Round", "Grid/Long", "Grid/Cube"};
        host.tap(shape[recipe]);
        host.advance(2.1);  // the tin slides onto the counter, the oven comes in
    }
    void ovenUpToTheCloseUp(int recipe = 0) {
        ovenUpToTheDoor(recipe);
        host.tap("MainScene/Oven/DoorClose");
        dropOnto(counterTin(), "MainScene/Oven/OvenTarget");
        host.advance(1.1);
        host.tap("MainScene/Oven/DoorOpen");
        host.advance(1.6);  // zoom, then the delayed switch of view
    }
    void ovenUpToTheBakedCake(int recipe = 0) {
        ovenUpToTheCloseUp(recipe);
        host.tap("OvenScene/LargeOven/BtnBlue");
        host.advance(12.1);
    }

    // --- the donut fryer, step by step ------------------------------------------------------
    void fryerUpToTheDonut(int mold = 1) {
        openFryer();
        host.advance(1.1);
        host.tap("MoldGrid/Mold" + std::to_string(mold));
        host.advance(1.1);
        host.tap("Mold" + std::to_string(mold));
        host.advance(2.6);  // the delayed switch, the plate, the pan
    }
    void fryerUpToTheSwitch() {
        fryerUpToTheDonut();
        dropOnto("Tray/DonutHolder/Donut", "Pan/FryerTarget");
        host.advance(1.1);
    }
    void fryerUpToTheCatcher() {
        fryerUpToTheSwitch();
        host.tap("Pan/BtnBlue");
        host.advance(14.1);  // 12 s of frying, the dial leaves, the catcher comes down
    }

    rt::TestHost host;

  private:
    int recipe_ = 0;
};

inline void expectNear(rt::Vec3 actual, rt::Vec3 expected, float tolerance = 0.03f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace game::testing_baking
