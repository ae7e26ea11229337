/*
 * Turns a component's play, stop and fade calls into one voice on the Audio module's mixer. The
 * start paths meet in startVoice, which ends the old voice, works out the gain and registers the
 * player with Audio. While a voice is held, voice_ is non-zero and audio_ is set; both are cleared
 * together, so the other methods test voice_ before they touch audio_.
 */
#include "platform/audio/audio_player.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace rt {

RT_REGISTER(AudioPlayer, RT_FIELD(clip) RT_FIELD(volume) RT_FIELD(loop) RT_FIELD(playOnAwake)
                             RT_FIELD(ignoreListenerVolume) RT_HANDLER(play) RT_HANDLER(stop));

AudioPlayer::~AudioPlayer() {
    // Objects freed without a disable (the engine shutting down) still end their voice.
    stop();
}

void AudioPlayer::play() {
    startVoice(false);
}

bool AudioPlayer::startVoice(bool fromSilence) {
    if (!isActiveAndEnabled()) {
        engine().log().warning("AudioPlayer on \"" + gameObject().path() +
                               "\": cannot play while disabled or inactive");
        return false;
    }
    if (clip.empty()) {
        engine().log().warning("AudioPlayer on \"" + gameObject().path() + "\" has no clip");
        return false;
    }
    // The checks above come first, so a refused play leaves a sounding voice alone; past this
    // point the old voice is gone even if the mixer returns 0.
    stop();
    Audio& audio = engine().module<Audio>();
    const float gain = effectiveVolume();
    voice_ = audio.mixer().start(clip, fromSilence ? 0.0f : gain, loop);
    if (!voice_) return false;
    audio_ = &audio;
    // The gain it is meant to have, also while it rises towards it.
    appliedGain_ = gain;
    audio.sounding(*this);
    return true;
}

void AudioPlayer::stop() {
    if (!voice_) return;
    audio_->mixer().stop(voice_);
    audio_->silent(*this);
    dropVoice();
}

void AudioPlayer::fadeIn(float seconds) {
    if (seconds <= 0) {
        play();
        return;
    }
    // audio_ is only set when startVoice succeeded, so the test also guards the pointer.
    if (startVoice(true)) audio_->mixer().fade(voice_, appliedGain_, seconds, false);
}

void AudioPlayer::fadeOut(float seconds) {
    if (!voice_) return;
    audio_->mixer().fade(voice_, 0, seconds, true);
    audio_->silent(*this);
    // With the voice forgotten, later volume changes cannot disturb the ramp, and a new play() can
    // overlap the dying sound.
    dropVoice();
}

void AudioPlayer::dropVoice() {
    voice_ = 0;
    audio_ = nullptr;
}

bool AudioPlayer::isPlaying() const {
    return voice_ && audio_->mixer().isPlaying(voice_);
}

void AudioPlayer::setVolume(float value) {
    volume = value;
    applyGain();
}

void AudioPlayer::setIgnoreListenerVolume(bool ignore) {
    ignoreListenerVolume = ignore;
    applyGain();
}

float AudioPlayer::effectiveVolume() const {
    const float listener = ignoreListenerVolume ? 1.0f : engine().module<Audio>().listenerVolume();
    return std::max(0.0f, volume) * listener;
}

void AudioPlayer::applyGain() {
    if (!voice_) return;
    const float gain = effectiveVolume();
    // An unchanged gain must not reach the mixer, because HeadlessMixer::setGain ends a running
    // ramp. Volume 0.5 with listener 0.8 gives 0.4, which appliedGain_ already holds during a
    // fade-in.
    if (gain == appliedGain_) return;
    appliedGain_ = gain;
    audio_->mixer().setGain(voice_, gain);
}

void AudioPlayer::onEnable() {
    if (playOnAwake) play();
}

void AudioPlayer::onDisable() {
    stop();
}

}  // namespace rt
