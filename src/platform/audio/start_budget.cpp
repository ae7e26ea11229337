/*
 * Works out how far the one-shots that start together must be turned down for the whole mix to fit
 * under kCeiling, and hands back the gains that changed. A start records the voice, adds its
 * samples into batch_, then rebuilds the block sums and peaks from which the two scales are taken.
 * Each voice keeps its asked gain apart from its scale, so the batch can be worked out afresh at
 * every such start. nextFrame closes the batch, and its voices count as older ones from then on.
 */
#include "platform/audio/start_budget.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/clip_levels.h"

namespace rt {

namespace {
constexpr int kPointsPerBlock =
    static_cast<int>(StartBudget::kGridRate * ClipLevels::kBlockSeconds + 0.5f);
}

StartBudget::StartBudget() {
    // Every source of a mixer and then some, and a whole horizon: starting never allocates.
    voices_.reserve(64);
    changes_.reserve(64);
    batch_.resize(static_cast<size_t>(kHorizonSeconds * kGridRate));
}

void StartBudget::forgetEnded(double now) {
    // A one-shot is kept one block past its clip's length; a loop has no end, so it stays until
    // stop takes it out.
    std::erase_if(voices_, [&](const Voice& v) {
        return !v.loop && now - v.startedAt > v.levels->seconds() + ClipLevels::kBlockSeconds;
    });
}

void StartBudget::addToBatch(const Voice& voice, float sign) {
    const ClipLevels& clip = *voice.levels;
    const int points = std::min(static_cast<int>(batch_.size()),
                                static_cast<int>(std::ceil(clip.seconds() * kGridRate)));
    // Points from batchPoints_ on may still hold an earlier batch, so those newly reached are
    // zeroed first: with 1000 in use, a clip of 3000 clears 1000 to 2999.
    if (points > batchPoints_) {
        std::fill(batch_.begin() + batchPoints_, batch_.begin() + points, 0.0f);
        batchPoints_ = points;
    }
    const float gain = sign * voice.asked / 32768.0f;
    if (clip.sampleRate == kGridRate) {
        const int n = std::min(points, static_cast<int>(clip.samples.size()));
        for (int i = 0; i < n; ++i)
            batch_[static_cast<size_t>(i)] += gain * clip.samples[static_cast<size_t>(i)];
    } else {
        for (int i = 0; i < points; ++i)
            batch_[static_cast<size_t>(i)] +=
                sign * voice.asked * clip.at(static_cast<double>(i) / kGridRate);
    }
}

void StartBudget::addUpTheRest(double now) {
    loops_.fill(0);
    older_.fill(0);
    batchBlocks_.fill(0);
    for (const Voice& v : voices_) {
        // The batch's one-shots are added up sample by sample (addToBatch); one kept
        // without its samples (a stereo clip) counts by its blocks, as asked.
        const bool ofBatch = v.fresh && !v.loop;
        if (ofBatch && !v.levels->samples.empty()) continue;
        // Older one-shots count at the scale they already have, the batch as asked, because its
        // scale is only chosen from these sums.
        auto& sums = v.loop ? loops_ : ofBatch ? batchBlocks_ : older_;
        for (int k = 0; k < kBlocks; ++k) {
            const double at = now + k * static_cast<double>(ClipLevels::kBlockSeconds);
            sums[static_cast<size_t>(k)] +=
                v.asked * (ofBatch ? 1.0f : v.scale) * v.levels->around(at - v.startedAt, v.loop);
        }
    }
}

float StartBudget::batchPeak(int block) const {
    float peak = 0;
    // Nothing past batchPoints_ belongs to this batch, so a block beyond it has only its
    // batchBlocks_ part.
    const int to = std::min(batchPoints_, (block + 1) * kPointsPerBlock);
    for (int n = block * kPointsPerBlock; n < to; ++n)
        peak = std::max(peak, std::fabs(batch_[static_cast<size_t>(n)]));
    return peak + batchBlocks_[static_cast<size_t>(block)];
}

void StartBudget::addUpBatchPeaks() {
    for (int k = 0; k < kBlocks; ++k) batchPeaks_[static_cast<size_t>(k)] = batchPeak(k);
}

float StartBudget::scaleThatFits() const {
    float scale = 1;
    for (int k = 0; k < kBlocks; ++k) {
        const auto i = static_cast<size_t>(k);
        const float batch = batchPeaks_[i];
        // The tightest block decides: with loops at 0.2, older voices at 0.1 and a batch peak of
        // 1.18, 0.59 is left and the scale is 0.5. Where loops and older voices fill the ceiling
        // it is 0, which start raises to kFloor.
        if (batch > 0)
            scale = std::min(scale, std::max(0.0f, kCeiling - loops_[i] - older_[i]) / batch);
    }
    return scale;
}

float StartBudget::giveWay(float batchScale) const {
    float way = 1;
    for (int k = 0; k < kBlocks; ++k) {
        const auto i = static_cast<size_t>(k);
        if (older_[i] <= 0) continue;
        // With loops at 0.2 and a batch peak of 2 held at 0.3, 0.09 is left; older voices at 0.3
        // then go down to 0.3 of their present gain.
        way = std::min(
            way, std::max(0.0f, kCeiling - loops_[i] - batchScale * batchPeaks_[i]) / older_[i]);
    }
    return way;
}

std::span<const StartBudget::Change> StartBudget::start(VoiceId voice, const ClipLevels* levels,
                                                        float gain, bool loop, double now) {
    changes_.clear();
    changes_.push_back({voice, gain});
    // An id that starts again loses its old entry first, so it is never counted twice.
    stop(voice);
    if (!levels || !levels->known()) return changes_;
    forgetEnded(now);
    voices_.push_back({voice, levels, gain, 1.0f, now, loop, true});
    if (!loop && !levels->samples.empty()) addToBatch(voices_.back(), 1);
    // The order matters: batchPeak adds in batchBlocks_, which is filled here.
    addUpTheRest(now);
    addUpBatchPeaks();

    const float batchScale = std::max(kFloor, scaleThatFits());
    const float olderScale = batchScale > kFloor ? 1.0f : giveWay(batchScale);
    for (Voice& v : voices_) {
        if (v.loop) continue;
        const float before = v.scale;
        // The batch's scale is replaced, since its sums are as asked, and may rise again after a
        // stop. An older voice's is multiplied, since older_ already includes it, so it only ever
        // goes down.
        if (v.fresh)
            v.scale = batchScale;
        else
            v.scale *= olderScale;
        if (v.id == voice)
            changes_.front().gain = v.asked * v.scale;
        else if (v.scale != before)
            changes_.push_back({v.id, v.asked * v.scale});
    }

    loudestAhead_ = 0;
    for (int k = 0; k < kBlocks; ++k) {
        const auto i = static_cast<size_t>(k);
        loudestAhead_ = std::max(loudestAhead_,
                                 loops_[i] + olderScale * older_[i] + batchScale * batchPeaks_[i]);
    }
    return changes_;
}

float StartBudget::gainFor(VoiceId voice, float gain) {
    for (Voice& v : voices_)
        if (v.id == voice) {
            // One of the batch is added up again at its new gain (a fade in from silence).
            const bool added = v.fresh && !v.loop && !v.levels->samples.empty();
            // Taken out at the old gain before asked changes, or the wrong amount would be
            // subtracted.
            if (added) addToBatch(v, -1);
            v.asked = gain;
            if (added) addToBatch(v, 1);
            return gain * v.scale;
        }
    return gain;
}

void StartBudget::stop(VoiceId voice) {
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (it->id == voice) {
            // Must come before the erase, which destroys the voice. The others keep their scales
            // until the next start.
            if (it->fresh && !it->loop && !it->levels->samples.empty()) addToBatch(*it, -1);
            voices_.erase(it);
            return;
        }
}

void StartBudget::nextFrame() {
    for (Voice& v : voices_) v.fresh = false;
    // The samples stay in batch_; addToBatch zeroes them as the next batch grows over them.
    batchPoints_ = 0;
}

}  // namespace rt
