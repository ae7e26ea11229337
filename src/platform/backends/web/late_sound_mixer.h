#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/mixer.h"

namespace rt {

// A mixer whose clips may arrive after the game has started (a web page fetches its
// sounds after the first picture). It stands in front of the real mixer:
// - a clip that is here plays at once, as on the desktop;
// - a looping clip that is not here yet (the music) is remembered with its gain and
//   starts from its beginning when it arrives, unless it was stopped meanwhile;
// - a one-shot clip that is not here yet is dropped: a tap's sound that came seconds
//   late would answer nothing;
// - voices it hands out are its own numbers, so a waiting voice can be stopped,
//   re-gained, faded and asked about like any other (a waiting loop counts as playing);
// - fades go through to the real mixer (a cross-fade of the music); a waiting loop that
//   was to rise from silence rises over its whole fade when it arrives, and one that was
//   to fade out never starts.
// Whether a clip is here is asked of `isHere`, and once it says yes it is not asked again.
class LateSoundMixer final : public Mixer {
  public:
    using ClipCheck = std::function<bool(std::string_view clip)>;

    LateSoundMixer(std::unique_ptr<Mixer> inner, ClipCheck isHere);

    VoiceId start(std::string_view clip, float gain, bool loop) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void fade(VoiceId voice, float gain, float seconds, bool thenStop) override;
    bool isPlaying(VoiceId voice) const override;
    float clipLength(std::string_view clip) override;
    void preload(std::string_view clip) override;
    void update(double unscaledNow) override;
    void pauseAll() override;
    void resumeAll() override;

    // Loops waiting for their clip.
    int waitingVoices() const { return static_cast<int>(waiting_.size()); }
    Mixer& inner() { return *inner_; }

  private:
    struct Waiting {
        std::string clip;
        float gain = 1;
        float fadeSeconds = 0;  // > 0: it rises from silence to `gain` over this long
    };
    bool here(std::string_view clip);

    std::unique_ptr<Mixer> inner_;
    ClipCheck isHere_;
    std::set<std::string, std::less<>> here_;
    std::map<VoiceId, VoiceId> started_;  // ours → the inner mixer's
    std::map<VoiceId, Waiting> waiting_;
    VoiceId next_ = 1;
    bool paused_ = false;
};

}  // namespace rt
