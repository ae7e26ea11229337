// No tap goes unanswered: what shows but cannot be used yet (a greyed mould, an ingredient
// before its turn, a screen button still sliding in) answers with a small shake and a soft
// boop and does nothing else; under the input lock, or faded out, nothing answers. A tap on
// a tray still sliding in runs its step where the station lets it, and is answered the same
// way where the step could leave a panel behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "platform/backends/headless/test_host.h"
#include "platform/effects/press_effect.h"
#include "shell/setting_handler.h"
#include "shell/shared_state.h"

namespace game::testing_shell {
namespace {

struct Setting {
    int scene;
    int product = 0;  // and the recipe of either product
    int recipe = 0;
};

class NotYet : public ::testing::Test {
  protected:
    NotYet() { resetSharedState(); }
    ~NotYet() override { resetSharedState(); }
    void open(const Setting& s) {
        MainSelectionManager::selectedProduct = s.product;
        SelectionManager::mainIndex = s.recipe;
        DonutSelection::slectedDonut = s.recipe;
        host.loadScene(s.scene);
    }
    int plays(std::string_view clip) const {
        const auto clips = host.playedClips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    bool shakes(std::string_view path) const {
        return host.component<rt::PressEffect>(path).isShaking();
    }
    rt::TestHost host;
};

struct RefusalCase {
    const char* name;
    Setting setting;
    double wait;
    const char* button;
    const char* stepClip;  // what the button's step plays when it runs
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class NotYetRefusal : public NotYet, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NotYetRefusal, WhatShowsButCannotBeUsedShakesAndBoopsAndDoesNothingElse) {
    const RefusalCase& c = GetParam();
    open(c.setting);
    host.advance(c.wait);
    const int steps = plays(c.stepClip);
    host.press(c.button);
    EXPECT_EQ(plays("not_yet"), 1);
    EXPECT_TRUE(shakes(c.button)) << "not this one";
    host.release();
    EXPECT_EQ(plays(c.stepClip), steps) << "and nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Shell, NotYetRefusal,
    ::testing::Values(
        RefusalCase{"AGreyedMould", {4, 0, 0}, 1.2, "Grid/Long", "side_btn"},
        RefusalCase{"TheButterBeforeItsTurn", {3}, 2.3, "Grid/ButterButton", "side_btn"},
        RefusalCase{"TheEggsWhileTheirPanelSlidesIn", {3}, 0.7, "Grid/EggsButton", "side_btn"},
        // Screen buttons that take no press yet.
        RefusalCase{"ARecipeStillSlidingIn", {2}, 1.0, "Canvas/Row/StrawberryButton", "selection"},
        RefusalCase{"PlayDuringTheMenusEntrance", {0}, 1.5, "Canvas/Play", "playbtn"},
        // A tray still on its way in, where the step would leave its panel behind: the
        // grid's way out is shorter than what is left of its way in.
        RefusalCase{"ABoxOnTheGiftGridSlidingIn", {6}, 0.65, "GiftGrid/Box0", "side_btn"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(NotYet, UnderTheInputLockOrFadedOutNothingAnswers) {
    open({4, 0, 0});
    host.advance(1.2);
    SettingHandler::isDrag = true;
    host.tap("Grid/Long");
    EXPECT_EQ(plays("not_yet"), 0);
    EXPECT_FALSE(shakes("Grid/Long"));
    SettingHandler::isDrag = false;

    open({11, 1, 1});  // only the chosen donut's cream shows on its panel
    host.advance(1.2);
    host.tap("Creams/Pink");
    EXPECT_EQ(plays("not_yet"), 0);
}

struct ArrivingCase {
    const char* name;
    Setting setting;
    const char* panel;
    const char* button;
};

void PrintTo(const ArrivingCase& c, std::ostream* out) {
    *out << c.name;
}

class NotYetArriving : public NotYet, public ::testing::WithParamInterface<ArrivingCase> {};

TEST_P(NotYetArriving, ATapOnAPanelStillSlidingInRunsItsStepAndThePanelStillLeaves) {
    const ArrivingCase& c = GetParam();
    open(c.setting);
    host.advance(0.65);  // the panel is half in the view
    host.tap(c.button);
    EXPECT_EQ(plays("side_btn"), 1) << "the step ran at the tap";
    EXPECT_EQ(plays("not_yet"), 0);
    host.advance(2.5);
    const float x = host.object(c.panel).transform().position().x;
    EXPECT_LT(x, -8.85f) << "the panel has gone out of the view, none left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Stations, NotYetArriving,
    ::testing::Values(ArrivingCase{"OvenMould", {4, 0, 0}, "Grid", "Grid/Round"},
                      ArrivingCase{"FryerMould", {10, 1, 0}, "MoldGrid", "MoldGrid/Mold0"},
                      ArrivingCase{"CakeShape", {5, 0, 0}, "ShapesRound", "ShapesRound/Layers"},
                      ArrivingCase{"DonutCream", {11, 1, 1}, "Creams", "Creams/Chocolate"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace game::testing_shell
