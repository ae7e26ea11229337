/*
 * Decodes Ogg Vorbis data held in memory through stb_vorbis, either whole or as a few stretches in
 * an otherwise silent buffer. An OggStream owns the decoder's handle: after ok() has been checked,
 * its length may be asked for first and one of the two decodes run after it on the same handle.
 * The free functions each open a stream of their own, make that check and close it on leaving.
 * Separate from the decoding, a clip's name is resolved here to its Ogg file or its WAV.
 */
#include "platform/audio/ogg_vorbis.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/audio/wav_info.h"
#include "platform/core/content.h"

// stb_vorbis is third-party C: keep its warnings out of our build. This file holds its code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Memory only: the game reads its files through its content reader.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace rt {

namespace {
// The decoder takes its length as an int, so the size is held to the content limit before it is
// narrowed.
int sizeOf(std::span<const unsigned char> bytes) {
    if (bytes.size() > static_cast<size_t>(kMaxContentBytes))
        throw std::runtime_error("larger than any of the game's sounds");
    return static_cast<int>(bytes.size());
}

// The samples' layout for a stream the game can play (one or two channels), or why not.
std::optional<OggPcm> pcmFor(const stb_vorbis_info& info, std::string& why) {
    // Refused before either decode sizes a buffer by the channel count.
    if (info.channels <= 0 || info.channels > 2 || info.sample_rate == 0) {
        why = "not an Ogg Vorbis file of one or two channels";
        return std::nullopt;
    }
    OggPcm pcm;
    pcm.channels = info.channels;
    pcm.sampleRate = static_cast<int>(info.sample_rate);
    return pcm;
}

}  // namespace

OggStream::OggStream(std::span<const unsigned char> bytes) {
    int error = 0;
    // A failed open leaves stream_ null, which is what ok() tests. When sizeOf throws, nothing has
    // been opened yet, so there is nothing to close.
    stream_ = stb_vorbis_open_memory(bytes.data(), sizeOf(bytes), &error, nullptr);
}

OggStream::~OggStream() {
    if (stream_) stb_vorbis_close(stream_);
}

float OggStream::seconds() {
    const stb_vorbis_info info = stb_vorbis_get_info(stream_);
    // Read from the last page; the stream is put back where it was, so decoding from the
    // start after it gives the same samples.
    const unsigned frames = stb_vorbis_stream_length_in_samples(stream_);
    if (info.sample_rate == 0) throw std::runtime_error("an Ogg Vorbis file without a rate");
    // Frames are counted per channel, so stereo needs no halving: 66150 frames at 44100 Hz are 1.5
    // seconds.
    return static_cast<float>(frames) / static_cast<float>(info.sample_rate);
}

std::optional<OggPcm> OggStream::decodeAll(std::string& why) {
    const stb_vorbis_info info = stb_vorbis_get_info(stream_);
    std::optional<OggPcm> made = pcmFor(info, why);
    if (!made) return std::nullopt;
    OggPcm& pcm = *made;
    // Frame by frame, with room for the largest frame before each, as stb_vorbis's own
    // whole-file decoder goes.
    const auto room = static_cast<size_t>(info.channels) * 4096;
    pcm.samples.resize(room);
    size_t used = 0;
    for (;;) {
        // The room passed in counts shorts over all channels, while n comes back in frames per
        // channel, hence the multiplication below. A frame that did not fit would be cut short.
        const int n = stb_vorbis_get_frame_short_interleaved(
            stream_, info.channels, pcm.samples.data() + used,
            static_cast<int>(pcm.samples.size() - used));
        if (n <= 0) break;
        used += static_cast<size_t>(n) * static_cast<size_t>(info.channels);
        // Keeps a whole frame's room free before each call. One doubling is enough, as the buffer
        // is never smaller than room: in stereo it starts at 8192 shorts, and a first frame of
        // 1024 leaves 2048 used, so it grows to 16384.
        if (used + room > pcm.samples.size()) pcm.samples.resize(pcm.samples.size() * 2);
    }
    pcm.samples.resize(used);
    return made;
}

std::optional<OggPcm> OggStream::sketch(int windows, float windowSeconds, std::string& why) {
    const stb_vorbis_info info = stb_vorbis_get_info(stream_);
    const unsigned frames = stb_vorbis_stream_length_in_samples(stream_);
    std::optional<OggPcm> made = pcmFor(info, why);
    if (!made) return std::nullopt;
    OggPcm& pcm = *made;
    // Full length and silent from the start, so each stretch lands at its true position.
    pcm.samples.assign(static_cast<size_t>(frames) * static_cast<size_t>(info.channels), 0);
    const auto window = static_cast<unsigned>(windowSeconds * static_cast<float>(info.sample_rate));
    // Requiring more frames than a window keeps the unsigned subtraction below from wrapping.
    for (int w = 0; w < windows && frames > window; ++w) {
        // Spreads the starts evenly, the last window ending on the last frame. With 100000 frames,
        // a window of 2205 and 16 windows, w = 1 starts at 97795 / 15 = 6519 and w = 15 at 97795.
        // The product is taken in 64 bits so a long file cannot overflow it, and a single window
        // divides by 1 and starts at 0.
        const unsigned start = static_cast<unsigned>(
            static_cast<unsigned long long>(frames - window) * static_cast<unsigned>(w) /
            static_cast<unsigned>(std::max(windows - 1, 1)));
        // A stretch that cannot be reached stays silent and the others are still tried.
        if (!stb_vorbis_seek(stream_, start)) continue;
        short* into = pcm.samples.data() + static_cast<size_t>(start) * info.channels;
        stb_vorbis_get_samples_short_interleaved(stream_, info.channels, into,
                                                 static_cast<int>(window) * info.channels);
    }
    return made;
}

std::optional<OggPcm> decodeOgg(std::span<const unsigned char> bytes, std::string& why) {
    try {
        OggStream stream(bytes);
        if (stream.ok()) return stream.decodeAll(why);
    } catch (const std::exception& e) {
        // Bytes over the size limit throw while the stream is being opened; here that becomes a
        // reason like any other.
        why = e.what();
        return std::nullopt;
    }
    why = "not an Ogg Vorbis file of one or two channels";
    return std::nullopt;
}

float oggSeconds(std::span<const unsigned char> bytes) {
    OggStream stream(bytes);
    if (!stream.ok()) throw std::runtime_error("not an Ogg Vorbis file");
    return stream.seconds();
}

std::optional<OggPcm> sketchOgg(std::span<const unsigned char> bytes, int windows,
                                float windowSeconds, std::string& why) {
    OggStream stream(bytes);
    if (!stream.ok()) {
        why = "not an Ogg Vorbis file";
        return std::nullopt;
    }
    return stream.sketch(windows, windowSeconds, why);
}

std::string cookedSoundFile(const ContentReader& content, std::string_view clip) {
    std::string ogg = "sounds/" + std::string(clip) + ".ogg";
    if (content.exists(ogg)) return ogg;
    // The WAV name is returned without looking for it, so a clip with neither file fails only when
    // it is read.
    return soundFile(clip);
}

bool isOggFile(std::string_view name) {
    // Goes by the name's ending alone, in lower case, and never looks at the bytes.
    return name.ends_with(".ogg");
}

}  // namespace rt
