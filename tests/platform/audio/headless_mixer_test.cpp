// Clip lengths from the headers of cooked WAV files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/audio/headless_mixer.h"
#include "platform/audio/temp_dir.h"
#include "platform/audio/wav_info.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace {

// Low byte first, as WAV stores its numbers; bits above the sixteenth are dropped.
void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// Describes one test file; the defaulted size lets most cases leave out the extra chunk by passing
// an empty id.
struct WavShape {
    int channels;
    int rate;
    int bits;
    std::uint32_t frames;
    std::string chunkBeforeFormat;  // extra chunk id; empty for none
    unsigned extraSize = 0;         // its size (odd sizes are padded)
};

// Builds the body first, because the RIFF size counts everything after the size field itself. For
// "click" that is 4 for WAVE, 24 for the format chunk, 8 for the data header and 22050 bytes of
// silence: 22086.
std::string makeWav(const WavShape& w) {
    std::string body = "WAVE";
    if (!w.chunkBeforeFormat.empty()) {
        body += w.chunkBeforeFormat;
        put32(body, w.extraSize);
        // The size written above stays odd while the bytes are padded to even: "padded" declares 3
        // and gets 4. A reader that skips just the declared size would look for the format chunk
        // one byte too early.
        body.append(w.extraSize + (w.extraSize & 1u), 'x');
    }
    // Bytes per frame over the channels together, for example 2 * 16 / 8 = 4 for "music".
    const auto blockAlign = static_cast<unsigned>(w.channels * w.bits / 8);
    body += "fmt ";
    put32(body, 16);
    put16(body, 1);
    put16(body, static_cast<unsigned>(w.channels));
    put32(body, static_cast<std::uint32_t>(w.rate));
    put32(body, static_cast<std::uint32_t>(w.rate) * blockAlign);
    put16(body, blockAlign);
    put16(body, static_cast<unsigned>(w.bits));
    body += "data";
    put32(body, w.frames * blockAlign);
    body.append(w.frames * blockAlign, '\0');
    std::string file = "RIFF";
    put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

TEST(HeadlessMixer, ClipLengthComesFromTheWavHeader) {
    struct Case {
        const char* clip;
        WavShape wav;
        float seconds;
    };
    // Each length is frames over rate: 11025 / 22050 = 0.5, and 4000 / 16000 = 0.25.
    const Case cases[] = {
        {"click", {1, 22050, 16, 11025, ""}, 0.5f},
        {"music", {2, 44100, 16, 88200, ""}, 2.0f},
        {"tagged", {1, 8000, 8, 4000, "LIST", 26}, 0.5f},
        {"padded", {1, 16000, 16, 4000, "junk", 3}, 0.25f},  // odd chunk, one pad byte
    };
    auto content = std::make_shared<rt::MemoryContent>();
    for (const Case& c : cases) content->set(rt::soundFile(c.clip), makeWav(c.wav));
    rt::Log log;
    log.setEcho(false);
    rt::HeadlessMixer mixer(
        log, [] { return 0.0; }, content);
    for (const Case& c : cases) EXPECT_FLOAT_EQ(mixer.clipLength(c.clip), c.seconds) << c.clip;
    EXPECT_TRUE(log.lines().empty());
}

TEST(HeadlessMixer, UnknownOrBrokenClipWarnsOnceAndHasNoLength) {
    auto content = std::make_shared<rt::MemoryContent>();
    content->set("sounds/noise.wav", "this is not a sound file at all");
    std::string noFormat = "RIFF";
    // The size covers just "WAVE", so the container is well formed but has neither a format nor a
    // data chunk.
    put32(noFormat, 4);
    noFormat += "WAVE";
    content->set("sounds/empty.wav", noFormat);
    rt::Log log;
    log.setEcho(false);
    double clock = 0;
    rt::HeadlessMixer mixer(
        log, [&] { return clock; }, content);
    for (const char* clip : {"missing", "noise", "empty"}) {
        SCOPED_TRACE(clip);
        // Cleared per clip, so the count of one below covers both length queries and the start
        // between them.
        log.clear();
        EXPECT_EQ(mixer.clipLength(clip), 0.0f);
        // Played, it ends at once; asked again, it does not warn again.
        const rt::VoiceId voice = mixer.start(clip, 1, false);
        EXPECT_FALSE(mixer.isPlaying(voice));
        EXPECT_EQ(mixer.clipLength(clip), 0.0f);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, rt::LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find(clip), std::string::npos) << log.lines()[0].text;
    }
    // A looping voice of an unknown clip still counts as playing until stopped.
    const rt::VoiceId loop = mixer.start("missing", 1, true);
    // The mixer's clock reads this variable by reference, so the jump is visible to it at once.
    clock = 100;
    EXPECT_TRUE(mixer.isPlaying(loop));
}

TEST(WavInfo, RejectsWhatIsNotPlainPcm) {
    std::string compressed = makeWav({1, 8000, 16, 10, ""});
    // Offset 20 is 12 bytes of RIFF header plus 8 of chunk header, which holds because no extra
    // chunk comes first.
    compressed[20] = 2;  // format tag: ADPCM
    // The explicit length of 12 keeps the embedded zero bytes; without it the string would end
    // after \x04.
    const std::string cases[] = {"", std::string("RIFF\x04\0\0\0AVI ", 12), compressed};
    for (const std::string& bytes : cases) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        EXPECT_THROW(rt::parseWavInfo({data, bytes.size()}), std::runtime_error);
    }
}

}  // namespace
