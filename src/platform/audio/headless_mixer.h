#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip_levels.h"
#include "platform/audio/cooked_levels.h"
#include "platform/audio/mixer.h"
#include "platform/audio/start_budget.h"

namespace rt {

class ContentReader;

class Log;

// A mixer that produces no samples: it knows clip lengths and which voices
// are sounding, and records every play and stop (unless told not to keep them). The test host and
// the headless game use it; the automation trace listens to its events. It keeps the start
// budget of every mixer (start_budget.h) on the levels of the clips it reads, so its gains
// are the ones a device would play.
//
// Voices run on the clock it is given (the engine's unscaled time), so a
// non-looping clip ends when its length of real time has passed, whatever the
// time scale. While held (pauseAll) every voice is silent and its time stands.
class HeadlessMixer final : public Mixer {
  public:
    enum class EventKind { Play, Stop, End };  // End: a non-looping voice played out
    struct Event {
        EventKind kind;
        std::string clip;
        double time;  // on the clock given to the mixer, seconds
        float gain;
        bool loop;
        VoiceId voice;
        // Stop: how long what was left of the voice took to fall silent.
        float fadeSeconds = 0;
    };
    using Clock = std::function<double()>;

    // Lengths and levels come from the cooked table of levels when it has the clip's file,
    // else from the content's `sounds/<clip>.wav` (or `.ogg`) itself, read on first use;
    // without content, lengths are set by hand.
    HeadlessMixer(Log& log, Clock clock, std::shared_ptr<const ContentReader> content = {});

    void setClipLength(std::string clip, float seconds) { lengths_[std::move(clip)] = seconds; }
    // Levels for a clip that has no file (tests); with them the start budget accounts it.
    void setClipLevels(std::string clip, ClipLevels levels) {
        levels_[std::move(clip)] = std::move(levels);
    }

    // The game's content comes with the sounds' levels measured when cooked
    // (cooked_levels.h): without that table each clip is measured as it loads, and a mixer
    // told to expect it says so once. A table that is damaged, or an entry of another file,
    // is always said.
    void setCookedLevelsExpected(bool expected) { cookedExpected_ = expected; }

    VoiceId start(std::string_view clip, float gain, bool loop) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void fade(VoiceId voice, float gain, float seconds, bool thenStop) override;
    bool isPlaying(VoiceId voice) const override;
    float clipLength(std::string_view clip) override;
    void preload(std::string_view clip) override { clipLength(clip); }
    void update(double unscaledNow) override;
    void pauseAll() override;
    void resumeAll() override;

    // The levels the start budget keeps for a clip (once it is loaded), or null.
    const ClipLevels* levelsOf(std::string_view clip) const;

    // For tests and the trace.
    const std::vector<Event>& events() const { return events_; }
    // A long run (the headless game) keeps none: its listener has them, and the record
    // would grow with every sound for as long as the run goes on.
    void setKeepEvents(bool keep) { keepEvents_ = keep; }
    void clearEvents() { events_.clear(); }
    void setEventListener(std::function<void(const Event&)> listener) {
        listener_ = std::move(listener);
    }
    // The voice's current gain (along its fade; 0 while held), or a negative number when it
    // is not playing.
    float gainOf(VoiceId voice) const;
    // Seconds into its clip (a loop's within the clip), or a negative number when it is not
    // playing. Time held does not count.
    double positionOf(VoiceId voice) const;
    // Whether any voice of this clip is sounding.
    bool isClipPlaying(std::string_view clip) const;
    int playingCount() const;
    bool paused() const { return paused_; }
    // The loudest the mix can be over the second after the last start, by the start
    // budget's accounting.
    float loudestAhead() const { return budget_.loudestAhead(); }

  private:
    struct Voice {
        VoiceId id;
        std::string clip;
        float gain;
        bool loop;
        double startedAt;  // mixer time
        float length;
        // A gain ramp in mixer time (it stands while held): from `gain` at fadeStart to
        // fadeTo after fadeSeconds.
        float fadeTo = 0;
        double fadeStart = 0;
        float fadeSeconds = 0;
        float gainAt(double mixerTime) const;
    };

    // Time that voices have run: the clock less the time spent paused.
    double mixerNow() const;
    bool hasEnded(const Voice& voice, double now) const;
    // Records the natural end of every voice that has played out, in end order.
    void reapEnded();
    void record(EventKind kind, const Voice& voice, double time, float fadeSeconds = 0);
    void stopWithFade(VoiceId voice, float seconds);
    const Voice* find(VoiceId id) const;
    // The cooked table's entry of a clip (the table read on first use), or null.
    const CookedSound* cookedEntry(std::string_view clip);
    float measureFallback(std::string_view clip, const std::string& file,
                          std::span<const std::uint8_t> whole);
    // A short loop taken from the table has its samples decoded only once it is started as
    // a one-shot, where the start budget adds them up.
    void decodeSamples(std::string_view clip);

    Log& log_;
    Clock clock_;
    std::shared_ptr<const ContentReader> content_;
    std::map<std::string, float, std::less<>> lengths_;
    std::map<std::string, ClipLevels, std::less<>> levels_;
    CookedLevels cooked_;
    bool cookedRead_ = false;
    bool cookedExpected_ = false;
    std::set<std::string, std::less<>> samplesToDecode_;
    StartBudget budget_;
    std::vector<Voice> voices_;
    std::vector<Event> events_;
    std::function<void(const Event&)> listener_;
    VoiceId nextId_ = 1;
    double pausedTotal_ = 0;
    double pausedAt_ = 0;
    bool paused_ = false;
    bool keepEvents_ = true;
};

const char* toString(HeadlessMixer::EventKind kind);

}  // namespace rt
