// Each test is a fresh start of the app: resetSharedState() must bring every shared
// static back, the shell's and those other folders hook in.
#include <gtest/gtest.h>

#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "shell/rate_us_script.h"
#include "shell/setting_handler.h"
#include "shell/shared_state.h"

namespace game {
namespace {

int hookedStatic = 5;
const SharedStateReset resetHooked{[] { hookedStatic = 5; }};

TEST(SharedState, ResetBringsBackTheValuesOfAFreshStart) {
    LoadingScene::sceneInd = 7;
    SettingHandler::isDrag = true;
    GameManager::stopEscacpe = false;
    GameManager::homeBtn = true;
    GameManager::showAds = true;
    GameManager::sceneCounter = 2;
    RateUsScript::iterationCounter = 0;
    hookedStatic = 9;
    resetSharedState();
    EXPECT_EQ(LoadingScene::sceneInd, 0);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(GameManager::stopEscacpe);
    EXPECT_FALSE(GameManager::homeBtn);
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_EQ(GameManager::sceneCounter, 0);
    EXPECT_EQ(RateUsScript::iterationCounter, 2);
    EXPECT_EQ(hookedStatic, 5);
}

}  // namespace
}  // namespace game
