#pragma once

// The mixing scene under the test host, and the child's moves through it.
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
#include "stations/mixing/mixing_manager.h"
#include "support/feedback_sounds.h"

namespace game::testing_mixing {

inline constexpr int kMixingScene = 3;
// The panel's 1 s slide-in and the bowl's 1 s growth.
inline constexpr double kOpening = 2.05;

// The station's ingredients, in the order they can be grabbed.
enum class Phase { eggs, butter, flourBox, beater };

class MixingScene : public testing::Test {
  protected:
    MixingScene() { resetSharedState(); }
    ~MixingScene() override { resetSharedState(); }

    void open(int product = 0) {
        MainSelectionManager::selectedProduct = product;
        host.loadScene(kMixingScene);
    }
    MixingManager& manager() const { return host.component<MixingManager>("Manager"); }
    double now() { return host.engine().time().time; }
    void advanceTo(double time) {
        if (time > now()) host.advance(time - now());
    }

    rt::Vec3 at(std::string_view path) const { return host.object(path).transform().position(); }
    rt::Vec3 localAt(const rt::GameObject& object) const {
        return object.transform().localPosition();
    }
    bool colliderOn(const rt::GameObject& object) const {
        auto* collider = object.getComponent<rt::Collider2D>();
        return collider && collider->enabled();
    }
    bool colliderOn(std::string_view path) const { return colliderOn(host.object(path)); }

    // Holds the item, moves it onto the target in one step and keeps holding until the
    // target takes it. Returns the game time of the contact.
    double dropOnto(std::string_view item, std::string_view target) {
        rt::GameObject& object = host.object(item);
        host.pressAt(host.screenPointOf(item));
        host.moveTo(host.screenPointOf(target));
        const bool taken =
            host.advanceUntil([&] { return object.getComponent<Drag_Mixing>() == nullptr; }, 1.0);
        EXPECT_TRUE(taken) << item << " was not taken by " << target;
        const double contact = now();
        host.release();
        return contact;
    }

    // The station's sounds started since a mark taken with soundMark() (the touch
    // feedback of grabs and misses left out).
    size_t soundMark() const { return host.playedClips().size(); }
    std::vector<std::string> soundsSince(size_t mark) const {
        const auto all = host.playedClips();
        return test::withoutFeedback({all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()});
    }
    int timesPlayed(std::string_view clip) const {
        int n = 0;
        for (const auto& played : host.playedClips()) n += played == clip;
        return n;
    }

    // The station's steps as a child plays them, each waited out.
    void tapGrid(std::string_view button) {
        host.tap(std::string("Grid/") + std::string(button));
        host.advance(1.1);
    }
    void crackEggs() {
        for (const char* egg : {"EggTray/Eggs/Egg1", "EggTray/Eggs/Egg2", "EggTray/Eggs/Egg3"}) {
            host.drag(egg, "EggTarget", 0.4);
            host.advance(4.2);
        }
        host.advance(2.1);  // the tray leaves, the panel comes back
    }
    void meltButter() {
        for (const char* cube : {"ButterTray/ButterCubes/Cube1", "ButterTray/ButterCubes/Cube2"}) {
            host.drag(cube, "ButterTarget", 0.4);
            host.advance(2.1);
        }
        host.advance(2.1);
    }
    void pourFlour() {
        host.tap("FlourTray/BoxHolder/Lid");
        host.drag("FlourTray/BoxHolder/Box", "BoxTarget", 0.4);
        host.advance(8.1);  // pour, the box leaves, the beater slides in
    }
    void upToTheEggs() {
        open();
        host.advance(kOpening);
        tapGrid("EggsButton");
    }
    void upToTheButter() {
        upToTheEggs();
        crackEggs();
        tapGrid("ButterButton");
    }
    void upToTheFlour() {
        upToTheButter();
        meltButter();
        tapGrid("FlourButton");
    }
    void upToTheBeater() {
        upToTheFlour();
        pourFlour();
    }
    // Up to the moment an ingredient can be grabbed.
    void reach(Phase phase) {
        switch (phase) {
            case Phase::eggs:
                upToTheEggs();
                break;
            case Phase::butter:
                upToTheButter();
                break;
            case Phase::flourBox:
                upToTheFlour();
                host.tap("FlourTray/BoxHolder/Lid");
                break;
            case Phase::beater:
                upToTheBeater();
                break;
        }
    }

    rt::TestHost host;
};

inline void expectNear(rt::Vec3 actual, rt::Vec3 expected, float tolerance = 0.03f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace game::testing_mixing
