/*
 * Opens a quit confirmation on the back key, then either quits or puts the menu back. The popup's
 * own active flag is the only record of its being open: start() clears it, update() tests and sets
 * it, and NoButton() clears it again. The key counts only while GameManager::stopEscacpe is true,
 * a flag the main menu switches.
 */
#include "shell/exit_pop_up.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"

namespace game {

// clang-format off
RT_REGISTER(ExitPopUp,
    RT_FIELD(ExitPopBg) RT_FIELD(blackTexture) RT_FIELD(arrayOfButtonsToHide)
    RT_HANDLER(YesButton) RT_HANDLER(NoButton)
    RT_NEED(ExitPopBg) RT_NEED(blackTexture) RT_NEED(arrayOfButtonsToHide)
    RT_NEED_IN_SCENE(AudioManager));
// clang-format on

void ExitPopUp::start() {
    ExitPopBg->setActive(false);
    blackTexture->setActive(false);
}

void ExitPopUp::update() {
    // An open popup ends the test, so a key held over several frames opens it once.
    if (!GameManager::stopEscacpe || !engine().module<rt::Input>().isKeyDown(rt::Key::Back) ||
        ExitPopBg->activeSelf())
        return;
    engine().log().info("Exit Button Pressed");
    ExitPopBg->setActive(true);
    blackTexture->setActive(true);
    AudioManager::instance->Play("Click");
    for (auto& button : arrayOfButtonsToHide) button->setActive(false);
}

void ExitPopUp::YesButton() {
    AudioManager::instance->Play("Click");
    engine().service<rt::Device>().quit();
    engine().service<rt::Analytics>().report("MainMenu", "QuitedGame", "Quit Game From Main Menu");
}

void ExitPopUp::NoButton() {
    AudioManager::instance->Play("Click");
    ExitPopBg->setActive(false);
    blackTexture->setActive(false);
    // Shows every listed button, even one already hidden when the popup opened, as no earlier
    // state is kept.
    for (auto& button : arrayOfButtonsToHide) button->setActive(true);
}

}  // namespace game
