/*
 * Gives each entry of the sound list its own audio player on one object kept across scene loads,
 * then drives those players by name or by list position. awake() has to run before a sound is
 * asked for, since it creates the players. Calls by name go through find(), which logs an unknown
 * name and leaves the call without effect; calls by position go through source().
 */
#include "shell/audio_manager.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "shell/scene_flow.h"
#include "shell/shared_state.h"

namespace game {

RT_RECORD(Sound,
          RT_FIELD(name) RT_FIELD(clip) RT_FIELD(volum) RT_FIELD(loop) RT_FIELD(playOnAwake));
// clang-format off
RT_REGISTER(AudioManager,
    RT_FIELD(sounds) RT_FIELD(isSoundMute)
    RT_NEED_LEN(sounds, kFryLoop + 1));
// clang-format on

rt::Ref<AudioManager> AudioManager::instance;

static const SharedStateReset resetAudioManager{[] { AudioManager::instance = nullptr; }};

AudioManager::~AudioManager() {
    // The kept manager goes only with its engine; a later engine must not find it.
    if (instance.get() == this) instance = nullptr;
}

void AudioManager::awake() {
    if (instance) {
        // A duplicate leaves before it makes any players, and the destructor's identity test keeps
        // its removal from clearing `instance`.
        engine().destroy(gameObject());
        return;
    }
    instance = *this;
    engine().keepAcrossLoads(gameObject());
    for (Sound& sound : sounds) {
        auto& player = gameObject().addComponent<rt::AudioPlayer>();
        player.clip = sound.clip;
        player.setVolume(sound.volum);
        player.loop = sound.loop;
        player.playOnAwake = sound.playOnAwake;
        sound.source = player;
        if (sound.playOnAwake) player.play();
    }
}

const Sound* AudioManager::find(std::string_view name) const {
    for (const Sound& sound : sounds)
        if (sound.name == name) return &sound;
    engine().log().error("Sound " + std::string(name) + " not found");
    return nullptr;
}

void AudioManager::Play(std::string_view name) {
    const Sound* sound = find(name);
    if (!sound) return;
    // Muting only blocks new starts: a sound already playing goes on, and an unknown name is still
    // logged.
    if (!isSoundMute) sound->source->play();
}

void AudioManager::Stop(std::string_view name) {
    if (const Sound* sound = find(name)) sound->source->stop();
}

void AudioManager::SetLevel(std::string_view name, float level) {
    // Scales from the entry's own volume, not the player's current one, so calls do not compound:
    // 0.8 at level 0.5 gives 0.4 however often it is repeated.
    if (const Sound* sound = find(name))
        sound->source->setVolume(sound->volum * std::clamp(level, 0.0f, 1.0f));
}

void AudioManager::BgController(bool play) {
    if (play) {
        source(engine().activeSceneIndex() != kMainMenuScene ? kGameplayMusic : kMenuMusic).play();
    } else {
        source(kMenuMusic).stop();
        source(kGameplayMusic).stop();
    }
}

void AudioManager::KillAllSounds() {
    for (size_t i = kClickSound; i < sounds.size(); ++i) sounds[i].source->stop();
}

void AudioManager::KillAllSounds(float fadeSeconds) {
    for (size_t i = kClickSound; i < sounds.size(); ++i) sounds[i].source->fadeOut(fadeSeconds);
}

rt::AudioPlayer& AudioManager::source(int position) const {
    // at() throws for a position outside the list; a negative one wraps to a huge index and throws
    // too.
    return *sounds.at(static_cast<size_t>(position)).source;
}

}  // namespace game
