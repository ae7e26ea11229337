/*
 * Finds a WAV file's format and data size from its header without reading the samples.
 * parseWavInfo walks the chunks in a byte span and throws TruncatedHeader when the span runs out
 * too early, or a plain runtime_error when the content itself is unusable. readWavInfo relies on
 * that difference: it retries the first kind with a longer prefix and passes the second on with
 * the path added.
 */
#include "platform/audio/wav_info.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace rt {

namespace {

std::uint32_t le32(const unsigned char* p) {
    // Built byte by byte, so host byte order and alignment do not matter: 44 AC 00 00 in hex gives
    // 44100. The casts keep the top byte from being shifted into the sign bit of an int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool tagIs(const unsigned char* p, const char* tag) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

// The bytes end before the header does: more of the file may still help.
class TruncatedHeader : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace

float WavInfo::seconds() const {
    // Sample sizes round up to whole bytes. 16-bit stereo has 4 bytes per frame, so 176400 data
    // bytes at 44100 Hz are 44100 frames, or 1 second; a partial last frame is dropped.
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
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        if (tagIs(chunk, "fmt ")) {
            // A declared size below 16 is final, while a chunk merely cut off by the span can be
            // retried with more bytes.
            if (size < 16) throw std::runtime_error("the fmt chunk is too short");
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
            // Taken from the chunk header and not compared with the span, so the samples need not
            // be in memory.
            info.dataBytes = size;
            if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0)
                throw std::runtime_error("the fmt chunk has no channels, rate or sample size");
            return info;
        }
        // Chunks are padded to an even size.
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    throw TruncatedHeader(haveFormat ? "no data chunk" : "no fmt chunk");
}

WavInfo readWavInfo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    // Headers of our cooked files are a few dozen bytes; metadata chunks may
    // come first, so read a generous prefix and grow it only if needed.
    std::vector<unsigned char> head(4096);
    for (;;) {
        in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        const auto got = static_cast<size_t>(in.gcount());
        try {
            return parseWavInfo(std::span(head.data(), got));
        } catch (const TruncatedHeader& e) {
            // A short read means the whole file was seen, so a longer prefix cannot help.
            if (got < head.size()) throw std::runtime_error(path + ": " + e.what());
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
        head.resize(head.size() * 4);
        in.clear();
        in.seekg(0);
        // The prefix grows from 4096 by fours; 16 MiB is the largest tried, and the next step, 64
        // MiB, gives up here.
        if (head.size() > (1u << 24)) throw std::runtime_error(path + ": no data chunk");
    }
}

}  // namespace rt
