// The whole mixing station played by dragging, from the scene start to the next button,
// for both products, and where the next button leads.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/mixing/mixing_test_support.h"
#include "platform/services/recording_analytics.h"
#include "shell/loading_scene.h"
#include "shell/setting_handler.h"

namespace game::testing_mixing {
namespace {

// One row per product: the scene index the next button must leave in LoadingScene::sceneInd, and
// the analytics label. Labels are compared whole, so the space at the end of each one counts.
struct Leads {
    int product;
    int nextScene;
    const char* label;
};

class MixingStation_Played : public MixingScene, public testing::WithParamInterface<Leads> {};

// The steps can't be reordered: the butter button wakes when the eggs are done, the flour button
// when the butter is. The last wait of 11.2 s covers ten seconds of beating and the beater's way
// out.
TEST_P(MixingStation_Played, FromTheStartToTheNextButton) {
    open(GetParam().product);
    host.advance(kOpening);
    tapGrid("EggsButton");
    crackEggs();
    tapGrid("ButterButton");
    meltButter();
    tapGrid("FlourButton");
    pourFlour();
    host.drag("Beater", "BeaterTarget", 0.4);
    host.advance(11.2);

    ASSERT_TRUE(host.object("Next").activeSelf());
    EXPECT_EQ(manager().eggcount, 3);
    EXPECT_EQ(manager().butterCount, 2);
    // Eggs and butter add one each; the flour adds nothing, because the panel doesn't come back
    // after it.
    EXPECT_EQ(manager().count, 2);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();

    const size_t mark = soundMark();
    host.tap("Next");
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"side_btn", "click"}));
    EXPECT_EQ(LoadingScene::sceneInd, GetParam().nextScene);
    const rt::AnalyticsEvent left{rt::AnalyticsEvent::Kind::Report, "GamePlay", "NextLevelClicked",
                                  GetParam().label};
    EXPECT_EQ(std::count(host.analytics().events().begin(), host.analytics().events().end(), left),
              1);
    // The tap makes the loading scene active and leaves the product's own scene, 4 or 10, waiting
    // in sceneInd.
    EXPECT_EQ(host.activeScene(), 1) << "through the loading scene";
}

INSTANTIATE_TEST_SUITE_P(Products, MixingStation_Played,
                         testing::Values(Leads{0, 4, "After Mixing Complete of Cake "},
                                         Leads{1, 10, "After Mixing Complete of Donut "}),
                         [](const testing::TestParamInfo<Leads>& p) {
                             return p.param.product == 0 ? "Cake" : "Donut";
                         });

}  // namespace
}  // namespace game::testing_mixing
