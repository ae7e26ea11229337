#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class ContentReader;

// Decoded PCM samples ready for a sound API: 8-bit unsigned or 16-bit signed,
// interleaved, one or two channels. 32-bit float files are converted to 16 bits.
struct PcmClip {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;  // 8 or 16
    std::vector<std::uint8_t> data;

    std::size_t frames() const;
    float seconds() const;
};

// Reads a WAV file; nothing (and the reason in `why`) for a file that cannot
// be read or holds a format we do not play.
std::optional<PcmClip> readWavFile(const ContentReader& content, std::string_view name,
                                   std::string& why);
std::optional<PcmClip> decodeWav(std::span<const std::uint8_t> bytes, std::string& why);
// A cooked sound of either kind: an Ogg Vorbis file (by its name) decoded to 16 bits, or a
// WAV file as above.
std::optional<PcmClip> readSoundFile(const ContentReader& content, std::string_view name,
                                     std::string& why);

}  // namespace rt
