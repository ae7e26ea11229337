/*
 * Plays the way from the main menu through the product and recipe choices to the loading scene
 * ahead of mixing, once for the cake and once for the donut. One test body serves both: each table
 * row names the buttons to press and the scene, choice and reports to expect. Every click waits
 * until its scene is up, since the next button belongs to that scene. The choices are read back
 * from static members, which the fixture resets around each run.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "game/choice/choice_fixture.h"
#include "shell/loading_scene.h"
#include "shell/scene_flow.h"

namespace game::testing_choice {
namespace {

struct Loop {
    const char* name;
    const char* productButton;
    int product;
    int recipeScene;
    const char* recipeButton;
    int recipe;
    // The complete list in order; a missing, extra or swapped report fails the row.
    std::vector<std::string> labels;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Loop.
void PrintTo(const Loop& loop, std::ostream* out) {
    *out << loop.name;
}

class ChoiceFlow : public ChoiceFixture, public ::testing::WithParamInterface<Loop> {};

// From the main menu through both choices to the mixing scene, as a child plays it.
TEST_P(ChoiceFlow, MainMenuToMixingThroughBothChoices) {
    const Loop& loop = GetParam();
    constexpr int kMixingScene = 3;
    host.loadScene(kMainMenuScene);
    ASSERT_TRUE(host.advanceUntil(
        [&] { return host.component<rt::UIButton>("Canvas/Play").enabled(); }, 5));

    host.click("Canvas/Play");
    // The loading scene must be seen before the target, so a direct jump between the two choices
    // would fail.
    ASSERT_TRUE(host.advanceUntilScene(kLoadingScene, 1));
    ASSERT_TRUE(host.advanceUntilScene(kProductChoiceScene, 6));

    host.click(loop.productButton);
    ASSERT_TRUE(host.advanceUntilScene(kLoadingScene, 1.5));
    ASSERT_TRUE(host.advanceUntilScene(loop.recipeScene, 6));
    EXPECT_EQ(MainSelectionManager::selectedProduct, loop.product);

    host.advance(3.1);  // the recipe buttons slide in
    host.click(loop.recipeButton);
    ASSERT_TRUE(host.advanceUntilScene(kLoadingScene, 2.5));

    // The run ends on the loading scene: the target is checked, but mixing itself is not loaded.
    EXPECT_EQ(LoadingScene::sceneInd, kMixingScene);
    // Each product keeps its recipe in its own static: the cake row expects 2 in mainIndex, the
    // donut row 1 in slectedDonut.
    EXPECT_EQ(loop.product == 0 ? SelectionManager::mainIndex : DonutSelection::slectedDonut,
              loop.recipe);
    EXPECT_EQ(reportedLabels(), loop.labels);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Products, ChoiceFlow,
                         ::testing::Values(Loop{"Cake",
                                                "Canvas/CakeButton",
                                                0,
                                                2,
                                                "Canvas/Row/LemonButton",
                                                2,
                                                {"MainMenuPlayButton", "Main Selection Entered",
                                                 "Cake Selected", "Cake Selection Entered"}},
                                           Loop{"Donut",
                                                "Canvas/DonutButton",
                                                1,
                                                9,
                                                "Canvas/Row/ChocolateButton",
                                                1,
                                                {"MainMenuPlayButton", "Main Selection Entered",
                                                 "Donut Selected", "Donut Selection Entered"}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace game::testing_choice
