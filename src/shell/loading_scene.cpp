#include "shell/loading_scene.h"

#include <cstdio>

#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/scene_flow.h"
#include "shell/shared_state.h"

namespace game {

// clang-format off
RT_REGISTER(LoadingScene,
    RT_FIELD(fillBar) RT_FIELD(loadingAd) RT_FIELD(loading)
    RT_HANDLER(FillBarFilling) RT_HANDLER(ComplateLoading)
    RT_NEED(fillBar) RT_NEED(loadingAd) RT_NEED(loading) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

int LoadingScene::sceneInd = 0;

static const SharedStateReset resetLoadingScene{[] { LoadingScene::sceneInd = 0; }};

namespace {
constexpr float kHalfFillSeconds = 2;
// The menu and gameplay music hand over to each other instead of snapping.
constexpr float kMusicCrossFadeSeconds = 0.5f;
// What the last scene started dies away over this long rather than being cut, so the
// "done" sound of a station is heard to its end as the bar comes.
constexpr float kCutFadeSeconds = 0.25f;

void crossFade(rt::AudioPlayer& from, rt::AudioPlayer& to) {
    from.fadeOut(kMusicCrossFadeSeconds);
    to.fadeIn(kMusicCrossFadeSeconds);
}
}  // namespace

void LoadingScene::start() {
    applyCameraRule(engine());
    // The home button always asks for an ad and leaves the pacing where it is.
    if (!GameManager::homeBtn) GameManager::Instance().ShowAdsOnScene();
    // Whatever the last scene started (a click, a fanfare) ends here, dying away; the music
    // goes on.
    AudioManager::instance->KillAllSounds(kCutFadeSeconds);
    const bool adFollows = GameManager::homeBtn || GameManager::showAds;
    if (engine().service<rt::Device>().isReachable() && adFollows)
        loadingAd->setActive(true);
    else
        loading->setActive(true);
    FillBarFilling();
    engine().service<rt::Ads>().showBanner();
    engine().service<rt::Analytics>().reportAd("Loading", "Banner");
}

void LoadingScene::FillBarFilling() {
    fillBar->fillAmount = 0;
    rt::tween::imageFill(*fillBar, 0.5f, kHalfFillSeconds)
        .ease(rt::Ease::Linear)
        .onComplete([this] {
            ComplateLoading();
            requestInterstitialIfDue();
        });
}

void LoadingScene::requestInterstitialIfDue() {
    auto& ads = engine().service<rt::Ads>();
    auto& analytics = engine().service<rt::Analytics>();
    if (GameManager::homeBtn) {
        ads.showInterstitial();
        GameManager::homeBtn = false;
        analytics.reportAd("Loading", "Interstitial");
    } else if (GameManager::showAds) {
        engine().log().info("loading...");
        GameManager::showAds = false;
        ads.showInterstitial();
        analytics.reportAd("Loading", "Interstitial");
    }
}

void LoadingScene::ComplateLoading() {
    rt::tween::imageFill(*fillBar, 1, kHalfFillSeconds).ease(rt::Ease::Linear).onComplete([this] {
        AudioManager& audio = *AudioManager::instance;
        // Only a track that is playing moves, so music switched off stays off.
        if (sceneInd != kMainMenuScene) {
            if (audio.source(kMenuMusic).isPlaying())
                crossFade(audio.source(kMenuMusic), audio.source(kGameplayMusic));
            engine().service<rt::Ads>().hideBanner();
        } else if (audio.source(kGameplayMusic).isPlaying()) {
            crossFade(audio.source(kGameplayMusic), audio.source(kMenuMusic));
        }
        opening_ = true;
        engine().loadScene(sceneInd);
    });
}

void LoadingScene::update() {
    if (!opening_ || engine().hasPendingLoad() || engine().failedLoad() != sceneInd) return;
    // Where a child can always start again; the main menu if even that does not open.
    const int fallback = sceneInd == kProductChoiceScene ? kMainMenuScene
                         : sceneInd == kMainMenuScene    ? -1
                                                         : kProductChoiceScene;
    // The engine has logged why as an error; this says where the child goes (built in
    // place: the play goes on in this frame).
    char scene[16], next[16];
    std::snprintf(scene, sizeof scene, "%d", sceneInd);
    std::snprintf(next, sizeof next, "%d", fallback);
    if (fallback < 0)
        engine().log().writeJoined(rt::LogLevel::Warning,
                                   {"scene ", scene, " could not be opened; nowhere left to go"});
    else
        engine().log().writeJoined(
            rt::LogLevel::Warning,
            {"scene ", scene, " could not be opened; going to scene ", next});
    if (fallback < 0) {
        opening_ = false;
        return;
    }
    sceneInd = fallback;
    engine().loadScene(sceneInd);
}

}  // namespace game
