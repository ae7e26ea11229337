// The web page's address options: what the game takes, and the sentence a wrong one gets.
#include "platform/backends/web/page_options.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as in a real argument list, so the options begin at index 1. The
// list is taken by value, so the caller's stays as it was. No value back means success; otherwise
// it is the sentence to show.
std::optional<std::string> parse(std::vector<const char*> args, rt::PageOptions& out) {
    args.insert(args.begin(), "tinybakery");
    return rt::PageOptions::parse(static_cast<int>(args.size()), args.data(), out);
}

TEST(PageOptions, EveryKnownOptionReachesItsField) {
    rt::PageOptions o;
    ASSERT_EQ(parse({"--scene", "3", "--ads", "off", "--offline", "--product", "1", "--recipe", "2",
                     "--speed", "8"},
                    o),
              std::nullopt);
    EXPECT_EQ(o.scene, 3);
    EXPECT_FALSE(o.testAds);
    EXPECT_EQ(o.online, false);
    EXPECT_EQ(o.product, 1);
    EXPECT_EQ(o.recipe, 2);
    EXPECT_EQ(o.speed, 8);

    // Covers the settings that exclude those above, online against offline and test ads against
    // none, and checks that an option not given stays unset.
    rt::PageOptions plain;
    ASSERT_EQ(parse({"--online", "--ads", "test"}, plain), std::nullopt);
    EXPECT_EQ(plain.online, true);
    EXPECT_TRUE(plain.testAds);
    EXPECT_EQ(plain.product, std::nullopt);
}

// The whole value has to fit, so "3x" is refused although it begins with a digit. 0 and 9 lie just
// outside the speeds 1 to 8, and a missing value gets a different sentence from an empty one.
TEST(PageOptions, AWrongValueIsASentenceNamingTheOptionAndWhatItTakes) {
    const struct {
        std::vector<const char*> args;
        const char* sentence;
    } cases[] = {
        {{"--scene", "abc"}, "scene must be a build index, not \"abc\""},
        {{"--scene", "3x"}, "scene must be a build index, not \"3x\""},
        {{"--scene", "-1"}, "scene must be a build index, not \"-1\""},
        {{"--product", "2"}, "product must be 0 or 1, not \"2\""},
        {{"--recipe", ""}, "recipe must be 0, 1 or 2, not \"\""},
        {{"--speed", "0"}, "speed must be a whole number from 1 to 8, not \"0\""},
        {{"--speed", "9"}, "speed must be a whole number from 1 to 8, not \"9\""},
        {{"--ads", "on"}, "ads must be off or test, not \"on\""},
        {{"--scene"}, "scene needs a value: a build index"},
        {{"--utm_source", "news"}, "unknown option \"--utm_source\""},
        {{"--"}, "unknown option \"--\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        rt::PageOptions o;
        EXPECT_EQ(parse(c.args, o), std::optional<std::string>(c.sentence));
    }
}

TEST(PageOptions, ThePageIsToldEachOptionAndWhetherItTakesAValue) {
    const auto known = nlohmann::json::parse(rt::PageOptions::knownAsJson());
    // Equal sizes, together with the lookup by name in the loop, show that the page's list and the
    // game's hold the same options.
    ASSERT_EQ(known.size(), rt::PageOptions::known().size());
    EXPECT_EQ(known.at("scene"), true);
    EXPECT_EQ(known.at("offline"), false);
    for (const auto& option : rt::PageOptions::known()) {
        SCOPED_TRACE(option.name);
        rt::PageOptions o;
        std::vector<const char*> args{"--x"};
        // Kept in a named string because the argument list holds bare pointers, which must stay
        // valid until parse returns.
        const std::string flag = std::string("--") + option.name;
        args[0] = flag.c_str();
        // Options that take a value get one they accept: the first of their words, or "1", which
        // lies within the ranges for scene, product, recipe and speed.
        if (known.at(option.name) == true)
            args.push_back(option.kind == rt::PageOptions::Option::Kind::Word ? option.words[0]
                                                                              : "1");
        EXPECT_EQ(parse(args, o), std::nullopt) << "what the page passes, the game takes";
    }
}

}  // namespace
