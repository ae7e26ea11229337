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
int sizeOf(std::span<const unsigned char> bytes) {
    if (bytes.size() > static_cast<size_t>(kMaxContentBytes))
        throw std::runtime_error("larger than any of the game's sounds");
    return static_cast<int>(bytes.size());
}
}  // namespace

std::optional<OggPcm> decodeOgg(std::span<const unsigned char> bytes, std::string& why) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    int frames = -1;
    try {
        frames = stb_vorbis_decode_memory(bytes.data(), sizeOf(bytes), &channels, &rate, &samples);
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
    if (frames < 0 || !samples || channels <= 0 || channels > 2 || rate <= 0) {
        std::free(samples);
        why = "not an Ogg Vorbis file of one or two channels";
        return std::nullopt;
    }
    OggPcm pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    pcm.samples.assign(samples, samples + static_cast<size_t>(frames) * channels);
    std::free(samples);
    return pcm;
}

float oggSeconds(std::span<const unsigned char> bytes) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), sizeOf(bytes), &error, nullptr);
    if (!v) throw std::runtime_error("not an Ogg Vorbis file");
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.sample_rate == 0) throw std::runtime_error("an Ogg Vorbis file without a rate");
    return static_cast<float>(frames) / static_cast<float>(info.sample_rate);
}

std::optional<OggPcm> sketchOgg(std::span<const unsigned char> bytes, int windows,
                                float windowSeconds, std::string& why) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), sizeOf(bytes), &error, nullptr);
    if (!v) {
        why = "not an Ogg Vorbis file";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    if (info.channels <= 0 || info.channels > 2 || info.sample_rate == 0) {
        stb_vorbis_close(v);
        why = "not an Ogg Vorbis file of one or two channels";
        return std::nullopt;
    }
    OggPcm pcm;
    pcm.channels = info.channels;
    pcm.sampleRate = static_cast<int>(info.sample_rate);
    pcm.samples.assign(static_cast<size_t>(frames) * static_cast<size_t>(info.channels), 0);
    const auto window = static_cast<unsigned>(windowSeconds * static_cast<float>(info.sample_rate));
    for (int w = 0; w < windows && frames > window; ++w) {
        const unsigned start = static_cast<unsigned>(
            static_cast<unsigned long long>(frames - window) * static_cast<unsigned>(w) /
            static_cast<unsigned>(std::max(windows - 1, 1)));
        if (!stb_vorbis_seek(v, start)) continue;
        short* into = pcm.samples.data() + static_cast<size_t>(start) * info.channels;
        stb_vorbis_get_samples_short_interleaved(v, info.channels, into,
                                                 static_cast<int>(window) * info.channels);
    }
    stb_vorbis_close(v);
    return pcm;
}

std::string cookedSoundFile(const ContentReader& content, std::string_view clip) {
    std::string ogg = "sounds/" + std::string(clip) + ".ogg";
    if (content.exists(ogg)) return ogg;
    return soundFile(clip);
}

bool isOggFile(std::string_view name) {
    return name.ends_with(".ogg");
}

}  // namespace rt
