// The start budget: what starts together is added up as it will sound and stays under the
// ceiling, sharing one scale, never below its floor; what sounded before gives way only
// then; loops and clips it cannot measure are left alone; and the headless mixer keeps the
// same accounts from the WAV files it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/clip_levels.h"
#include "platform/audio/headless_mixer.h"
#include "platform/audio/start_budget.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace rt {
namespace {

constexpr int kRate = 22050;
constexpr float kEps = 1e-3f;
// The sampled sines peak a little under their level.
constexpr float kNear = 0.005f;

// 16-bit mono PCM of a sine at `level` (whole cycles), `phase` in turns.
std::vector<std::uint8_t> sinePcm(float level, double seconds, double hertz, double phase = 0) {
    std::vector<std::uint8_t> pcm;
    const auto frames = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto s = static_cast<std::int16_t>(
            std::lround(level * 32767 * std::sin(2 * std::numbers::pi * (hertz * t + phase))));
        pcm.push_back(static_cast<std::uint8_t>(s & 0xff));
        pcm.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
    }
    return pcm;
}

ClipLevels sine(float level, double seconds, double hertz = 441, double phase = 0) {
    return measureLevels(sinePcm(level, seconds, hertz, phase), 1, 16, kRate);
}

struct PairCase {
    const char* name;
    double phase;  // of the second voice, in turns
    float scale;   // what both are given
};

class StartBudgetPair : public testing::TestWithParam<PairCase> {};

TEST_P(StartBudgetPair, TwoStartedTogetherAreAddedUpAsTheyWillSound) {
    const ClipLevels a = sine(0.6f, 0.3), b = sine(0.6f, 0.3, 441, GetParam().phase);
    StartBudget budget;
    EXPECT_FLOAT_EQ(budget.start(1, &a, 1, false, 0).front().gain, 1) << "alone, it fits";
    const auto gains = budget.start(2, &b, 1, false, 0);
    EXPECT_NEAR(gains.front().gain, GetParam().scale, kNear);
    const float first = gains.size() > 1 ? gains[1].gain : 1.0f;
    EXPECT_FLOAT_EQ(first, gains.front().gain) << "the batch shares one scale";
    EXPECT_LE(budget.loudestAhead(), StartBudget::kCeiling + kEps);
}

INSTANTIATE_TEST_SUITE_P(Audio, StartBudgetPair,
                         testing::Values(PairCase{"InPhaseTheyGiveUpJustWhatTheyMust", 0,
                                                  StartBudget::kCeiling / 1.2f},
                                         // a bound of their peaks would scale these too
                                         PairCase{"InOppositePhaseNothing", 0.5, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(StartBudget, LoopsAreNeverScaledAndLeaveTheBatchWhatIsLeft) {
    const ClipLevels music = sine(0.56f, 2.0), effect = sine(0.7f, 0.4);
    StartBudget budget;
    budget.start(1, &music, 0.5f, true, 0);
    budget.nextFrame();
    budget.start(2, &effect, 0.9f, false, 1);
    const auto gains = budget.start(3, &effect, 0.9f, false, 1);
    const float room = StartBudget::kCeiling - 0.5f * 0.56f;
    EXPECT_NEAR(gains.front().gain, 0.9f * room / (2 * 0.9f * 0.7f), kNear);
    EXPECT_FLOAT_EQ(budget.gainFor(1, 0.5f), 0.5f) << "the music keeps its gain";
    EXPECT_LE(budget.loudestAhead(), StartBudget::kCeiling + kEps);
}

TEST(StartBudget, BelowItsFloorTheBatchStaysAndWhatWasSoundingGivesWay) {
    const ClipLevels loud = sine(0.85f, 1.0);
    StartBudget budget;
    EXPECT_FLOAT_EQ(budget.start(1, &loud, 1, false, 0).front().gain, 1);
    budget.nextFrame();
    const auto gains = budget.start(2, &loud, 1, false, 0.1);
    EXPECT_NEAR(gains.front().gain, StartBudget::kFloor, kEps);
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[1].voice, 1u);
    EXPECT_NEAR(gains[1].gain, (StartBudget::kCeiling - StartBudget::kFloor * 0.85f) / 0.85f,
                0.02f);
    EXPECT_LE(budget.loudestAhead(), StartBudget::kCeiling + kEps);
    // A later frame is a batch of its own: the two keep what they were given, and once they
    // have played out there is room again.
    budget.nextFrame();
    EXPECT_NEAR(budget.gainFor(2, 1), StartBudget::kFloor, kEps);
    EXPECT_FLOAT_EQ(budget.start(3, &loud, 1, false, 1.5).front().gain, 1);
}

TEST(StartBudget, WhatItCannotMeasureIsLeftAloneAndAStoppedVoiceLeavesItsRoom) {
    const ClipLevels unknown, effect = sine(0.7f, 0.5);
    StartBudget budget;
    EXPECT_FLOAT_EQ(budget.start(1, nullptr, 1, false, 0).front().gain, 1);
    EXPECT_FLOAT_EQ(budget.start(2, &unknown, 1, false, 0).front().gain, 1);
    budget.start(3, &effect, 1, false, 0);
    budget.stop(3);
    EXPECT_FLOAT_EQ(budget.start(4, &effect, 1, false, 0).front().gain, 1);
    // Played out, a one-shot is no longer counted.
    budget.nextFrame();
    budget.start(5, &effect, 1, false, 2);
    EXPECT_NEAR(budget.loudestAhead(), 0.7f, kNear);
}

std::string wavOf(const std::vector<std::uint8_t>& pcm) {
    std::string out;
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(pcm.size());
    out += "RIFF";
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(bytes);
    out.append(reinterpret_cast<const char*>(pcm.data()), pcm.size());
    return out;
}

TEST(StartBudget, TheHeadlessMixerKeepsTheSameAccountsFromItsFiles) {
    auto content = std::make_shared<MemoryContent>();
    for (int i = 0; i < 6; ++i)
        content->set("sounds/fx" + std::to_string(i) + ".wav",
                     wavOf(sinePcm(0.45f, 0.4, 300 + 110 * i)));
    Log log;
    log.setEcho(false);
    double now = 0;
    HeadlessMixer mixer(
        log, [&] { return now; }, content);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 6; ++i)
        voices.push_back(mixer.start("fx" + std::to_string(i), 0.9f, false));
    EXPECT_LE(mixer.loudestAhead(), StartBudget::kCeiling + kEps);
    const float scale = mixer.gainOf(voices[0]) / 0.9f;
    EXPECT_LT(scale, 1);
    EXPECT_GE(scale, StartBudget::kFloor);
    for (VoiceId v : voices) EXPECT_NEAR(mixer.gainOf(v), 0.9f * scale, kEps) << "voice " << v;
    EXPECT_NEAR(mixer.events().back().gain, 0.9f * scale, kEps) << "what the trace is told";
    mixer.update(0);
    now = 0.5;
    mixer.start("fx0", 0.9f, false);
    EXPECT_FLOAT_EQ(mixer.events().back().gain, 0.9f) << "once they have played, room again";
}

}  // namespace
}  // namespace rt
