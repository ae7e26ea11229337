/*
 * Drives scene 8, where a tap on one of two buttons picks the product, and checks both the moment
 * of the tap and the departure one second later. The fixture loads the scene, each test taps and
 * advances the clock through the host, and the results are read from the static fields
 * selectedProduct and sceneInd, the scene's objects and the reported labels. The tap stores the
 * product and disables the buttons at once, while the second label and the scene change come with
 * the departure.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "choice/main_selection_manager.h"
#include "game/choice/choice_fixture.h"
#include "platform/core/engine.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/camera.h"
#include "shell/loading_scene.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"

namespace game::testing_choice {
namespace {

constexpr int kProductChoice = 8;
// The index is the product number, 0 for cake and 1 for donut, so kButtons[1 - product] is the
// button not tapped.
constexpr const char* kButtons[] = {"Canvas/CakeButton", "Canvas/DonutButton"};

class ProductChoice : public ChoiceFixture {
  protected:
    void SetUp() override { host.loadScene(kProductChoice); }
    rt::GameObject& settingsButton() const { return host.object("SettingsPanel/setBtn"); }
};

TEST_F(ProductChoice, StartAppliesTheCameraRuleAndReportsTheEntry) {
    EXPECT_FLOAT_EQ(rt::Camera::main(host.engine())->aspect(), kGameAspect);
    EXPECT_EQ(reportedLabels(), std::vector<std::string>{"Main Selection Entered"});
    EXPECT_EQ(host.analytics().events().front().category, "LevelsSelection");
    EXPECT_EQ(host.analytics().events().front().event, "LevelSelectionStart");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

struct ProductCase {
    int product;
    // The scene expected in LoadingScene::sceneInd, not the active one: the loading scene comes
    // first.
    int recipeScene;
    const char* label;
};

void PrintTo(const ProductCase& c, std::ostream* out) {
    *out << "product " << c.product;
}

// The parameter sits in a class of its own, so the TEST_F cases on ProductChoice run once and not
// per product.
class ProductChoiceOf : public ProductChoice, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(ProductChoiceOf, StoresTheProductAtTheTapAndLeavesOneSecondLater) {
    const ProductCase c = GetParam();
    // Starts from the other product (1 - 0 = 1, 1 - 1 = 0), so a tap that stored nothing fails in
    // both cases.
    MainSelectionManager::selectedProduct = 1 - c.product;  // last loop's choice

    host.click(kButtons[c.product]);

    EXPECT_EQ(MainSelectionManager::selectedProduct, c.product);
    EXPECT_FALSE(settingsButton().activeSelf());
    EXPECT_EQ(timesPlayed("selection"), 1);
    EXPECT_TRUE(host.component<rt::ParticleEffect>(std::string(kButtons[c.product]) + "/Burst")
                    .isPlaying());
    EXPECT_FALSE(host.component<rt::ParticleEffect>(std::string(kButtons[1 - c.product]) + "/Burst")
                     .isPlaying());
    for (const char* button : kButtons) EXPECT_FALSE(usable(button)) << button;

    host.advance(0.9);
    EXPECT_EQ(host.activeScene(), kProductChoice);
    EXPECT_EQ(reportedLabels().size(), 1u);

    // 0.9 + 0.2 = 1.1 s after the tap, just past the wait.
    host.advance(0.2);
    EXPECT_EQ(host.activeScene(), kLoadingScene);
    EXPECT_EQ(LoadingScene::sceneInd, c.recipeScene);
    EXPECT_EQ(reportedLabels(), (std::vector<std::string>{"Main Selection Entered", c.label}));
    EXPECT_TRUE(host.log().contains(std::to_string(c.product), rt::LogLevel::Info));
}

INSTANTIATE_TEST_SUITE_P(Products, ProductChoiceOf,
                         ::testing::Values(ProductCase{0, 2, "Cake Selected"},
                                           ProductCase{1, 9, "Donut Selected"}),
                         [](const auto& test) {
                             return test.param.product == 0 ? "Cake" : "Donut";
                         });

TEST_F(ProductChoice, ASecondTapWithinTheSecondChangesNothing) {
    host.click(kButtons[0]);
    host.advance(0.5);
    host.click(kButtons[1]);

    EXPECT_EQ(MainSelectionManager::selectedProduct, 0);
    EXPECT_EQ(timesPlayed("selection"), 1);
    // About half a second of the wait is left here. ASSERT stops the test if the scene never
    // changes, since the checks below describe the state after leaving.
    ASSERT_TRUE(host.advanceUntilScene(kLoadingScene, 1));
    EXPECT_EQ(LoadingScene::sceneInd, 2);
    EXPECT_EQ(reportedLabels().back(), "Cake Selected");
}

TEST_F(ProductChoice, TheInputLockIgnoresEveryTap) {
    // The first tap is on product 0, so a broken lock would show as a change from 1 to 0.
    MainSelectionManager::selectedProduct = 1;
    SettingHandler::isDrag = true;

    host.click(kButtons[0]);
    host.click(kButtons[1]);
    // Twice the usual wait, so a departure that was merely delayed would show too.
    host.advance(2);

    EXPECT_EQ(MainSelectionManager::selectedProduct, 1);
    EXPECT_EQ(LoadingScene::sceneInd, 0);
    EXPECT_EQ(host.activeScene(), kProductChoice);
    EXPECT_TRUE(settingsButton().activeSelf());
    EXPECT_EQ(timesPlayed("selection"), 0);
    for (const char* button : kButtons) EXPECT_TRUE(usable(button)) << button;

    // Lifted, the same tap chooses.
    SettingHandler::isDrag = false;
    host.click(kButtons[0]);
    EXPECT_EQ(MainSelectionManager::selectedProduct, 0);
}

}  // namespace
}  // namespace game::testing_choice
