/*
 * Sets up the main menu and answers its buttons. start() configures the device, decides whether
 * the back key may open the exit popup, begins the entrance tweens and asks for the banner; the
 * last tween leads to entranceDone(), which enables the buttons. The button handlers ignore a
 * press while SettingHandler::isDrag is true.
 */
#include "shell/main_menu_manager.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/animator.h"
#include "platform/input/input.h"
#include "platform/render/ui.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/settings.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/parental_gate.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"
#include "shell/store_link.h"

namespace game {

// clang-format off
RT_REGISTER(MainMenuManager,
    RT_FIELD(play) RT_FIELD(playPolicyPanel) RT_FIELD(SettinBtn) RT_FIELD(exitPanel)
    RT_FIELD(title) RT_FIELD(RateBTN) RT_FIELD(policyPanel)
    RT_HANDLER(Playbtn) RT_HANDLER(RateUs) RT_HANDLER(PrivacyPanel) RT_HANDLER(PolicyOk)
    RT_NEED_ON(play, rt::Animator) RT_NEED_ON(play, rt::UIButton) RT_NEED(playPolicyPanel)
    RT_NEED(SettinBtn) RT_NEED(exitPanel) RT_NEED_ON(title, rt::Animator) RT_NEED(RateBTN)
    RT_NEED(policyPanel) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {
// The title's rest is in world space (moveTo), the play button's is relative to its parent
// (moveLocalTo), so the two cannot be compared.
constexpr rt::Vec3 kTitleRest{0, 0.4f, 0};
constexpr rt::Vec3 kPlayRest{10, -269, 0};
}  // namespace

void MainMenuManager::start() {
    auto& device = engine().service<rt::Device>();
    device.setScreenSleep(false);
    device.setMultiTouch(false);
    engine().module<rt::Input>().setMultiTouch(false);

    auto& settings = engine().service<rt::Settings>();
    // Without the key, the back key is held off until PolicyOk() or a later start() sets the flag;
    // writing the key sends later starts to the other branch.
    if (!settings.hasKey("AdsPopUp")) {
        settings.setInt("AdsPopUp", 1);
        playPolicyPanel->setActive(false);
        GameManager::stopEscacpe = false;
    } else {
        GameManager::stopEscacpe = true;
    }

    // The play button's move is made as the title's starts, so the two overlap: the title takes 1
    // second, the button 2, and entranceDone() runs about a second after the title has settled. At
    // time scale 0 both are held, and the buttons wait with them.
    rt::tween::moveTo(*title, kTitleRest, 1).onStart([this] {
        rt::tween::moveLocalTo(*play, kPlayRest, 2).onComplete([this] { entranceDone(); });
    });

    settings.setInt("ConsentSet", 0);
    auto& ads = engine().service<rt::Ads>();
    ads.initialise();
    ads.showBanner();
    engine().service<rt::Analytics>().reportAd("MainMenu", "Banner");
}

void MainMenuManager::entranceDone() {
    // A scene without one of these animators still wakes its buttons: the bob is only
    // decoration, and a missing one must not end the game.
    for (rt::GameObject* bobbing : {play.get(), title.get()})
        if (auto* animator = bobbing ? bobbing->getComponent<rt::Animator>() : nullptr)
            animator->setEnabled(true);
    play->getComponent<rt::UIButton>()->setEnabled(true);
    SettinBtn->setEnabled(true);
    RateBTN->setEnabled(true);
    policyPanel->setEnabled(true);
}

void MainMenuManager::Playbtn() {
    if (SettingHandler::isDrag) return;
    SettinBtn->gameObject().setActive(false);
    openScene(engine(), kProductChoiceScene);
    // The player belongs to the manager kept across loads, so the sound can outlast this scene,
    // until LoadingScene::start() fades it out.
    AudioManager::instance->Play("Playbtn");
    engine().service<rt::Analytics>().report("MainMenu", "PlayButtonClicked", "MainMenuPlayButton");
}

void MainMenuManager::RateUs() {
    if (SettingHandler::isDrag) return;
    // Captures the engine rather than `this`, so the callback does not depend on the menu still
    // existing.
    ParentalGate::ask(engine(), [&engine = engine()] { openStorePage(engine); });
    AudioManager::instance->Play("Click");
}

void MainMenuManager::PrivacyPanel() {
    if (SettingHandler::isDrag) return;
    // ExitPopUp::update() tests this flag, so the back key cannot open the exit popup over the
    // policy panel; PolicyOk() lifts the block.
    GameManager::stopEscacpe = false;
    playPolicyPanel->setActive(true);
    AudioManager::instance->Play("Click");
    exitPanel->setActive(false);
}

void MainMenuManager::PolicyOk() {
    if (SettingHandler::isDrag) return;
    GameManager::stopEscacpe = true;
    playPolicyPanel->setActive(false);
    AudioManager::instance->Play("Click");
    exitPanel->setActive(false);
}

}  // namespace game
