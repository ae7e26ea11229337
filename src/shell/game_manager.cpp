/*
 * Holds the flags that the shell's scenes share and counts loading scenes towards the next
 * interstitial.
 */
#include "shell/game_manager.h"

#include "shell/shared_state.h"

namespace game {

bool GameManager::stopEscacpe = true;
bool GameManager::homeBtn = false;
bool GameManager::showAds = false;
int GameManager::sceneCounter = 0;

static const SharedStateReset resetGameManager{[] {
    // Same values as the initialisers above; change both together.
    GameManager::stopEscacpe = true;
    GameManager::homeBtn = false;
    GameManager::showAds = false;
    GameManager::sceneCounter = 0;
}};

GameManager& GameManager::Instance() {
    static GameManager instance;
    return instance;
}

void GameManager::ShowAdsOnScene() {
    if (sceneCounter == maxSceneCounter) {
        // Stays true until the loading scene requests the ad and clears it.
        showAds = true;
        sceneCounter = 0;
    } else {
        ++sceneCounter;
    }
}

}  // namespace game
