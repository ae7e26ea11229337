/*
 * Turns a recorded WAV file into float samples and finds the stretches where something sounds,
 * with their times and peak level; the recording must be finished, its device closed, before it is
 * read.
 */
#include "sound_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/backends/common/wav_file.h"
#include "platform/backends/rwops/rw_content.h"

namespace rt::test {

std::vector<Heard> Capture::heard(float threshold, double gap) const {
    std::vector<Heard> stretches;
    // At 22050 Hz a gap of 0.01 s is 220 frames, over four cycles of a 441 Hz tone, so its zero
    // crossings do not split a stretch.
    const auto gapFrames = static_cast<std::size_t>(gap * sampleRate);
    std::size_t last = 0;
    bool open = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) < threshold) continue;
        if (open && i - last <= gapFrames) {
            last = i;
            continue;
        }
        // Ends just past the last loud sample, not at i, so the quiet gap belongs to neither
        // stretch.
        if (open) stretches.back().end = static_cast<double>(last + 1) / sampleRate;
        stretches.push_back({static_cast<double>(i) / sampleRate, 0});
        open = true;
        last = i;
    }
    if (open) stretches.back().end = static_cast<double>(last + 1) / sampleRate;
    return stretches;
}

float Capture::peak(const Heard& stretch) const {
    float p = 0;
    const auto from = static_cast<std::size_t>(stretch.start * sampleRate);
    const auto to = std::min(samples.size(), static_cast<std::size_t>(stretch.end * sampleRate));
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
}

Capture readCapture(const std::filesystem::path& file) {
    Capture capture;
    std::string why;
    const auto pcm = readWavFile(RwContent(file.parent_path()), file.filename().string(), why);
    EXPECT_TRUE(pcm) << why;
    if (!pcm) return capture;
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->bitsPerSample, 16);
    capture.sampleRate = pcm->sampleRate;
    for (std::size_t i = 0; i + 1 < pcm->data.size(); i += 2) {
        // Low byte first; the cast restores the sign: bytes 0x00 0x80 give 0x8000, read as -32768,
        // which scales to -1.0.
        const auto s = static_cast<std::int16_t>(pcm->data[i] | pcm->data[i + 1] << 8);
        capture.samples.push_back(static_cast<float>(s) / 32768.0f);
    }
    return capture;
}

}  // namespace rt::test
