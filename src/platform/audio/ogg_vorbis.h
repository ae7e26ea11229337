#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct stb_vorbis;  // the decoder's own stream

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

// One open Ogg Vorbis stream: opening reads its setup (the costly part for a short loop),
// so a reader that wants the length and then the samples opens it once.
class OggStream {
  public:
    // The bytes must outlive it; throws std::runtime_error when they are larger than any
    // sound of the game. Not ok() when they are not an Ogg Vorbis file.
    explicit OggStream(std::span<const unsigned char> bytes);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    bool ok() const { return stream_ != nullptr; }
    // Its length, from its last page; throws std::runtime_error when it has no rate.
    float seconds();
    // What decodeOgg() and sketchOgg() give, from this stream (an open one); a stream
    // decodes once.
    std::optional<OggPcm> decodeAll(std::string& why);
    std::optional<OggPcm> sketch(int windows, float windowSeconds, std::string& why);

  private:
    ::stb_vorbis* stream_;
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
