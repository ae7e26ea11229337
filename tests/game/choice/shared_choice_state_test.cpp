#include <gtest/gtest.h>

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "shell/shared_state.h"

namespace game {
namespace {

// Each test starts the app afresh; a choice left over from another test would
// decide which scenes it visits.
TEST(SharedChoiceState, AFreshStartForgetsTheChosenProductAndRecipes) {
    MainSelectionManager::selectedProduct = 1;
    SelectionManager::mainIndex = 2;
    DonutSelection::slectedDonut = 1;

    resetSharedState();

    EXPECT_EQ(MainSelectionManager::selectedProduct, 0);
    EXPECT_EQ(SelectionManager::mainIndex, 0);
    EXPECT_EQ(DonutSelection::slectedDonut, 0);
}

}  // namespace
}  // namespace game
