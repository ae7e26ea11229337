#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt {

class ContentReader;

// What the header of a PCM WAV file says about its samples.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint32_t dataBytes = 0;
    std::size_t dataOffset = 0;  // where the samples start in the file

    float seconds() const;
};

// Reads the RIFF header and walks the chunks up to "data" (skipping LIST and
// the like). Throws std::runtime_error saying what is wrong with the file.
WavInfo readWavInfo(const ContentReader& content, std::string_view name);

// The content name of a cooked sound ("egg_cracking" → "sounds/egg_cracking.wav").
std::string soundFile(std::string_view clip);
// The same from bytes already in memory (at least up to the data chunk's header).
WavInfo parseWavInfo(std::span<const unsigned char> bytes);

}  // namespace rt
