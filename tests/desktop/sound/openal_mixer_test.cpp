#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/temp_dir.h"
#include "platform/audio/headless_mixer.h"
#include "platform/audio/wav_info.h"
#include "platform/backends/common/openal_mixer.h"
#include "platform/backends/rwops/rw_content.h"
#include "platform/core/log.h"
#include "sound_capture.h"

namespace rt {
namespace {

using namespace std::chrono_literals;
using test::Heard;

constexpr double kToneSeconds = 0.5;

// Counts lines, not occurrences: a line holding the text twice adds one.
size_t linesContaining(const Log& log, std::string_view text) {
    size_t n = 0;
    for (const auto& line : log.lines()) n += line.text.find(text) != std::string::npos;
    return n;
}

constexpr float kToneLevel = 0.5f;

void writeWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples,
              int rate) {
    const auto frames = static_cast<std::uint32_t>(samples.size());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + frames * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(frames * 2);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * 2));
}

// A 16-bit mono sine of whole cycles (so it loops without a click).
void writeTone(const std::filesystem::path& file, double seconds, float level,
               double hertz = 441.0) {
    const int rate = 22050;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(
            std::lround(level * 32767 * std::sin(2 * std::numbers::pi * hertz * i / rate)));
    writeWav(file, samples, rate);
}

class OpenAlMixerTest : public testing::Test {
  protected:
    void SetUp() override {
        if (test::gCaptureFile.empty()) GTEST_SKIP() << "this run has no wave writer";
        log.setEcho(false);
        std::filesystem::create_directories(sounds.path() / "sounds");
        writeTone(sounds.path() / "sounds" / "tone.wav", kToneSeconds, kToneLevel);
        std::string why;
        mixer = OpenAlMixer::open(log, std::make_shared<RwContent>(sounds.path()), why);
        ASSERT_TRUE(mixer) << why;
    }

    // Waits (in real time: the wave writer plays at its own pace) until the voice has ended.
    bool waitUntilSilent(VoiceId voice, std::chrono::milliseconds timeout = 3s) {
        // The voice is asked before the deadline is, so one that has just ended still counts as
        // ended. No update() runs here: isPlaying() has to notice the end without a frame passing.
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (mixer->isPlaying(voice)) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    // Closes the device, which finishes the capture file, and reads it back.
    test::Capture finish() {
        mixer.reset();
        return test::readCapture(test::gCaptureFile);
    }
    static double total(const std::vector<Heard>& heard) {
        double sum = 0;
        for (const Heard& h : heard) sum += h.seconds();
        return sum;
    }

    Log log;
    test::TempDir sounds;
    // Declared last, so it is destroyed before the folder and the log it was opened with.
    std::unique_ptr<OpenAlMixer> mixer;
};

TEST_F(OpenAlMixerTest, ANamedClipSoundsForItsLengthAtItsLevel) {
    EXPECT_FLOAT_EQ(mixer->clipLength("tone"), static_cast<float>(kToneSeconds));
    const VoiceId voice = mixer->start("tone", 1, false);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(mixer->isPlaying(voice));
    ASSERT_TRUE(waitUntilSilent(voice));
    const test::Capture capture = finish();
    const auto heard = capture.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].seconds(), kToneSeconds, 0.03);
    EXPECT_NEAR(capture.peak(heard[0]), kToneLevel, 0.05);
}

TEST_F(OpenAlMixerTest, TheGainGivenIsTheGainHeard) {
    const VoiceId loud = mixer->start("tone", 1, false);
    ASSERT_TRUE(waitUntilSilent(loud));
    // The pause must be longer than the 0.05 s gap that heard() merges, or both plays would come
    // back as one stretch.
    std::this_thread::sleep_for(200ms);
    const VoiceId soft = mixer->start("tone", 0.25f, false);
    ASSERT_TRUE(waitUntilSilent(soft));
    const test::Capture capture = finish();
    const auto heard = capture.heard(0.01f);
    ASSERT_EQ(heard.size(), 2u);
    // Peaks of about 0.125 and 0.5 give 0.25; taking the ratio cancels any level the device
    // applies to both.
    EXPECT_NEAR(capture.peak(heard[1]) / capture.peak(heard[0]), 0.25, 0.03);
}

TEST_F(OpenAlMixerTest, ALoopGoesOnPastItsLengthUntilStopped) {
    const VoiceId voice = mixer->start("tone", 1, true);
    // That is 2.6 times the clip's length, so a voice that failed to loop would have ended long
    // before.
    std::this_thread::sleep_for(1300ms);
    EXPECT_TRUE(mixer->isPlaying(voice));
    mixer->update(0);  // a frame passes: a looping voice is not reclaimed
    EXPECT_TRUE(mixer->isPlaying(voice));
    mixer->stop(voice);
    EXPECT_FALSE(mixer->isPlaying(voice));
    const auto heard = finish().heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].seconds(), 1.3, 0.1);
}

TEST_F(OpenAlMixerTest, PauseAllHoldsVoicesWhereTheyAreAndResumeAllPlaysTheRest) {
    const VoiceId voice = mixer->start("tone", 1, false);
    std::this_thread::sleep_for(200ms);
    mixer->pauseAll();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(mixer->isPlaying(voice)) << "a held voice is not over";
    // A held voice makes no progress, and this frame must not take it for a finished one and
    // reclaim it.
    mixer->update(0);
    const VoiceId late = mixer->start("tone", 1, false);  // started while away: waits too
    mixer->resumeAll();
    ASSERT_TRUE(waitUntilSilent(voice));
    ASSERT_TRUE(waitUntilSilent(late));
    const auto heard = finish().heard();
    ASSERT_EQ(heard.size(), 2u) << "one stretch before the pause, one after it";
    EXPECT_NEAR(heard[0].seconds(), 0.2, 0.06);
    // The first voice has about 0.3 s left and the late one its full 0.5 s. They resume together,
    // so the second stretch lasts as long as the longer of them, not 0.8 s.
    EXPECT_NEAR(heard[1].start - heard[0].end, 0.5, 0.06);
    // The rest of the first voice and the whole second one, together.
    EXPECT_NEAR(heard[1].seconds(), kToneSeconds, 0.06);
}

TEST_F(OpenAlMixerTest, StoppingAndStartingAgainPlaysTheClipFromItsStart) {
    const VoiceId first = mixer->start("tone", 1, false);
    std::this_thread::sleep_for(300ms);
    mixer->stop(first);
    const VoiceId second = mixer->start("tone", 1, false);
    EXPECT_NE(second, first);
    EXPECT_FALSE(mixer->isPlaying(first));
    ASSERT_TRUE(waitUntilSilent(second));
    const auto heard = finish().heard();
    // Playing from the start gives 0.3 + 0.5 = 0.8 s; going on from where the first voice stopped
    // would give only 0.5 s. The sum holds whether the two plays merge into one stretch or not.
    EXPECT_NEAR(total(heard), 0.3 + kToneSeconds, 0.07);
}

TEST_F(OpenAlMixerTest, WhenEverySourceIsBusyTheOldestOneShotGivesWayAndMusicGoesOn) {
    const VoiceId music = mixer->start("tone", 0.1f, true);
    std::vector<VoiceId> shots;
    // With the music this asks for nine voices more than there are sources. The loop has to finish
    // within the clip's half second, so that shots give way rather than simply end.
    for (int i = 0; i < OpenAlMixer::kMaxSources + 8; ++i) {
        shots.push_back(mixer->start("tone", 0.1f, false));
        ASSERT_NE(shots.back(), 0u);
    }
    // The music is older than every shot, so choosing by age alone would have taken it first.
    EXPECT_TRUE(mixer->isPlaying(music));
    EXPECT_FALSE(mixer->isPlaying(shots.front()));
    EXPECT_TRUE(mixer->isPlaying(shots.back()));
    EXPECT_LE(mixer->activeVoices(), OpenAlMixer::kMaxSources);
}

TEST_F(OpenAlMixerTest, AClipThatIsNotThereIsReportedOnceAndPlaysNothing) {
    EXPECT_EQ(mixer->start("no_such_clip", 1, false), 0u);
    EXPECT_EQ(mixer->start("no_such_clip", 1, false), 0u);
    EXPECT_EQ(mixer->clipLength("no_such_clip"), 0);
    // Two starts and one length query failed on the same name, yet the log holds a single line.
    EXPECT_EQ(linesContaining(log, "no_such_clip"), 1u);
    EXPECT_FALSE(mixer->isPlaying(0));
}

TEST_F(OpenAlMixerTest, AClipAskedForAheadIsReadAfterThatFrameAndOneStartedBeforeSoundsAtOnce) {
    // A missing clip shows when it is read: its error line.
    mixer->preload("no_such_clip");
    mixer->preload("tone");
    mixer->update(0);  // the frame that asked
    EXPECT_EQ(linesContaining(log, "no_such_clip"), 0u) << "read before the frame was drawn";
    // A tap before the clip's turn: read as it starts, heard whole.
    const VoiceId voice = mixer->start("tone", 1, false);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(mixer->isPlaying(voice));
    mixer->update(0);
    EXPECT_EQ(linesContaining(log, "no_such_clip"), 1u) << "not read in the next frame";
    for (int i = 0; i < 3; ++i) mixer->update(0);
    EXPECT_EQ(linesContaining(log, "no_such_clip"), 1u);
    ASSERT_TRUE(waitUntilSilent(voice));
    const auto heard = finish().heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].seconds(), kToneSeconds, 0.03);
}

TEST_F(OpenAlMixerTest, ACookedClipOfTheGameSoundsForAboutItsLength) {
    const auto cooked = std::make_shared<RwContent>(TB_COOKED_ASSETS);
    const std::string clip = "egg_cracking";
    if (!cooked->exists(soundFile(clip)))
        GTEST_SKIP() << "the sounds have not been cooked into " << cooked->where("sounds");
    std::string why;
    mixer.reset();
    mixer = OpenAlMixer::open(log, cooked, why);
    ASSERT_TRUE(mixer) << why;
    const float length = readWavInfo(*cooked, soundFile(clip)).seconds();
    EXPECT_NEAR(mixer->clipLength(clip), length, 1e-3);
    const VoiceId voice = mixer->start(clip, 1, false);
    ASSERT_TRUE(waitUntilSilent(voice));
    const auto heard = finish().heard(0.01f, 0.1);
    ASSERT_FALSE(heard.empty());
    // Soft tails fall under the threshold, so what is heard is a little shorter.
    EXPECT_GT(total(heard), length * 0.5);
    EXPECT_LT(heard.back().end - heard.front().start, length + 0.05);
}

TEST_F(OpenAlMixerTest, SixEffectsStartedInOneFrameStayUnderFullScale) {
    const auto cooked = std::make_shared<RwContent>(TB_COOKED_ASSETS);
    const std::vector<std::string> clips{"hit4",     "task_complete", "collision",
                                         "side_btn", "hit5",          "hit6"};
    for (const auto& clip : clips)
        if (!cooked->exists(soundFile(clip)))
            GTEST_SKIP() << "the sounds have not been cooked into " << cooked->where("sounds");
    std::string why;
    mixer.reset();
    mixer = OpenAlMixer::open(log, cooked, why);
    ASSERT_TRUE(mixer) << why;
    for (const auto& clip : clips) mixer->preload(clip);
    // At the audio manager's volume, all in one frame: added up as they are they would
    // reach +4.3 dBFS, and the device's limiter would have to squash them onto full scale.
    std::vector<VoiceId> voices;
    for (const auto& clip : clips) voices.push_back(mixer->start(clip, 0.9f, false));
    for (VoiceId voice : voices) ASSERT_TRUE(waitUntilSilent(voice));
    const test::Capture capture = finish();
    const auto heard = capture.heard();
    ASSERT_FALSE(heard.empty());
    float peak = 0;
    for (const Heard& h : heard) peak = std::max(peak, capture.peak(h));
    EXPECT_LT(peak, 0.95f) << "under full scale with room to spare: nothing clipped or squashed";
    EXPECT_GT(peak, 0.5f) << "and still a loud moment";
}

// The largest jump between neighbouring samples: a cut shows as a jump far above
// what the tone itself moves in one sample (2π·441/22050 of its level).
float largestStep(const test::Capture& capture) {
    float largest = 0;
    for (size_t i = 1; i < capture.samples.size(); ++i)
        largest = std::max(largest, std::abs(capture.samples[i] - capture.samples[i - 1]));
    return largest;
}

// How strongly a tone of `hertz` sounds in the window [from, from + length) of the capture.
double toneLevel(const test::Capture& capture, double hertz, size_t from, size_t length) {
    // Correlates the window with a cosine and a sine, so the result does not depend on the tone's
    // phase. Over whole cycles a sine of amplitude 0.5 yields 0.5. A window running past the end
    // of the capture reads low, since the sum is still divided by the full length.
    double re = 0, im = 0;
    for (size_t i = from; i < from + length && i < capture.samples.size(); ++i) {
        const double phase =
            2 * std::numbers::pi * hertz * static_cast<double>(i) / capture.sampleRate;
        re += capture.samples[i] * std::cos(phase);
        im += capture.samples[i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(length);
}

// The pitch of the 50 ms from `at` seconds into the capture, from its zero crossings.
double pitch(const test::Capture& capture, double at) {
    const auto from = static_cast<size_t>(at * capture.sampleRate);
    const auto length = static_cast<size_t>(capture.sampleRate / 20);
    int crossings = 0;
    for (size_t i = from + 1; i < from + length && i < capture.samples.size(); ++i)
        crossings += (capture.samples[i - 1] < 0) != (capture.samples[i] < 0);
    return crossings / 2.0 / 0.05;
}

// About 0.126 × 0.5 = 0.063 per sample, while a cut at the crest would jump by up to 0.5.
constexpr float kNaturalStep =
    static_cast<float>(2 * std::numbers::pi * 441.0 / 22050) * kToneLevel;

TEST_F(OpenAlMixerTest, AStoppedVoiceFadesOutInsteadOfClicking) {
    // Stopped mid-cycle, at full level, the way a scene change cuts a loop.
    for (const bool byFade : {false, true}) {
        SCOPED_TRACE(byFade ? "a short fade" : "stop");
        const VoiceId voice = mixer->start("tone", 1, true);
        std::this_thread::sleep_for(310ms);
        if (byFade)
            mixer->fade(voice, 0, kStopFadeSeconds, true);
        else
            mixer->stop(voice);
        EXPECT_FALSE(mixer->isPlaying(voice)) << "the game sees the stop at once";
        // Outlasts the fade and keeps the two stretches apart. No frame passes meanwhile, so the
        // sound has to die away without update() for the lengths checked below to hold.
        std::this_thread::sleep_for(250ms);
        mixer->update(0);
        EXPECT_EQ(mixer->activeVoices(), 0);
    }
    const test::Capture capture = finish();
    EXPECT_LT(largestStep(capture), kNaturalStep * 1.3f);
    const auto heard = capture.heard(0.02f, 0.01);
    ASSERT_EQ(heard.size(), 2u);
    for (const Heard& h : heard) EXPECT_NEAR(h.seconds(), 0.31 + kStopFadeSeconds, 0.04);
}

TEST_F(OpenAlMixerTest, ACrossFadeOverlapsBothTracksForTheFadesLength) {
    writeTone(sounds.path() / "sounds" / "other.wav", kToneSeconds, kToneLevel, 882.0);
    constexpr float kFade = 0.5f;
    const VoiceId menu = mixer->start("tone", 1, true);
    std::this_thread::sleep_for(300ms);
    mixer->fade(menu, 0, kFade, true);
    const VoiceId game = mixer->start("other", 0, true);
    mixer->fade(game, 1, kFade, false);
    EXPECT_FALSE(mixer->isPlaying(menu));
    EXPECT_TRUE(mixer->isPlaying(game));
    // Frames of the game loop step the ramps.
    const auto until = std::chrono::steady_clock::now() + 900ms;
    while (std::chrono::steady_clock::now() < until) {
        mixer->update(0);
        std::this_thread::sleep_for(8ms);
    }
    mixer->stop(game);
    std::this_thread::sleep_for(150ms);
    const test::Capture capture = finish();
    EXPECT_LT(largestStep(capture), 2.5f * kNaturalStep) << "no click on the way";

    // 20 ms windows: where does each tone sound, and where both at once?
    const size_t window = static_cast<size_t>(capture.sampleRate) / 50;
    double both = 0, menuLast = 0, gameFirst = -1;
    for (size_t from = 0; from + window <= capture.samples.size(); from += window) {
        const double t = static_cast<double>(from) / capture.sampleRate;
        const bool menuOn = toneLevel(capture, 441, from, window) > 0.05 * kToneLevel;
        const bool gameOn = toneLevel(capture, 882, from, window) > 0.05 * kToneLevel;
        if (menuOn) menuLast = t;
        if (gameOn && gameFirst < 0) gameFirst = t;
        if (menuOn && gameOn) both += 0.02;
    }
    EXPECT_NEAR(both, kFade, 0.12);
    EXPECT_NEAR(menuLast - gameFirst, kFade, 0.12);
}

TEST_F(OpenAlMixerTest, HeldUnderACardTheMusicFallsSilentWithoutAClickAndGoesOnFromWhereItStood) {
    // A chirp, so where in the clip a stretch comes from shows in its pitch.
    const int rate = 22050;
    const double seconds = 1.0;
    {
        std::vector<std::int16_t> samples(static_cast<size_t>(seconds * rate));
        double phase = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            phase += 2 * std::numbers::pi * (300 + 600 * t) / rate;  // 300 Hz rising to 900
            samples[i] =
                static_cast<std::int16_t>(std::lround(kToneLevel * 32767 * std::sin(phase)));
        }
        writeWav(sounds.path() / "sounds" / "chirp.wav", samples, rate);
    }
    const VoiceId music = mixer->start("chirp", 1, false);
    // The host's passes: frames while the game runs, passes without one under the card.
    auto passes = [&](std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            mixer->update(0);
            std::this_thread::sleep_for(8ms);
        }
    };
    passes(400ms);
    mixer->pauseAll();
    passes(700ms);
    EXPECT_TRUE(mixer->isPlaying(music)) << "held, not over";
    mixer->resumeAll();
    ASSERT_TRUE(waitUntilSilent(music));
    const test::Capture capture = finish();

    constexpr float kChirpTopStep = kNaturalStep * 900 / 441;
    EXPECT_LT(largestStep(capture), 1.5f * kChirpTopStep) << "no click into or out of the hold";
    const auto heard = capture.heard(0.02f, 0.01);
    ASSERT_EQ(heard.size(), 2u) << "before the card and after it";
    EXPECT_NEAR(heard[1].start - heard[0].end, 0.7, 0.08) << "silent while covered";
    EXPECT_NEAR(heard[0].seconds() + heard[1].seconds(), seconds, 0.06)
        << "the whole clip is heard once, none of it lost under the card or played twice";
    // Where it went on: 50 ms windows either side of the card, 70 ms apart in the clip if
    // it went on from where it stood, so the chirp is 42 Hz higher after it (72 Hz more
    // had it played on under the card, 72 Hz less had it gone back 120 ms).
    const double before = pitch(capture, heard[0].end - 0.06);
    const double after = pitch(capture, heard[1].start + 0.01);
    EXPECT_NEAR(after - before, 42, 25) << "Hz, from " << before << " to " << after;
}

// Run by CTest with ALSOFT_DRIVERS naming no driver: no device opens.
TEST(NoSoundDevice, TheGameGoesOnSilentlyAndSaysSoOnce) {
    if (!std::getenv("ALSOFT_DRIVERS"))
        GTEST_SKIP() << "needs ALSOFT_DRIVERS=none-such (ctest sets it)";
    test::TempDir sounds;
    std::filesystem::create_directories(sounds.path() / "sounds");
    writeTone(sounds.path() / "sounds" / "tone.wav", kToneSeconds, kToneLevel);
    Log log;
    log.setEcho(false);
    double now = 0;
    auto mixer =
        openDesktopMixer(log, std::make_shared<RwContent>(sounds.path()), [&] { return now; });
    auto* silent = dynamic_cast<HeadlessMixer*>(mixer.get());
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(linesContaining(log, "without sound"), 1u);
    // Lengths and playing state still hold, so the game's timing does not change.
    EXPECT_FLOAT_EQ(mixer->clipLength("tone"), static_cast<float>(kToneSeconds));
    const VoiceId voice = mixer->start("tone", 1, false);
    now = 0.4;
    EXPECT_TRUE(mixer->isPlaying(voice));
    now = 0.6;
    EXPECT_FALSE(mixer->isPlaying(voice));
}

}  // namespace
}  // namespace rt
