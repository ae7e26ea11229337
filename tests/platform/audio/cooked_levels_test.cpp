// The sounds' levels are measured when cooked and read back at start: what the table holds
// must be what measuring the file gives, and a table that is missing, damaged or of other
// files must leave the mixer measuring for itself, saying so, never failing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/clip_levels.h"
#include "platform/audio/cooked_levels.h"
#include "platform/audio/headless_mixer.h"
#include "platform/audio/ogg_vorbis.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, with no change of line ends. A file that cannot
// be opened gives an empty string, not an error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A view and not a copy: the string must outlive the span and stay unchanged while it is in use.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Compares exactly, with no tolerance, since both sides come from the same sound and should agree
// to the last bit.
void expectSameLevels(const rt::ClipLevels& got, const rt::ClipLevels& want,
                      const std::string& clip) {
    EXPECT_EQ(got.blocks, want.blocks) << clip;
    EXPECT_EQ(got.peak, want.peak) << clip;
    EXPECT_EQ(got.sampleRate, want.sampleRate) << clip;
    EXPECT_EQ(got.samples, want.samples) << clip;
}

// The build's cooked sounds, as the game's content holds them.
std::shared_ptr<rt::MemoryContent> cookedSounds(std::vector<std::string>& clips) {
    auto content = std::make_shared<rt::MemoryContent>();
    // A folder that does not exist makes the iterator throw, which fails the test and does not
    // pass for an empty set of sounds.
    for (const auto& entry : fs::directory_iterator(fs::path(TB_COOKED_ASSETS) / "sounds")) {
        const std::string name = entry.path().filename().string();
        content->set("sounds/" + name, readText(entry.path()));
        // Other files go into the content too but are not counted as clips. A clip is named by its
        // stem, so two files such as egg.wav and egg.ogg would list "egg" twice and upset the
        // count against the table.
        const auto ext = entry.path().extension();
        if (ext == ".wav" || ext == ".ogg") clips.push_back(entry.path().stem().string());
    }
    return content;
}

// Checks the table twice over: its entries against a fresh measurement of each file, then the
// mixer that reads it against the same measurement.
TEST(CookedLevels, EveryCookedSoundHasTheLevelsMeasuringItGives) {
    std::vector<std::string> clips;
    const auto content = cookedSounds(clips);
    rt::ContentError error;
    const auto text = content->read(rt::kCookedLevelsFile, error);
    ASSERT_TRUE(text) << error.message;
    std::string why;
    const auto table = rt::readCookedLevels(*text, why);
    ASSERT_TRUE(table) << why;
    EXPECT_EQ(table->size(), clips.size()) << "one entry a sound, none of a sound not cooked";
    // Keeps the loop below from passing with little or nothing to check.
    ASSERT_GE(clips.size(), 20u);

    rt::Log log;
    log.setEcho(false);
    double clock = 0;
    rt::HeadlessMixer mixer(
        log, [&] { return clock; }, content);
    // Tells the mixer to expect a table, so that it warns when it has to measure instead. The
    // empty log asserted at the end therefore shows that the table was used throughout.
    mixer.setCookedLevelsExpected(true);
    for (const std::string& clip : clips) {
        SCOPED_TRACE(clip);
        const std::string file = rt::cookedSoundFile(*content, clip);
        const std::string bytes = *content->read(file, error);
        const rt::MeasuredSound measured = rt::measureSound(file, bytesOf(bytes));
        ASSERT_TRUE(table->contains(clip));
        const rt::CookedSound& cooked = table->at(clip);
        EXPECT_TRUE(cooked.matches(file, bytesOf(bytes)));
        EXPECT_EQ(cooked.seconds, measured.seconds);
        EXPECT_EQ(cooked.keepsSamples(), !measured.levels.samples.empty());
        // The table tells only whether a clip keeps samples, not the samples themselves, so they
        // are taken from the file's bytes before the whole is compared.
        rt::ClipLevels read = cooked.levels();
        read.samples = rt::keptSamplesOf(file, bytesOf(bytes));
        expectSameLevels(read, measured.levels, clip);

        // The mixer, from the table: the same length and, once started as a one-shot (a
        // short loop's samples come then), the same levels.
        EXPECT_EQ(mixer.clipLength(clip), measured.seconds);
        mixer.stop(mixer.start(clip, 0.5f, false));
        ASSERT_NE(mixer.levelsOf(clip), nullptr);
        expectSameLevels(*mixer.levelsOf(clip), measured.levels, clip);
    }
    // The message is built only when the check fails, so front() is not called on an empty log.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

// A clip's samples are kept without measuring it again (from a table of every 16-bit value):
// each must be what measuring keeps.
TEST(CookedLevels, EverySixteenBitSampleIsKeptAsMeasuringKeepsIt) {
    std::vector<std::uint8_t> pcm;
    // The counter is an int because the loop ends at 32768, which a 16-bit signed value cannot
    // hold. Each value is stored low byte first: -2 becomes 0xFFFE and so the bytes FE FF.
    for (int v = -32768; v < 32768; ++v) {
        const auto u = static_cast<std::uint16_t>(v);
        pcm.push_back(static_cast<std::uint8_t>(u & 0xff));
        pcm.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    const rt::ClipLevels measured = rt::measureLevels(pcm, 1, 16, 22050);
    ASSERT_EQ(measured.samples.size(), 65536u);
    EXPECT_EQ(rt::keptSamples(pcm, 1, 16, 22050), measured.samples);
    // The same bytes taken as two channels.
    EXPECT_TRUE(rt::keptSamples(pcm, 2, 16, 22050).empty()) << "stereo keeps none";
}

TEST(CookedLevels, TheTableReadsBackAsItWasWritten) {
    rt::CookedLevels table;
    // The blocks hold the ends of the range, 0 and 32768, with their neighbours, and the hash
    // fills its high digits, so a field read back too narrow would show. The length agrees with
    // the frames: 3969 / 22050 is 0.18 s.
    table["egg"] = {"sounds/egg.wav",        8202, 0x0123456789abcdefull, 0.18f, 22050, 1, 3969,
                    {0, 1, 32767, 32768, 12}};
    table["menu_music"] = {"sounds/menu_music.ogg", 80348, 42, 12.5f, 22050, 1, 275625, {7}};
    std::string why;
    const auto back = rt::readCookedLevels(rt::writeCookedLevels(table), why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->size(), 2u);
    for (const auto& [clip, sound] : table) {
        const rt::CookedSound& got = back->at(clip);
        EXPECT_EQ(got.file, sound.file);
        EXPECT_EQ(got.bytes, sound.bytes);
        EXPECT_EQ(got.hash, sound.hash);
        // Exact equality, though 0.18 has no exact binary form: the written text must keep the
        // float without rounding it.
        EXPECT_EQ(got.seconds, sound.seconds);
        EXPECT_EQ(got.sampleRate, sound.sampleRate);
        EXPECT_EQ(got.channels, sound.channels);
        EXPECT_EQ(got.frames, sound.frames);
        EXPECT_EQ(got.blocks, sound.blocks);
    }
    // The peak is not a field of the entry but follows from its blocks: the largest, 32768, is
    // full scale and gives 1.0.
    EXPECT_EQ(back->at("egg").levels().peak, 1.0f);
}

TEST(CookedLevels, WhatIsNotATableIsRefusedWithAReason) {
    const std::string header = "tinybakery sound levels 1\n";
    const std::string good = "egg sounds/egg.wav 10 ab 3e800000 22050 1 5 2 3 4\n";
    std::string why;
    // The sound line must be accepted first. Otherwise the lines made from it below could be
    // refused for something other than the one change each of them carries.
    ASSERT_TRUE(rt::readCookedLevels(header + good, why)) << why;
    const std::string bad[] = {
        "",
        "tinybakery sound levels 2\n" + good,                                // another version
        good,                                                                // no header
        header + good + good,                                                // a clip twice
        header + "egg sounds/egg.wav 10 ab 3e800000 22050 1 5 3 3 4\n",      // blocks short
        header + "egg sounds/egg.wav 10 ab 3e800000 22050 1 5 1 3 4\n",      // blocks over
        header + "egg sounds/egg.wav 10 ab 3e800000 22050 1 5 2 3 40000\n",  // over full scale
        header + "egg sounds/egg.wav ten ab 3e800000 22050 1 5 2 3 4\n",
        header + "egg sounds/egg.wav 10 ab 3e800000 0 1 5 2 3 4\n",  // no rate
        header + "egg\n",
    };
    for (const std::string& text : bad) {
        // Emptied for each text, so that a reason left by the one before cannot pass for this
        // one's.
        why.clear();
        EXPECT_FALSE(rt::readCookedLevels(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

// A short WAV whose samples rise to half scale: small enough to see every level.
std::string rampWav() {
    std::string data;
    for (int i = 0; i < 2205; ++i) {
        // The division comes before the sign, so the size grows evenly while the sign alternates.
        // The last sample, i = 2204, is -16376, just under half scale.
        const int v = i * 16384 / 2205 * (i % 2 ? 1 : -1);
        data += static_cast<char>(v & 0xff);
        data += static_cast<char>((v >> 8) & 0xff);
    }
    const auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    };
    std::string fmt = "fmt " + le32(16);
    // These strings are given their length because they contain zero bytes, at which a plain
    // literal would be cut. The fields are PCM, one channel, 22050 samples and 44100 bytes a
    // second, then 2 bytes a frame and 16 bits a sample.
    fmt += std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100);
    fmt += std::string("\x02\x00\x10\x00", 4);
    const std::string body =
        "WAVE" + fmt + "data" + le32(static_cast<std::uint32_t>(data.size())) + data;
    // The RIFF size counts what follows it, "WAVE" included: 4 + 24 + 8 + 4410 = 4446 bytes.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(CookedLevels, WithoutATableThatFitsTheMixerMeasuresAndSaysSo) {
    const std::string wav = rampWav();
    std::string other = wav;
    // The last byte is the high half of the last sample, which goes from -16376 to -32760. Name
    // and size stay the same, so only the hash can tell the files apart, and using the wrong entry
    // would give a peak near full scale instead of half.
    other.back() = static_cast<char>(other.back() ^ 0x40);  // one sample changed since cooking
    rt::CookedLevels cookedOther;
    cookedOther.emplace("ramp", rt::cookSound("sounds/ramp.wav", bytesOf(other)));
    struct Case {
        const char* what;
        std::optional<std::string> table;
        const char* warning;  // a piece of the one warning, or null for none
    };
    const Case cases[] = {
        {"no table", std::nullopt, "no cooked table"},
        {"a damaged table", std::string("tinybakery sound levels 1\nramp sounds/ramp.wav x\n"),
         "no cooked table"},
        {"the table of another file", rt::writeCookedLevels(cookedOther), "of another file"},
        {"a table without the clip", std::string("tinybakery sound levels 1\n"), nullptr},
    };
    // Measured straight from the bytes, without a mixer, as the one result that all four cases
    // must reach.
    const rt::ClipLevels measured = rt::levelsOfWav(bytesOf(wav));
    ASSERT_TRUE(measured.known());
    ASSERT_FALSE(measured.samples.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Content, log and mixer are new for each case, so no warning or measured level carries
        // over from the one before.
        auto content = std::make_shared<rt::MemoryContent>();
        content->set("sounds/ramp.wav", wav);
        if (c.table) content->set(rt::kCookedLevelsFile, *c.table);
        rt::Log log;
        log.setEcho(false);
        rt::HeadlessMixer mixer(
            log, [] { return 0.0; }, content);
        mixer.setCookedLevelsExpected(true);
        // 2205 samples at 22050 a second.
        EXPECT_FLOAT_EQ(mixer.clipLength("ramp"), 0.1f);
        ASSERT_NE(mixer.levelsOf("ramp"), nullptr);
        expectSameLevels(*mixer.levelsOf("ramp"), measured, "ramp");
        if (c.warning) {
            // Exactly one warning, although both the length and the levels have been asked for by
            // now.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].level, rt::LogLevel::Warning);
            EXPECT_NE(log.lines()[0].text.find(c.warning), std::string::npos)
                << log.lines()[0].text;
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

}  // namespace
