/*
 * Opens and closes the pause panel and keeps the game's shared switches in line with it: input
 * lock, time scale, listener volume and mute state. SettingPanel() sets them and notes which loop
 * it stopped; CrossBtn() undoes that and restarts the loop, while HomeButton() releases them and
 * leaves. The music switch reads the player itself, so no separate flag can drift from what is
 * heard.
 */
#include "shell/setting_handler.h"

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/scene_flow.h"
#include "shell/shared_state.h"

namespace game {

// clang-format off
RT_REGISTER(SettingHandler,
    RT_FIELD(musicOn) RT_FIELD(musicOff) RT_FIELD(soundOn) RT_FIELD(soundOff) RT_FIELD(Setpanel)
    RT_HANDLER(SettingPanel) RT_HANDLER(CrossBtn) RT_HANDLER(HomeButton)
    RT_HANDLER(SoundMusicBtnClicked)
    RT_NEED(musicOn) RT_NEED(musicOff) RT_NEED(soundOn) RT_NEED(soundOff) RT_NEED(Setpanel)
    RT_NEED_IN_SCENE(AudioManager));
// clang-format on

bool SettingHandler::isDrag = false;

// The lock is static and outlives its scene, so a reset has to clear it by hand.
static const SharedStateReset resetSettingHandler{[] { SettingHandler::isDrag = false; }};

namespace {
constexpr int kMusicSwitch = 1;
constexpr int kSoundSwitch = 2;
}  // namespace

// Scene 0 uses the menu music and any other index the gameplay music, so the music switch acts on
// the track that belongs to the scene.
rt::AudioPlayer& SettingHandler::currentMusic() const {
    return AudioManager::instance->source(
        engine().activeSceneIndex() != kMainMenuScene ? kGameplayMusic : kMenuMusic);
}

void SettingHandler::showMusicSwitch(bool on) {
    musicOn->gameObject().setActive(on);
    musicOff->gameObject().setActive(!on);
}

void SettingHandler::showSoundSwitch(bool on) {
    soundOn->gameObject().setActive(on);
    soundOff->gameObject().setActive(!on);
}

void SettingHandler::start() {
    // The switches show the real state, which earlier scenes may have changed.
    showMusicSwitch(currentMusic().isPlaying());
    showSoundSwitch(!AudioManager::instance->isSoundMute);
}

void SettingHandler::SettingPanel() {
    AudioManager& audio = *AudioManager::instance;
    audio.Play("Click");
    GameManager::stopEscacpe = false;
    isDrag = true;
    engine().time().timeScale = 0;
    Setpanel->setActive(true);
    // The music and the panel's own clicks stay audible while everything else is hushed.
    audio.source(kGameplayMusic).setIgnoreListenerVolume(true);
    audio.source(kMenuMusic).setIgnoreListenerVolume(true);
    audio.source(kClickSound).setIgnoreListenerVolume(true);
    engine().module<rt::Audio>().setListenerVolume(0);
    // The flag is set only for a loop found playing, so closing the panel does not start a machine
    // that was idle.
    if (audio.source(kMixingLoop).isPlaying() && !activeSound) {
        audio.KillAllSounds();
        machineSound = true;
    }
    if (audio.source(kFryLoop).isPlaying() && !activeSound) {
        audio.KillAllSounds();
        frySound = true;
    }
}

void SettingHandler::CrossBtn() {
    AudioManager& audio = *AudioManager::instance;
    GameManager::stopEscacpe = true;
    audio.Play("Click");
    isDrag = false;
    engine().time().timeScale = 1;
    Setpanel->setActive(false);
    // The music and click sources still ignore this volume, which makes no difference once it is
    // 1.
    engine().module<rt::Audio>().setListenerVolume(1);
    // If the sound was switched off in the panel, the loop stays silent and the flag stays set, so
    // a later close with the sound on starts it again.
    if (machineSound && !audio.source(kMixingLoop).isPlaying() && !activeSound) {
        audio.source(kMixingLoop).play();
        machineSound = false;
    }
    if (frySound && !audio.source(kFryLoop).isPlaying() && !activeSound) {
        audio.source(kFryLoop).play();
        frySound = false;
    }
}

void SettingHandler::HomeButton() {
    GameManager::homeBtn = true;
    // Leaving skips CrossBtn(), so the lock, the pause and the hush are lifted here; otherwise the
    // static lock would still hold in the menu.
    isDrag = false;
    engine().time().timeScale = 1;
    engine().module<rt::Audio>().setListenerVolume(1);
    openScene(engine(), kMainMenuScene);
    AudioManager::instance->Play("Click");
}

void SettingHandler::SoundMusicBtnClicked(int ind) {
    AudioManager& audio = *AudioManager::instance;
    audio.Play("Click");
    if (ind == kSoundSwitch) {
        // The old mute state is also the new "on" state. With sound on, wasMuted is false:
        // activeSound becomes true, the off picture shows and isSoundMute becomes true.
        const bool wasMuted = audio.isSoundMute;
        activeSound = !wasMuted;
        showSoundSwitch(wasMuted);
        audio.isSoundMute = activeSound;
    } else if (ind == kMusicSwitch) {
        // The player is asked before it is switched, so the picture and the music change the same
        // way.
        if (currentMusic().isPlaying()) {
            showMusicSwitch(false);
            audio.BgController(false);
        } else {
            showMusicSwitch(true);
            audio.BgController(true);
        }
    }
}

}  // namespace game
