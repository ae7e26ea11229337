// The headless mixer opens a cooked loop once, reads its length from the last page and then
// decodes it (or sketches a tune) from that same stream: what it measures must be what a
// fresh decode gives, sample for sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/ogg_vorbis.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each file is decoded and sketched from scratch first, and those results are the reference for
// the streams that are measured beforehand.
TEST(OggStream, DecodesAndSketchesAfterItsLengthAsAFreshStreamDoes) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TB_COOKED_ASSETS) / "sounds")) {
        if (entry.path().extension() != ".ogg") continue;
        ++files;
        const auto bytes = readFile(entry.path());
        const std::string name = entry.path().filename().string();
        std::string why;
        const auto fresh = rt::decodeOgg(bytes, why);
        ASSERT_TRUE(fresh) << name << ": " << why;
        const auto sketched = rt::sketchOgg(bytes, 16, 0.05f, why);
        ASSERT_TRUE(sketched) << name << ": " << why;

        rt::OggStream whole(bytes);
        ASSERT_TRUE(whole.ok()) << name;
        // Must come before decodeAll: reading the length moves about in the stream, and a position
        // not restored would show up as missing or different samples below.
        const float seconds = whole.seconds();
        EXPECT_EQ(seconds, rt::oggSeconds(bytes)) << name;
        // Dividing by the rate alone takes one sample per frame, whatever the file's channel
        // count. The length and the decoded count may differ by up to a millisecond.
        EXPECT_NEAR(
            seconds,
            static_cast<float>(fresh->samples.size()) / static_cast<float>(fresh->sampleRate),
            1e-3f)
            << name;
        const auto decoded = whole.decodeAll(why);
        ASSERT_TRUE(decoded) << name << ": " << why;
        EXPECT_EQ(decoded->samples, fresh->samples) << name;

        rt::OggStream tune(bytes);
        // The result is dropped; the call is here for what it does to the stream before the
        // sketch.
        tune.seconds();
        const auto sketch = tune.sketch(16, 0.05f, why);
        ASSERT_TRUE(sketch) << name << ": " << why;
        EXPECT_EQ(sketch->samples, sketched->samples) << name;
    }
    // Without a minimum, a folder with no loops would pass with nothing compared.
    EXPECT_GE(files, 4) << "the two music loops and the stations' loops";
}

TEST(OggStream, WhatIsNotOggSaysSo) {
    const std::vector<unsigned char> wav{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // The same bytes are refused in three ways: a flag on the stream, an empty result with a
    // reason, and an exception from the length query.
    EXPECT_FALSE(rt::OggStream(wav).ok());
    std::string why;
    EXPECT_FALSE(rt::decodeOgg(wav, why));
    EXPECT_EQ(why, "not an Ogg Vorbis file of one or two channels");
    EXPECT_THROW(rt::oggSeconds(wav), std::runtime_error);
}

}  // namespace
