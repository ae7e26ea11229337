#pragma once

// Keeps the mix under full scale however many sounds start together: the per-frame start
// budget that every mixer keeps (OpenAL on the desktop and the web, the headless mixer's
// bookkeeping), so all of them give the same gains.
//
// Plan: the one-shots started since the last frame are the batch: they start on the same
// sample, so their sum is added up sample by sample from their clips (clip_levels.h). What
// was sounding before is accounted by its clip's block peaks (the loudest it can be,
// whatever its phase against the batch), a loop by its peak. When a voice starts, the
// batch takes one scale, the largest that keeps the whole under kCeiling over the next
// kHorizonSeconds. The batch is never made quieter than kFloor of what was asked; should
// even that not fit, the one-shots that were already sounding give way (they are dying
// away by then). Loops (the music, the machines) are never scaled: they are steady and
// were there first; the device's own limiter, where it has one, is the last guard. A
// voice whose clip the mixer could not measure is left alone.

#include <array>
#include <span>
#include <vector>

#include "platform/audio/mixer.h"

namespace rt {

struct ClipLevels;

class StartBudget {
  public:
    static constexpr float kCeiling = 0.89f;  // -1 dBFS
    static constexpr float kFloor = 0.3f;     // a batch gives up at most 10.5 dB
    static constexpr double kHorizonSeconds = 1;
    static constexpr int kGridRate = 22050;  // where the batch is added up

    struct Change {
        VoiceId voice;
        float gain;
    };

    StartBudget();

    // A voice starts at `gain` (as asked, before the budget) at `now` (seconds of played
    // time: time held does not count). Returns the gains to apply, the new voice's first;
    // valid until the next call.
    std::span<const Change> start(VoiceId voice, const ClipLevels* levels, float gain, bool loop,
                                  double now);
    // The gain to apply when the voice is asked for `gain` (a fade's target, the listener
    // volume): it keeps the scale the budget gave it, and is accounted at the new gain.
    float gainFor(VoiceId voice, float gain);
    void stop(VoiceId voice);
    // A frame has passed: what starts from now on is a batch of its own.
    void nextFrame();

    // The loudest the mix can be over the horizon, as worked out at the last start.
    float loudestAhead() const { return loudestAhead_; }

  private:
    struct Voice {
        VoiceId id;
        const ClipLevels* levels;
        float asked;
        float scale;
        double startedAt;
        bool loop;
        bool fresh;  // one of the batch
    };
    static constexpr int kBlocks = 100;  // of the horizon

    void forgetEnded(double now);
    // Adds a voice of the batch into its sum (or takes it out, with -1), as asked.
    void addToBatch(const Voice& voice, float sign);
    // The bound of the loops and of what sounded before the batch, at each block.
    void addUpTheRest(double now);
    float batchPeak(int block) const;
    // Each block's batch peak, once a start for all that it works out (batchPeaks_).
    void addUpBatchPeaks();
    float scaleThatFits() const;
    float giveWay(float batchScale) const;

    std::vector<Voice> voices_;
    std::vector<Change> changes_;
    std::vector<float> batch_;  // the batch's sum per grid point, as asked
    // Per block of the horizon: the loops', the older one-shots' and the bound of a batch
    // clip kept without its samples.
    std::array<float, kBlocks> loops_{}, older_{}, batchBlocks_{}, batchPeaks_{};
    int batchPoints_ = 0;
    float loudestAhead_ = 0;
};

}  // namespace rt
