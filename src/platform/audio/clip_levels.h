#pragma once

// How loud a clip is along its length, so the mixers can keep what they play together
// under full scale (start_budget.h).
//
// Plan: the clip's samples are cut into blocks of kBlockSeconds; each block keeps the
// largest magnitude in it, as a fraction of full scale (any channel). A voice's share of
// the mix at a moment is its gain times the block it is in; the sum over the voices is the
// loudest the mix can be then, whatever their phases. A mono one-shot keeps its samples
// too: sounds that start together start on the same sample, so what they make together
// can be added up as it will sound.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rt {

struct ClipLevels {
    static constexpr float kBlockSeconds = 0.01f;

    std::vector<float> blocks;          // peak of each block, 0..1
    float peak = 0;                     // of the whole clip
    std::vector<std::int16_t> samples;  // a short mono clip's own (none for the music)
    int sampleRate = 0;

    bool known() const { return !blocks.empty(); }
    float seconds() const { return static_cast<float>(blocks.size()) * kBlockSeconds; }
    // The loudest the clip is within a block either side of `seconds` into it (voices
    // start within a mixing period of when they were asked to), 0 outside it; a loop is
    // at its peak throughout.
    float around(double seconds, bool loop) const;
    // The sample at `seconds` into the clip, -1..1 (0 outside it); only with samples.
    float at(double seconds) const;
};

// From interleaved PCM samples: 8-bit unsigned or 16-bit signed little-endian. A mono
// clip up to kKeptSeconds long (every effect) keeps its samples.
inline constexpr float kKeptSeconds = 3;
ClipLevels measureLevels(std::span<const std::uint8_t> pcm, int channels, int bitsPerSample,
                         int sampleRate);
// Only the samples measureLevels keeps (none for a clip it keeps none of).
std::vector<std::int16_t> keptSamples(std::span<const std::uint8_t> pcm, int channels,
                                      int bitsPerSample, int sampleRate);
// From a whole WAV file (PCM of 8 or 16 bits); nothing known for anything else.
ClipLevels levelsOfWav(std::span<const std::uint8_t> file);

}  // namespace rt
