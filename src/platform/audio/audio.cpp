/*
 * Keeps the mixer and the list of players that hold a voice, and passes volume changes and holds
 * on to them. Players join and leave the list through sounding and silent; the frame step drops
 * those whose voice the mixer reports as finished. The mixer is made on first use, so even a hold
 * can create it.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/audio/audio_player.h"
#include "platform/audio/headless_mixer.h"
#include "platform/core/engine.h"
#include "platform/services/ads.h"

namespace rt {

Audio::Audio(Engine& engine) : engine_(engine) {
    sounding_.reserve(64);
}

void Audio::sceneLoaded() {
    engine_.forEachObject([&](GameObject& object) {
        for (const auto& c : object.components())
            if (auto* player = c->as<AudioPlayer>(); player && !player->clip.empty())
                mixer().preload(player->clip);
    });
}

Audio::~Audio() {
    // Players outliving the module (they should not) must not call back into it.
    for (AudioPlayer* p : sounding_) p->dropVoice();
}

Mixer& Audio::mixer() {
    if (!mixer_) {
        // The clock captures the engine, not this, so it still works in a mixer that takeMixer has
        // handed away.
        Engine& engine = engine_;
        mixer_ = std::make_unique<HeadlessMixer>(engine.log(),
                                                 [&engine] { return engine.time().unscaledTime; });
    }
    return *mixer_;
}

void Audio::setMixer(std::unique_ptr<Mixer> mixer) {
    if (mixer_) {
        // Loops over a copy, so a player that leaves sounding_ through silent() as it stops does
        // not upset the loop.
        const std::vector<AudioPlayer*> players = sounding_;
        for (AudioPlayer* p : players) p->stop();
    }
    mixer_ = std::move(mixer);
    // A hold begun earlier never reached the new mixer, so it is told here.
    if (held() && mixer_) mixer_->pauseAll();
}

std::unique_ptr<Mixer> Audio::takeMixer() {
    const std::vector<AudioPlayer*> players = sounding_;
    for (AudioPlayer* p : players) p->stop();
    return std::move(mixer_);
}

HeadlessMixer* Audio::headlessMixer() {
    return dynamic_cast<HeadlessMixer*>(&mixer());
}

void Audio::setListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (AudioPlayer* p : sounding_) p->applyGain();
}

void Audio::hold(SoundHold reason, bool on) {
    // Read before the bits change: the mixer hears only of the first reason to come and the last
    // to go. Away then Covered makes 1, then 3; letting go of Away leaves 2, still held.
    const bool wasHeld = held();
    const auto bit = static_cast<unsigned>(reason);
    holds_ = on ? holds_ | bit : holds_ & ~bit;
    if (!wasHeld && held())
        mixer().pauseAll();
    else if (wasHeld && !held())
        mixer().resumeAll();
}

void Audio::hostPass(bool covered) {
    // The ads service knows of its card wherever it shows it (its own overlay or not).
    const Ads* ads = engine_.findService<Ads>();
    hold(SoundHold::Covered, covered || (ads && ads->interstitialCovering()));
    if (held()) mixer().update(engine_.time().unscaledTime);
}

void Audio::advanceAnimation(float) {
    Mixer& m = mixer();
    m.update(engine_.time().unscaledTime);
    // Players whose clip has played out let go of their voice; the rest pick
    // up volume fields that were written directly.
    for (size_t i = 0; i < sounding_.size();) {
        AudioPlayer& p = *sounding_[i];
        if (!m.isPlaying(p.voice_)) {
            p.voice_ = 0;
            p.audio_ = nullptr;
            // The next player slides into this slot, so i stays where it is.
            sounding_.erase(sounding_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        p.applyGain();
        ++i;
    }
}

void Audio::sounding(AudioPlayer& player) {
    // A player that restarts is already listed and must not be listed twice.
    if (std::find(sounding_.begin(), sounding_.end(), &player) == sounding_.end())
        sounding_.push_back(&player);
}

void Audio::silent(AudioPlayer& player) {
    auto it = std::find(sounding_.begin(), sounding_.end(), &player);
    if (it != sounding_.end()) sounding_.erase(it);
}

}  // namespace rt
