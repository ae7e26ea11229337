#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip_levels.h"
#include "platform/audio/mixer.h"
#include "platform/audio/start_budget.h"

namespace rt {

class ContentReader;
class Log;

// Sound through OpenAL (OpenAL Soft on Linux and Android, the browser's on the
// web): every voice is one source from a fixed pool, clips are WAV files under
// the sounds directory, decoded once into a buffer and kept for the run.
//
// Stops never cut a source: its gain goes to 0, which the device ramps over
// its next mixing period (about 15 ms on a phone), and the source is stopped
// for real a little later, once the ramp has surely played. Longer fades (a
// cross-fade of the music) are stepped once a frame in update(), each step
// ramped by the device, so the gain falls as a smooth line.
//
// Held sound (pauseAll) works the same way: each voice notes where it is, goes
// quiet, and is paused for real once the ramp has played; resumeAll puts it
// back where it was noted and plays it from there, rising from silence (the
// device fades a source in that starts from an offset). A fade in progress
// stands while held.
//
// Clips asked for ahead (preload) are read one a frame from the frame after they were asked
// for, so a scene's first picture never waits for its clips; a clip started before its
// turn is read as it starts.
//
// What starts together is kept under full scale by the start budget (start_budget.h), on
// the levels of each clip measured as it is decoded; OpenAL Soft's own output limiter,
// asked for where the device has one, catches whatever the budget's bound lets through.
class OpenAlMixer final : public Mixer {
  public:
    static constexpr int kMaxSources = 32;

    // Opens the default output device; nothing when there is none, with the
    // reason in `why`.
    static std::unique_ptr<OpenAlMixer> open(Log& log, std::shared_ptr<const ContentReader> content,
                                             std::string& why);
    ~OpenAlMixer() override;
    OpenAlMixer(const OpenAlMixer&) = delete;
    OpenAlMixer& operator=(const OpenAlMixer&) = delete;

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

    // Sources that hold a voice (sounding or paused).
    int activeVoices() const;
    std::string deviceName() const;

  private:
    struct Clip {
        ALuint buffer = 0;  // 0: the clip could not be loaded (reported once)
        float seconds = 0;
        ClipLevels levels;
    };
    using Clock = std::chrono::steady_clock;
    struct Slot {
        ALuint source = 0;
        VoiceId voice = 0;  // 0: free, or a stopped voice still dying away
        bool loop = false;
        std::uint64_t startOrder = 0;
        float gain = 0;  // as last set
        // A ramp in progress: from fadeFrom at fadeStart to fadeTo after fadeSeconds.
        bool fading = false;
        bool stopAtEnd = false;
        float fadeFrom = 0, fadeTo = 0, fadeSeconds = 0;
        Clock::time_point fadeStart{};
        // Silent and waiting to be stopped for real (set once the gain is 0).
        bool dying = false;
        Clock::time_point stopAt{};
        // Held: where it stood (in samples) and whether it is paused for real yet.
        bool held = false;
        bool heldPaused = false;
        ALint heldAt = 0;
    };

    OpenAlMixer(Log& log, std::shared_ptr<const ContentReader> content, ALCdevice* device,
                ALCcontext* context);
    const Clip& clip(std::string_view name);
    Slot* slotOf(VoiceId voice);
    const Slot* slotOf(VoiceId voice) const;
    Slot* freeSlot();
    void release(Slot& slot);
    void applyGain(Slot& slot, float gain);
    // The voice counts as stopped from now; the source goes quiet, then stops.
    void letDie(Slot& slot);
    bool sounding(const Slot& slot) const;
    // Seconds the voices have played since the mixer opened: time held does not count.
    double playedTime() const;

    Log& log_;
    std::shared_ptr<const ContentReader> content_;
    ALCdevice* device_;
    ALCcontext* context_;
    std::map<std::string, Clip, std::less<>> clips_;
    std::deque<std::string> toRead_;  // asked for ahead, read one an update
    std::uint64_t updates_ = 0;
    std::uint64_t readAfter_ = 0;  // the update in which the last ones were asked for
    std::vector<Slot> slots_;
    VoiceId nextVoice_ = 1;
    std::uint64_t startCounter_ = 0;
    StartBudget budget_;
    Clock::time_point opened_ = Clock::now();
    Clock::duration heldTotal_{};
    bool paused_ = false;
    Clock::time_point pausedSince_{};
    Clock::time_point pauseAt_{};  // when held voices have surely gone quiet
};

// The desktop's sound: OpenAL when an output device opens. Without one the game
// runs silently on a HeadlessMixer (clip lengths and playing voices still
// behave, on `clock`), and one warning line in the log says so.
std::unique_ptr<Mixer> openDesktopMixer(Log& log, std::shared_ptr<const ContentReader> content,
                                        std::function<double()> clock);
// The same once OpenAlMixer::open has been tried (elsewhere, on a thread of its own, say):
// `opened`, or without it the silent mixer, with `why` in the warning.
std::unique_ptr<Mixer> desktopMixer(std::unique_ptr<OpenAlMixer> opened, const std::string& why,
                                    Log& log, std::shared_ptr<const ContentReader> content,
                                    std::function<double()> clock);

}  // namespace rt
