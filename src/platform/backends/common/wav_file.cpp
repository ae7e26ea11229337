/*
 * Turns a named sound file into a PcmClip: raw sample bytes plus channel count, rate and bit
 * depth. readSoundFile picks the decoder by name, sending Ogg files to decodeOgg and the rest
 * through readWavFile to decodeWav, which walks the RIFF chunks in memory. Failures return nullopt
 * with the reason in `why`. Float WAV and Ogg sound both end up as 16-bit samples, while 8-bit and
 * 16-bit PCM is copied unchanged.
 */
#include "platform/backends/common/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/ogg_vorbis.h"
#include "platform/core/content.h"

namespace rt {

namespace {

// Built byte by byte, so `p` needs no alignment. Each byte is widened before its shift, because a
// promoted int could not hold a large top byte shifted by 24.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool tagIs(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

// A trailing partial frame is not counted: 16-bit stereo takes 4 bytes a frame, so 4003 bytes give
// 1000 frames. A clip without a layout gives 0 instead of dividing by zero.
std::size_t PcmClip::frames() const {
    const int bytesPerFrame = channels * bitsPerSample / 8;
    return bytesPerFrame > 0 ? data.size() / static_cast<std::size_t>(bytesPerFrame) : 0;
}

float PcmClip::seconds() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate) : 0;
}

std::optional<PcmClip> decodeWav(std::span<const std::uint8_t> bytes, std::string& why) {
    // The length test must come first, since the tag checks read up to byte 11.
    if (bytes.size() < 12 || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE")) {
        why = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    std::uint16_t format = 0;
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = le32(chunk + 4);
        const std::size_t body = at + 8;
        // A chunk may claim more than the file holds. The loop condition keeps `body` within the
        // file, so this subtraction cannot wrap.
        const std::size_t available = std::min(size, bytes.size() - body);
        if (tagIs(chunk, "fmt ")) {
            // The last field read below, the bit depth, ends at byte 16.
            if (available < 16) {
                why = "the fmt chunk is too short";
                return std::nullopt;
            }
            const std::uint8_t* f = chunk + 8;
            format = le16(f);
            channels = le16(f + 2);
            rate = static_cast<int>(le32(f + 4));
            bits = le16(f + 14);
            // Extensible files name their real format in the first bytes of the subformat GUID.
            if (format == kExtensible && available >= 26) format = le16(f + 24);
            haveFormat = true;
        } else if (tagIs(chunk, "data")) {
            if (!haveFormat) {
                why = "the data chunk comes before the fmt chunk";
                return std::nullopt;
            }
            // A rate too large for int has turned negative by now and is refused here. The channel
            // check also keeps the divisions below from dividing by zero.
            if (channels < 1 || channels > 2 || rate <= 0) {
                why = "unsupported layout: " + std::to_string(channels) + " channels at " +
                      std::to_string(rate) + " Hz";
                return std::nullopt;
            }
            PcmClip clip;
            clip.channels = channels;
            clip.sampleRate = rate;
            // A file cut short still plays what it has, in whole frames.
            const std::uint8_t* samples = chunk + 8;
            if (format == kPcm && (bits == 8 || bits == 16)) {
                const std::size_t frameBytes = static_cast<std::size_t>(channels * bits / 8);
                clip.bitsPerSample = bits;
                clip.data.assign(samples, samples + available / frameBytes * frameBytes);
                return clip;
            }
            if (format == kFloat && bits == 32) {
                // Counts samples, not frames: 30 bytes of stereo hold 7 floats, cut to 6 so that
                // both channels end together.
                const std::size_t count = available / 4 / channels * channels;
                clip.bitsPerSample = 16;
                clip.data.resize(count * 2);
                for (std::size_t i = 0; i < count; ++i) {
                    float v;
                    std::memcpy(&v, samples + i * 4, 4);  // little-endian hosts only
                    // Clamped before scaling, as louder samples would not fit 16 bits; 0.5 becomes
                    // 16384 and -1 becomes -32767.
                    const auto s = static_cast<std::int16_t>(
                        std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
                    const auto u = static_cast<std::uint16_t>(s);
                    clip.data[i * 2] = static_cast<std::uint8_t>(u & 0xFF);
                    clip.data[i * 2 + 1] = static_cast<std::uint8_t>(u >> 8);
                }
                return clip;
            }
            why = "unsupported sample format " + std::to_string(format) + " with " +
                  std::to_string(bits) + " bits";
            return std::nullopt;
        }
        // Steps by the declared size, so an overlong chunk ends the walk. A 5-byte chunk at 12 has
        // its body at 20 and the next chunk at 26.
        at = body + size + (size & 1u);  // chunks are padded to an even size
    }
    why = haveFormat ? "no data chunk" : "no fmt chunk";
    return std::nullopt;
}

std::optional<PcmClip> readWavFile(const ContentReader& content, std::string_view name,
                                   std::string& why) {
    ContentError error;
    const auto bytes = content.read(name, error);
    if (!bytes) {
        why = error.message;
        return std::nullopt;
    }
    auto clip = decodeWav(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), why);
    // Only decoding errors get the file's location put in front; a read error is passed on as it
    // came.
    if (!clip) why = content.where(name) + ": " + why;
    return clip;
}

std::optional<PcmClip> readSoundFile(const ContentReader& content, std::string_view name,
                                     std::string& why) {
    if (!isOggFile(name)) return readWavFile(content, name, why);
    ContentError error;
    const auto bytes = content.read(name, error);
    if (!bytes) {
        why = error.message;
        return std::nullopt;
    }
    auto ogg = decodeOgg(
        std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()), why);
    if (!ogg) {
        why = content.where(name) + ": " + why;
        return std::nullopt;
    }
    PcmClip clip;
    clip.channels = ogg->channels;
    clip.sampleRate = ogg->sampleRate;
    clip.bitsPerSample = 16;
    // `data` counts bytes, so 1000 samples need 2000.
    clip.data.resize(ogg->samples.size() * sizeof(std::int16_t));
    std::memcpy(clip.data.data(), ogg->samples.data(), clip.data.size());
    return clip;
}

}  // namespace rt
