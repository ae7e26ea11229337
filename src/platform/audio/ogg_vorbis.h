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
// Its length and a sketch of its samples, for a mixer that plays nothing (the headless
// one): `windows` short stretches spread over the file, decoded, the rest left silent.
// The files are loops of a steady level (music, a sizzle), so their loudest moments are
// among those stretches; decoding all of a tune would cost more than a whole loop of play.
std::optional<OggPcm> sketchOgg(std::span<const unsigned char> bytes, int windows,
                                float windowSeconds, std::string& why);

// The content name a clip is cooked under: "sounds/<clip>.ogg" when that is there, else
// "sounds/<clip>.wav".
std::string cookedSoundFile(const ContentReader& content, std::string_view clip);
bool isOggFile(std::string_view name);

}  // namespace rt
