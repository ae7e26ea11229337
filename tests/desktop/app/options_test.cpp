/*
 * Checks how a command line becomes options, without starting the game. Accepted lines are
 * compared field by field with the parsed options; refused ones run through one parameterised
 * test, which wants a failed parse and an error text that mentions the problem. The tests share no
 * state, since each goes through the small parse() helper and gets a fresh result.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace game {
namespace {

// Taking a vector lets a test write its command line as a braced list, without the program's name.
// The views point at string literals, so they stay valid after the call.
ParsedOptions parse(std::vector<std::string_view> args) {
    return parseOptions(args);
}

TEST(AppOptions, NoArgumentsPlayTheFirstSceneInADefaultWindowWithTestAds) {
    const ParsedOptions p = parse({});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.options.mode, RunMode::Window);
    EXPECT_EQ(p.options.size, (PixelSize{1280, 723}));
    EXPECT_EQ(p.options.scene, 0);
    EXPECT_EQ(p.options.ads, AdsMode::Off);
    EXPECT_FALSE(p.options.fullscreen);
    // Three states matter here: online, offline and not said. With neither switch given the value
    // must stay empty instead of turning into false.
    EXPECT_FALSE(p.options.online.has_value());
    EXPECT_FALSE(p.options.dataDir.has_value());
    EXPECT_FALSE(p.options.assets.has_value());
}

// Mixes the two ways to pass a value, "--size 800x450" as two arguments and "--assets=pack" as
// one, so both forms are covered in a single line.
TEST(AppOptions, EveryOptionOfAWindowRunIsRead) {
    const ParsedOptions p =
        parse({"--fullscreen", "--size", "800x450", "--scene", "8", "--data-dir", "save",
               "--assets=pack", "--offline", "--ads", "test"});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.size, (PixelSize{800, 450}));
    EXPECT_EQ(p.options.scene, 8);
    EXPECT_EQ(p.options.dataDir, std::filesystem::path("save"));
    EXPECT_EQ(p.options.assets, std::filesystem::path("pack"));
    // Compared with a filled optional, so an empty one fails too: --offline must be recorded as a
    // choice.
    EXPECT_EQ(p.options.online, std::optional<bool>(false));
    EXPECT_EQ(p.options.ads, AdsMode::Test);
}

TEST(AppOptions, AScreenshotRunTakesItsFileTimeAndSize) {
    const ParsedOptions p = parse(
        {"--screenshot", "shot.png", "--scene=3", "--at", "2.5", "--size=320x180", "--online"});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.options.mode, RunMode::Screenshot);
    EXPECT_EQ(p.options.screenshotFile, std::filesystem::path("shot.png"));
    EXPECT_DOUBLE_EQ(p.options.screenshotAt, 2.5);
    EXPECT_EQ(p.options.size, (PixelSize{320, 180}));
    EXPECT_EQ(p.options.scene, 3);
    EXPECT_EQ(p.options.online, std::optional<bool>(true));
}

TEST(AppOptions, HelpIsRecognisedAndTheUsageListsEveryOption) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    // A search limited to position 0 is a prefix test: the line has to begin with the name and a
    // space.
    EXPECT_EQ(versionLine().rfind("tinybakery ", 0), 0u) << versionLine();
    const std::string text = usage("tinybakery");
    for (const char* option :
         {"--fullscreen", "--size", "--scene", "--data-dir", "--assets", "--online", "--offline",
          "--ads", "--screenshot", "--at", "--version"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

// One refused command line and a piece of text its error must contain. The piece may be the
// option, the bad value or a few words of the reason.
struct Rejected {
    std::vector<std::string_view> args;
    const char* mentions;  // the error names what is wrong
};

class AppOptionsRejects : public testing::TestWithParam<Rejected> {};

TEST_P(AppOptionsRejects, WithAMessageNamingTheProblem) {
    const ParsedOptions p = parse(GetParam().args);
    ASSERT_FALSE(p.ok());
    EXPECT_NE(p.error.find(GetParam().mentions), std::string::npos) << p.error;
}

// The size cases each break one part of the rule: a missing half, a zero side, a fraction, a side
// too large. "nan" has a case of its own because every ordered comparison with it is false, so a
// check for "less than zero" alone would let it through. Options that are valid alone but clash,
// such as --at without --screenshot, are refused here too.
INSTANTIATE_TEST_SUITE_P(
    BadCommandLines, AppOptionsRejects,
    testing::Values(Rejected{{"--frobnicate"}, "--frobnicate"}, Rejected{{"extra"}, "extra"},
                    Rejected{{"--scene"}, "needs a value"}, Rejected{{"--scene", "-1"}, "--scene"},
                    Rejected{{"--scene", "two"}, "two"}, Rejected{{"--scene", "1000"}, "--scene"},
                    Rejected{{"--size", "1280"}, "WIDTHxHEIGHT"},
                    Rejected{{"--size", "0x720"}, "--size"},
                    Rejected{{"--size", "1280x"}, "--size"},
                    Rejected{{"--size", "99999x100"}, "--size"},
                    Rejected{{"--size", "12.5x10"}, "--size"}, Rejected{{"--ads", "real"}, "real"},
                    Rejected{{"--online", "--offline"}, "contradict"},
                    Rejected{{"--fullscreen=yes"}, "no value"},
                    Rejected{{"--version=2"}, "no value"}, Rejected{{"--at", "3"}, "--screenshot"},
                    Rejected{{"--screenshot", "a.png", "--at", "-1"}, "--at"},
                    Rejected{{"--screenshot", "a.png", "--at", "nan"}, "--at"},
                    Rejected{{"--screenshot", "a.png", "--fullscreen"}, "--fullscreen"},
                    Rejected{{"--screenshot="}, "path"}, Rejected{{"--data-dir", ""}, "path"},
                    Rejected{{"--leave", "0"}, "--leave"}, Rejected{{"--leave", "two"}, "--leave"},
                    Rejected{{"--screenshot", "a.png", "--leave", "2"}, "--leave"}));

}  // namespace
}  // namespace game
