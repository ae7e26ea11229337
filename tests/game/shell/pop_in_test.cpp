// Trays and panels land with a soft pop-in: the first panel of every station as it slides
// into the view, each tray the child calls for, and never a panel on its way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "choice/main_selection_manager.h"
#include "platform/backends/headless/test_host.h"
#include "shell/pop_in.h"
#include "shell/shared_state.h"

namespace game::testing_shell {
namespace {

class PopInTest : public ::testing::Test {
  protected:
    PopInTest() { resetSharedState(); }
    ~PopInTest() override { resetSharedState(); }
    int pops() const {
        const auto clips = host.playedClips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), "pop_in"));
    }
    rt::TestHost host;
};

struct StationCase {
    const char* name;
    int scene;
    int product;
};

void PrintTo(const StationCase& c, std::ostream* out) {
    *out << c.name;
}

class PopInFirstPanel : public PopInTest, public ::testing::WithParamInterface<StationCase> {};

TEST_P(PopInFirstPanel, LandsWithAPopAsItComesToRest) {
    MainSelectionManager::selectedProduct = GetParam().product;
    host.loadScene(GetParam().scene);
    host.advance(0.9);
    EXPECT_EQ(pops(), 0) << "not while it slides";
    host.advance(0.3);
    EXPECT_EQ(pops(), 1) << "once, as it lands";
}

INSTANTIATE_TEST_SUITE_P(Stations, PopInFirstPanel,
                         ::testing::Values(StationCase{"Mixing", 3, 0}, StationCase{"Oven", 4, 0},
                                           StationCase{"Fryer", 10, 1},
                                           StationCase{"CakeIcing", 5, 0},
                                           StationCase{"DonutIcing", 11, 1},
                                           StationCase{"CakePacking", 6, 0},
                                           StationCase{"DonutDelivery", 13, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PopInTest, ATrayTheChildCallsForPopsAndThePanelGoingOutDoesNot) {
    host.loadScene(3);
    host.advance(2.2);  // the grid is in and the bowl has grown
    ASSERT_EQ(pops(), 1);
    host.tap("Grid/EggsButton");
    host.advance(0.9);
    EXPECT_EQ(pops(), 1) << "the grid leaves quietly";
    host.advance(0.3);
    EXPECT_EQ(pops(), 2) << "the egg tray has come";
    EXPECT_EQ(host.component<PopIn>("PopIn").arrivals(), 2);
}

}  // namespace
}  // namespace game::testing_shell
