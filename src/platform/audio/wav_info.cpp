/*
 * Finds the format and the place of the samples in a WAV file without reading all of it.
 * readWavInfo fetches a prefix of the file and gives it to parseWavInfo, which walks the chunks
 * and stops at the data chunk's header. A prefix that ends too soon raises TruncatedHeader, which
 * asks for a longer one; other errors are final and go to the caller with the file's path in
 * front.
 */
#include "platform/audio/wav_info.h"

#include <stdexcept>

#include "platform/core/content.h"

namespace rt {

namespace {

std::uint32_t le32(const unsigned char* p) {
    // Each byte is widened before its shift, as a top byte of 128 or more would overflow a signed
    // int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool tagIs(const unsigned char* p, const char* tag) {
    // Reads four bytes unchecked, so the caller must have made sure they are there.
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

// The bytes end before the header does: more of the file may still help.
class TruncatedHeader : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace

float WavInfo::seconds() const {
    // Sample sizes round up to whole bytes, so 12 bits take 2. In 16-bit stereo a frame is 4
    // bytes, and 176400 bytes at 44100 Hz last 1 second.
    const int bytesPerFrame = channels * ((bitsPerSample + 7) / 8);
    if (sampleRate <= 0 || bytesPerFrame <= 0) return 0;
    return static_cast<float>(
        static_cast<double>(dataBytes / static_cast<unsigned>(bytesPerFrame)) / sampleRate);
}

WavInfo parseWavInfo(std::span<const unsigned char> bytes) {
    if (bytes.size() < 12 || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE"))
        throw std::runtime_error("not a RIFF/WAVE file");
    WavInfo info;
    bool haveFormat = false;
    // The first chunk follows the RIFF tag, the 4-byte file size and the WAVE tag.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        if (tagIs(chunk, "fmt ")) {
            if (size < 16) throw std::runtime_error("the fmt chunk is too short");
            // A declared size under 16 is a broken file, but missing bytes may only mean a short
            // prefix, hence the other exception.
            if (at + 8 + 16 > bytes.size()) throw TruncatedHeader("the file ends in its fmt chunk");
            const unsigned char* f = chunk + 8;
            const std::uint16_t format = le16(f);
            // 1 = integer PCM, 3 = float, 0xFFFE = extensible (its subformat is PCM or float).
            if (format != 1 && format != 3 && format != 0xFFFE)
                throw std::runtime_error("compressed WAV (format " + std::to_string(format) +
                                         ") is not supported");
            info.channels = le16(f + 2);
            info.sampleRate = static_cast<int>(le32(f + 4));
            info.bitsPerSample = le16(f + 14);
            haveFormat = true;
        } else if (tagIs(chunk, "data")) {
            if (!haveFormat) throw std::runtime_error("the data chunk comes before the fmt chunk");
            // This is the size the header declares; the samples themselves need not be in bytes.
            info.dataBytes = size;
            info.dataOffset = at + 8;
            if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0)
                throw std::runtime_error("the fmt chunk has no channels, rate or sample size");
            return info;
        }
        // Chunks are padded to an even size.
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    throw TruncatedHeader(haveFormat ? "no data chunk" : "no fmt chunk");
}

std::string soundFile(std::string_view clip) {
    return "sounds/" + std::string(clip) + ".wav";
}

WavInfo readWavInfo(const ContentReader& content, std::string_view name) {
    // Headers of our cooked files are a few dozen bytes; metadata chunks may
    // come first, so read a generous prefix and grow it only if needed.
    const std::string path = content.where(name);
    for (std::size_t want = 4096;; want *= 4) {
        // Prefixes grow from 4 KiB by fours, so the seventh and last try reads 16 MiB.
        if (want > (1u << 24)) throw std::runtime_error(path + ": no data chunk");
        ContentError why;
        const auto head = content.readHead(name, want, why);
        if (!head) throw std::runtime_error(why.message);
        const auto* bytes = reinterpret_cast<const unsigned char*>(head->data());
        try {
            return parseWavInfo(std::span(bytes, head->size()));
        } catch (const TruncatedHeader& e) {
            // Fewer bytes than asked for means the whole file was read, so a longer prefix can't
            // help. Otherwise the loop goes round again, parsing from the start. This handler has
            // to stand before the runtime_error one, which would catch TruncatedHeader too.
            if (head->size() < want) throw std::runtime_error(path + ": " + e.what());
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
    }
}

}  // namespace rt
