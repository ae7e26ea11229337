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
    if (index < 0 || index >= static_cast<double>(samples.size())) return 0;
    return static_cast<float>(samples[static_cast<std::size_t>(index)]) / 32768.0f;
}

ClipLevels measureLevels(std::span<const std::uint8_t> pcm, int channels, int bitsPerSample,
                         int sampleRate) {
    ClipLevels levels;
    const int bytesPerSample = bitsPerSample / 8;
    if (channels <= 0 || sampleRate <= 0 || (bitsPerSample != 8 && bitsPerSample != 16))
        return levels;
    const auto frameBytes = static_cast<std::size_t>(channels * bytesPerSample);
    const std::size_t frames = pcm.size() / frameBytes;
    const auto blockFrames = std::max<std::size_t>(
        1, static_cast<std::size_t>(
               std::lround(ClipLevels::kBlockSeconds * static_cast<float>(sampleRate))));
    levels.blocks.assign((frames + blockFrames - 1) / blockFrames, 0.0f);
    levels.sampleRate = sampleRate;
    const bool keep = channels == 1 &&
                      static_cast<float>(frames) <= kKeptSeconds * static_cast<float>(sampleRate);
    if (keep) levels.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float& block = levels.blocks[f / blockFrames];
        for (int c = 0; c < channels; ++c) {
            const std::uint8_t* s =
                pcm.data() + f * frameBytes + static_cast<std::size_t>(c * bytesPerSample);
            const float value =
                bitsPerSample == 8
                    ? static_cast<float>(static_cast<int>(s[0]) - 128) / 128.0f
                    : static_cast<float>(static_cast<std::int16_t>(s[0] | s[1] << 8)) / 32768.0f;
            block = std::max(block, std::fabs(value));
            if (keep) levels.samples[f] = static_cast<std::int16_t>(std::lround(value * 32767.0f));
        }
    }
    for (float b : levels.blocks) levels.peak = std::max(levels.peak, b);
    return levels;
}

ClipLevels levelsOfWav(std::span<const std::uint8_t> file) {
    WavInfo info;
    try {
        info = parseWavInfo(file);
    } catch (const std::runtime_error&) {
        return {};
    }
    if (info.dataOffset > file.size()) return {};
    const auto samples = file.subspan(info.dataOffset);
    return measureLevels(samples.first(std::min<std::size_t>(samples.size(), info.dataBytes)),
                         info.channels, info.bitsPerSample, info.sampleRate);
}

}  // namespace rt
