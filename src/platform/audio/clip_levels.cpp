/*
 * Turns PCM samples into one peak per block and, for short mono clips, a 16-bit copy of the
 * samples, and answers how loud a clip is at a given moment. measureLevels picks one of four
 * compiled loops by sample width and by whether samples are kept; levelsOfWav feeds it a file's
 * data chunk. keptSamples makes the same samples without the peaks, so both ways share one length
 * rule and one rounding. A format neither can read gives an empty result, not an error.
 */
#include "platform/audio/clip_levels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/wav_info.h"

namespace rt {

float ClipLevels::around(double seconds, bool loop) const {
    if (blocks.empty()) return 0;
    if (loop) return peak;
    const double at = seconds / kBlockSeconds;
    // The window reaches one block past either end. With 10 blocks, at = 10.5 still looks at block
    // 9, while 11 gives 0; at = -0.5 looks at block 0.
    if (at < -1 || at >= static_cast<double>(blocks.size()) + 1) return 0;
    const auto block = static_cast<std::ptrdiff_t>(std::floor(at));
    const auto last = static_cast<std::ptrdiff_t>(blocks.size()) - 1;
    float loudest = 0;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, block - 1); i <= std::min(last, block + 1);
         ++i)
        loudest = std::max(loudest, blocks[static_cast<std::size_t>(i)]);
    return loudest;
}

float ClipLevels::at(double seconds) const {
    const double index = std::floor(seconds * sampleRate);
    // Tested while still a double, since a negative value has no defined conversion to an unsigned
    // index. With no samples kept, every time falls outside and gives 0.
    if (index < 0 || index >= static_cast<double>(samples.size())) return 0;
    return static_cast<float>(samples[static_cast<std::size_t>(index)]) / 32768.0f;
}

namespace {

// lround's rounding (half away from zero) without its call: a float's value plus one half is
// exact in a double.
std::int16_t roundToSample(float x) {
    // The sign is handled apart because the cast cuts towards zero: -2.5 becomes -(3.0 cut to 3) =
    // -3.
    const double d = x;
    return static_cast<std::int16_t>(d >= 0 ? static_cast<long>(d + 0.5)
                                            : -static_cast<long>(-d + 0.5));
}

template <int Bits>
float sampleValue(const std::uint8_t* s) {
    // Eight-bit samples are unsigned around 128: 0 gives -1, 128 gives 0, 255 about 0.992.
    // Sixteen-bit ones are joined low byte first, so the bytes 00 80 make -32768, which gives -1.
    if constexpr (Bits == 8)
        return static_cast<float>(static_cast<int>(s[0]) - 128) / 128.0f;
    else
        return static_cast<float>(static_cast<std::int16_t>(s[0] | s[1] << 8)) / 32768.0f;
}

template <int Bits>
void keepSamples(const std::uint8_t* pcm, std::size_t frames, std::vector<std::int16_t>& into) {
    constexpr int bytesPerSample = Bits / 8;
    into.resize(frames);
    if constexpr (Bits == 16) {
        // Each of the 65,536 values kept as measuring keeps it, worked out once: every clip of
        // a scene is kept as it loads.
        static const std::vector<std::int16_t> kept = [] {
            std::vector<std::int16_t> table(65536);
            for (int v = -32768; v < 32768; ++v) {
                // The table is indexed by the sample's unsigned bit pattern, as the loop below
                // looks it up: -1 sits at 65535.
                const auto u = static_cast<std::uint16_t>(v);
                const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(u & 0xff),
                                               static_cast<std::uint8_t>(u >> 8)};
                // Not a plain copy: dividing by 32768 and scaling by 32767 turns -32768 into
                // -32767 and 32767 into 32766, while 16384 becomes 16383.5 and rounds back to
                // 16384.
                table[u] = roundToSample(sampleValue<16>(bytes) * 32767.0f);
            }
            return table;
        }();
        for (std::size_t f = 0; f < frames; ++f) {
            const std::uint8_t* s = pcm + f * bytesPerSample;
            into[f] = kept[static_cast<std::uint16_t>(s[0] | s[1] << 8)];
        }
    } else {
        for (std::size_t f = 0; f < frames; ++f)
            into[f] = roundToSample(sampleValue<Bits>(pcm + f * bytesPerSample) * 32767.0f);
    }
}

// At 44,100 samples a second the limit is 132,300 frames; a clip of exactly that length is still
// kept.
bool keepsSamples(std::size_t frames, int channels, int sampleRate) {
    return channels == 1 &&
           static_cast<float>(frames) <= kKeptSeconds * static_cast<float>(sampleRate);
}

// One loop per sample format, so the inner loop has no branch on it: every clip of a scene
// is measured as the scene loads.
template <int Bits, bool Keep>
void measureBlocks(const std::uint8_t* pcm, std::size_t frames, int channels,
                   std::size_t blockFrames, ClipLevels& levels) {
    constexpr int bytesPerSample = Bits / 8;
    const auto frameBytes = static_cast<std::size_t>(channels * bytesPerSample);
    // The caller has already sized blocks, and samples when Keep is set; nothing grows here. The
    // last block may be short, so its end is cut to the frame count.
    for (std::size_t first = 0, b = 0; first < frames; first += blockFrames, ++b) {
        const std::size_t end = std::min(frames, first + blockFrames);
        float block = 0;
        for (std::size_t f = first; f < end; ++f) {
            const std::uint8_t* s = pcm + f * frameBytes;
            for (int c = 0; c < channels; ++c, s += bytesPerSample) {
                const float value = sampleValue<Bits>(s);
                block = std::max(block, std::fabs(value));
                // One slot per frame is enough because Keep is chosen for mono clips alone; a
                // second channel would overwrite the first.
                if constexpr (Keep) levels.samples[f] = roundToSample(value * 32767.0f);
            }
        }
        levels.blocks[b] = block;
    }
}

}  // namespace

ClipLevels measureLevels(std::span<const std::uint8_t> pcm, int channels, int bitsPerSample,
                         int sampleRate) {
    ClipLevels levels;
    const int bytesPerSample = bitsPerSample / 8;
    // Must come before the division below, which a zero frame size would break.
    if (channels <= 0 || sampleRate <= 0 || (bitsPerSample != 8 && bitsPerSample != 16))
        return levels;
    const auto frameBytes = static_cast<std::size_t>(channels * bytesPerSample);
    const std::size_t frames = pcm.size() / frameBytes;
    // A 44,100 rate gives 441 frames a block. A rate as low as 40 rounds to 0, and the floor of 1
    // keeps the division and the block loop sound.
    const auto blockFrames = std::max<std::size_t>(
        1, static_cast<std::size_t>(
               std::lround(ClipLevels::kBlockSeconds * static_cast<float>(sampleRate))));
    // Rounded up so a partial block counts: 1,000 frames at 441 make 3 blocks, the last of 118
    // frames.
    levels.blocks.assign((frames + blockFrames - 1) / blockFrames, 0.0f);
    levels.sampleRate = sampleRate;
    const bool keep = keepsSamples(frames, channels, sampleRate);
    if (keep) levels.samples.resize(frames);
    const std::uint8_t* data = pcm.data();
    if (bitsPerSample == 8)
        keep ? measureBlocks<8, true>(data, frames, channels, blockFrames, levels)
             : measureBlocks<8, false>(data, frames, channels, blockFrames, levels);
    else
        keep ? measureBlocks<16, true>(data, frames, channels, blockFrames, levels)
             : measureBlocks<16, false>(data, frames, channels, blockFrames, levels);
    for (float b : levels.blocks) levels.peak = std::max(levels.peak, b);
    return levels;
}

std::vector<std::int16_t> keptSamples(std::span<const std::uint8_t> pcm, int channels,
                                      int bitsPerSample, int sampleRate) {
    std::vector<std::int16_t> samples;
    if (channels != 1 || sampleRate <= 0 || (bitsPerSample != 8 && bitsPerSample != 16))
        return samples;
    const std::size_t frames = pcm.size() / static_cast<std::size_t>(bitsPerSample / 8);
    if (!keepsSamples(frames, channels, sampleRate)) return samples;
    if (bitsPerSample == 8)
        keepSamples<8>(pcm.data(), frames, samples);
    else
        keepSamples<16>(pcm.data(), frames, samples);
    return samples;
}

ClipLevels levelsOfWav(std::span<const std::uint8_t> file) {
    WavInfo info;
    try {
        info = parseWavInfo(file);
    } catch (const std::runtime_error&) {
        return {};
    }
    // Taking a subspan past the end is undefined, so the offset is tested first.
    if (info.dataOffset > file.size()) return {};
    const auto samples = file.subspan(info.dataOffset);
    // A header that claims more data than the file holds is cut to what is there.
    return measureLevels(samples.first(std::min<std::size_t>(samples.size(), info.dataBytes)),
                         info.channels, info.bitsPerSample, info.sampleRate);
}

}  // namespace rt
