#pragma once

namespace game {

// The shared flags of the shell and the advertisement pacing. All state is
// static; the one instance only serves to call ShowAdsOnScene.
class GameManager {
  public:
    // While true, the back key may open the exit confirmation in the main menu.
    static bool stopEscacpe;
    // The loading scene now running was opened by the settings panel's home button.
    static bool homeBtn;
    // An interstitial is due in this loading scene.
    static bool showAds;
    // Loading scenes since the last interstitial fell due.
    static int sceneCounter;
    static constexpr int maxSceneCounter = 2;

    static GameManager& Instance();

    // An interstitial falls due on every third loading scene: the counter runs
    // 0, 1, 2 and, at 2, marks the ad and starts again.
    void ShowAdsOnScene();

  private:
    GameManager() = default;
};

}  // namespace game
