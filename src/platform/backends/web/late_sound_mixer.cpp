// Late clips: voices are our own numbers mapped to the inner mixer's; each update looks
// whether a waiting loop's clip has come and starts it then.
#include "platform/backends/web/late_sound_mixer.h"

#include <vector>

namespace rt {

// Both maps are keyed by our own numbers, and a voice sits in at most one of them: in `waiting_`
// until its clip comes, then in `started_`.
LateSoundMixer::LateSoundMixer(std::unique_ptr<Mixer> inner, ClipCheck isHere)
    : inner_(std::move(inner)), isHere_(std::move(isHere)) {}

bool LateSoundMixer::here(std::string_view clip) {
    // Only a yes is kept, so a clip that is still missing is asked about again on the next call.
    if (here_.count(clip)) return true;
    if (!isHere_(clip)) return false;
    here_.insert(std::string(clip));
    return true;
}

VoiceId LateSoundMixer::start(std::string_view clip, float gain, bool loop) {
    if (here(clip)) {
        const VoiceId real = inner_->start(clip, gain, loop);
        // The inner mixer's 0 means no voice, so it is handed on as it is and uses up none of our
        // numbers.
        if (real == 0) return 0;
        const VoiceId ours = next_++;
        started_[ours] = real;
        return ours;
    }
    if (!loop) return 0;
    const VoiceId ours = next_++;
    waiting_[ours] = {std::string(clip), gain};
    return ours;
}

void LateSoundMixer::stop(VoiceId voice) {
    waiting_.erase(voice);
    if (auto it = started_.find(voice); it != started_.end()) {
        inner_->stop(it->second);
        started_.erase(it);
    }
}

void LateSoundMixer::setGain(VoiceId voice, float gain) {
    // The rewritten entry has a fade time of 0, so a rise asked for earlier is dropped and the
    // loop will start straight at `gain`.
    if (auto w = waiting_.find(voice); w != waiting_.end()) w->second = {w->second.clip, gain, 0};
    if (auto it = started_.find(voice); it != started_.end()) inner_->setGain(it->second, gain);
}

void LateSoundMixer::fade(VoiceId voice, float gain, float seconds, bool thenStop) {
    if (auto w = waiting_.find(voice); w != waiting_.end()) {
        if (thenStop)
            waiting_.erase(w);
        else
            w->second = {w->second.clip, gain, seconds};
    }
    if (auto it = started_.find(voice); it != started_.end()) {
        inner_->fade(it->second, gain, seconds, thenStop);
        // On its way out it is no longer the game's voice.
        if (thenStop) started_.erase(it);
    }
}

bool LateSoundMixer::isPlaying(VoiceId voice) const {
    if (waiting_.count(voice)) return true;
    const auto it = started_.find(voice);
    return it != started_.end() && inner_->isPlaying(it->second);
}

float LateSoundMixer::clipLength(std::string_view clip) {
    // A length of 0 is also the answer for a clip that has not come yet, so a caller should not
    // keep it.
    return here(clip) ? inner_->clipLength(clip) : 0.0f;
}

void LateSoundMixer::preload(std::string_view clip) {
    if (here(clip)) inner_->preload(clip);
}

void LateSoundMixer::update(double unscaledNow) {
    // The arrivals are collected first because erasing from `waiting_` inside the loop over it
    // would invalidate the loop's iterator.
    std::vector<VoiceId> came;
    if (!paused_)
        for (const auto& [voice, w] : waiting_)
            if (here(w.clip)) came.push_back(voice);
    for (VoiceId voice : came) {
        // A copy, since the erase on the next line destroys the entry.
        const Waiting w = waiting_[voice];
        waiting_.erase(voice);
        const bool rises = w.fadeSeconds > 0;
        // A loop left with gain 0.8 and a fade of 2 seconds starts at 0 and is then faded to 0.8
        // over 2 seconds. With no fade it starts at 0.8. If the inner mixer gives 0, the voice is
        // in neither map and no longer counts as playing.
        if (const VoiceId real = inner_->start(w.clip, rises ? 0.0f : w.gain, true)) {
            started_[voice] = real;
            if (rises) inner_->fade(real, w.gain, w.fadeSeconds, false);
        }
    }
    // Finished one-shots are forgotten so the table stays small.
    for (auto it = started_.begin(); it != started_.end();)
        it = inner_->isPlaying(it->second) ? std::next(it) : started_.erase(it);
    inner_->update(unscaledNow);
}

void LateSoundMixer::pauseAll() {
    paused_ = true;  // a loop that arrives now waits for the resume
    inner_->pauseAll();
}

void LateSoundMixer::resumeAll() {
    paused_ = false;
    inner_->resumeAll();
}

}  // namespace rt
