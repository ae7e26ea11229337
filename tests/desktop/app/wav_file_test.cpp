/*
 * Builds WAV files in memory, byte by byte, and checks what decodeWav makes of them. put16, put32
 * and tag append the fields, wav() puts them together into a whole file, and the tests compare the
 * decoded clip with the samples they put in. Accepted files come out as 16-bit samples; refused
 * ones give an empty result and a reason in `why`. The last test goes through readWavFile instead,
 * for a path that cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/common/wav_file.h"
#include "platform/backends/rwops/rw_content.h"

namespace rt {
namespace {

// Low byte first, as RIFF stores numbers: 22050 is 0x5622 and becomes 0x22, 0x56.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Writes exactly four characters and no terminator, so a shorter name must be filled up with
// spaces, as in "fmt ".
void tag(std::vector<std::uint8_t>& out, const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
}

// A WAV file of `format` (1 PCM, 3 float) with `data` as its samples, and
// optionally a LIST chunk before the data as editors write.
std::vector<std::uint8_t> wav(unsigned format, int channels, int rate, int bits,
                              const std::vector<std::uint8_t>& data, bool listChunk = false) {
    std::vector<std::uint8_t> out;
    tag(out, "RIFF");
    put32(out, 0);  // not checked
    tag(out, "WAVE");
    tag(out, "fmt ");
    // The size of the fields that follow in this chunk: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    put32(out, 16);
    put16(out, format);
    put16(out, static_cast<unsigned>(channels));
    put32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz stereo at 16 bits gives 88200 and 4.
    put32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(out, static_cast<unsigned>(channels * bits / 8));
    put16(out, static_cast<unsigned>(bits));
    if (listChunk) {
        tag(out, "LIST");
        // The size leaves out the pad byte: 5 covers "INFO" and 'x'. A reader that moved on by
        // just 5 would land on the padding and miss the "data" tag.
        put32(out, 5);
        out.insert(out.end(), {'I', 'N', 'F', 'O', 'x', 0});  // odd size, padded
    }
    tag(out, "data");
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(WavFile, SixteenBitPcmIsTakenAsItIsBehindOtherChunks) {
    const std::vector<std::uint8_t> samples{0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x10, 0x20};
    std::string why;
    const auto clip = decodeWav(wav(1, 2, 22050, 16, samples, true), why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->bitsPerSample, 16);
    EXPECT_EQ(clip->data, samples);
    EXPECT_EQ(clip->frames(), 2u);
}

TEST(WavFile, FloatSamplesBecomeSixteenBitClamped) {
    std::vector<std::uint8_t> data;
    for (float v : {0.0f, 0.5f, -1.0f, 2.0f}) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        data.insert(data.end(), b, b + 4);
    }
    std::string why;
    const auto clip = decodeWav(wav(3, 1, 8000, 32, data), why);
    ASSERT_TRUE(clip) << why;
    ASSERT_EQ(clip->bitsPerSample, 16);
    ASSERT_EQ(clip->data.size(), 8u);
    auto sample = [&](int i) {
        // Joins low and high byte; the cast brings back the sign, so 0x01, 0x80 reads as 0x8001,
        // which is -32767.
        return static_cast<std::int16_t>(clip->data[i * 2] | clip->data[i * 2 + 1] << 8);
    };
    EXPECT_EQ(sample(0), 0);
    // Full scale is 32767 on both sides: 0.5 * 32767 = 16383.5 rounds to 16384, -1 gives -32767
    // rather than -32768, and 2.0 is held at 32767.
    EXPECT_EQ(sample(1), 16384);
    EXPECT_EQ(sample(2), -32767);
    EXPECT_EQ(sample(3), 32767);
    EXPECT_FLOAT_EQ(clip->seconds(), 4.0f / 8000.0f);
}

TEST(WavFile, ACutShortFileKeepsItsWholeFrames) {
    // The data chunk's size field still says 12 after the cut, so the decoder has to go by the
    // bytes that are really there.
    auto bytes = wav(1, 2, 100, 16, std::vector<std::uint8_t>(12, 0x11));
    bytes.resize(bytes.size() - 3);  // 9 of 12 bytes: two whole frames of 4
    std::string why;
    const auto clip = decodeWav(bytes, why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->data.size(), 8u);
}

// `reason` is only a part of the expected message, so the wording around it may change.
struct BadWav {
    std::vector<std::uint8_t> bytes;
    const char* reason;
};

class WavFileRejects : public testing::TestWithParam<BadWav> {};

TEST_P(WavFileRejects, SayingWhy) {
    std::string why;
    EXPECT_FALSE(decodeWav(GetParam().bytes, why));
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

// The first case ends right after its first tag. The others are complete files with a format, a
// sample depth or a channel count that is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, WavFileRejects,
    testing::Values(BadWav{{'R', 'I', 'F', 'F'}, "RIFF"},
                    BadWav{wav(2, 1, 22050, 4, {1, 2}), "unsupported sample format"},  // ADPCM
                    BadWav{wav(1, 1, 22050, 24, {1, 2, 3}), "unsupported sample format"},
                    BadWav{wav(1, 6, 48000, 16, {0, 0}), "channels"}));

TEST(WavFile, AMissingFileIsNamed) {
    std::string why;
    EXPECT_FALSE(readWavFile(RwContent(testing::TempDir()), "no/such/clip.wav", why));
    EXPECT_NE(why.find("no/such/clip.wav"), std::string::npos);
}

}  // namespace
}  // namespace rt
