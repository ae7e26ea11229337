#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class ContentReader;

// The music and the long loops are cooked as Ogg Vorbis (a tenth of their WAV size), the
// short effects stay WAV; stb_vorbis decodes them.

// 16-bit samples, interleaved.
struct OggPcm {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// Decodes a whole Ogg Vorbis file; nothing, with the reason in `why`, when it is not one.
std::optional<OggPcm> decodeOgg(std::span<const unsigned char> bytes, std::string& why);
// Its length in seconds without decoding it; throws std::runtime_error when it is not one.
float oggSeconds(std::span<const unsigned char> bytes);

// The content name a clip is cooked under: "sounds/<clip>.ogg" when that is there, else
// "sounds/<clip>.wav".
std::string cookedSoundFile(const ContentReader& content, std::string_view clip);
bool isOggFile(std::string_view name);

}  // namespace rt
