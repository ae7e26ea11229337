/*
 * Checks that analytics events arrive in order, both in memory and in a file holding one JSON
 * object per line. The file tests write through a JsonLinesAnalytics in an inner scope, let it be
 * destroyed, then parse the files it left in a scratch directory. Rotation is checked by giving
 * events consecutive numbers as names, so that a lost, repeated or reordered line shows up as a
 * break in the sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/log.h"
#include "platform/services/json_lines_analytics.h"
#include "platform/services/recording_analytics.h"
#include "scratch_dir.h"

namespace rt {
namespace {

std::vector<nlohmann::json> readJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> objects;
    std::istringstream lines(test::readFile(file));
    // getline drops the newline, so a final newline adds no empty entry. A malformed or blank line
    // makes parse throw, which fails the calling test.
    for (std::string line; std::getline(lines, line);)
        objects.push_back(nlohmann::json::parse(line));
    return objects;
}

TEST(Analytics, RecorderAndObserverSeeEventsInOrder) {
    RecordingAnalytics analytics;
    std::vector<AnalyticsEvent> observed;
    analytics.setEventObserver([&](const AnalyticsEvent& e) { observed.push_back(e); });
    analytics.report("MainMenu", "PlayButtonClicked", "MainMenuPlayButton");
    analytics.reportAd("Loading", "Interstitial");
    const std::vector<AnalyticsEvent> expected = {
        {AnalyticsEvent::Kind::Report, "MainMenu", "PlayButtonClicked", "MainMenuPlayButton"},
        {AnalyticsEvent::Kind::Ad, "Loading", "Interstitial", ""},
    };
    EXPECT_EQ(analytics.events(), expected);
    EXPECT_EQ(observed, expected);
}

TEST(Analytics, JsonLinesFileHoldsOnlyTheEventFields) {
    test::ScratchDir dir;
    Log log;
    {
        JsonLinesAnalytics analytics(log, dir / kAnalyticsFileName);
        // The quotes in the label must be escaped in the file for the line to parse and give back
        // the same text.
        analytics.report("GamePlay", "NextLevelClicked", "Mixing \"done\"");
        analytics.reportAd("MainMenu", "Banner");
    }
    const auto lines = readJsonLines(dir / kAnalyticsFileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "report");
    EXPECT_EQ(lines[0]["label"], "Mixing \"done\"");
    EXPECT_EQ(lines[1]["event"], "Banner");
    for (const auto& line : lines) {
        std::set<std::string> keys;
        for (const auto& [key, value] : line.items()) keys.insert(key);
        const std::set<std::string> allowed = {"time", "kind", "category", "event", "label"};
        // A subset check: a line may leave out an allowed key but may not add another.
        // std::includes needs sorted ranges, which std::set provides.
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), keys.begin(), keys.end()))
            << line.dump();
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(Analytics, JsonLinesFileRotatesAtOneMegabyteKeepingOnePreviousFile) {
    test::ScratchDir dir;
    Log log;
    const auto file = dir / kAnalyticsFileName;
    // Each line is estimated at 200 label bytes plus 80 for the rest, so 280. The loop runs until
    // that estimate reaches two and a half times the size limit, enough to fill two files and
    // start a third.
    const std::string label(200, 'x');
    int written = 0;
    {
        JsonLinesAnalytics analytics(log, file);
        // Enough lines for two rotations (about 2.5 MiB).
        while (written * (label.size() + 80) < 5 * JsonLinesAnalytics::kDefaultMaxBytes / 2)
            analytics.report("GamePlay", std::to_string(written++), label);
        EXPECT_EQ(analytics.previousFile(), dir / (std::string(kAnalyticsFileName) + ".1"));
    }
    const auto previous = dir / (std::string(kAnalyticsFileName) + ".1");
    for (const auto& f : {file, previous}) {
        const auto size = std::filesystem::file_size(f);
        EXPECT_LE(size, JsonLinesAnalytics::kDefaultMaxBytes) << f;
        EXPECT_GT(size, 0u) << f;
    }
    // The previous file must have been nearly full when it was rotated. The 400 bytes of slack
    // leave room for one line that no longer fitted.
    EXPECT_GT(std::filesystem::file_size(previous), JsonLinesAnalytics::kDefaultMaxBytes - 400);
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string(kAnalyticsFileName) + ".2")));
    // The two files hold the newest events without a gap, the last one last.
    auto events = readJsonLines(previous);
    for (auto& line : readJsonLines(file)) events.push_back(std::move(line));
    ASSERT_FALSE(events.empty());
    // Numbering starts at 0 and the loop increments after use, so a first number above 0 proves
    // lines were dropped, and the last must be written - 1.
    const int first = std::stoi(events.front()["event"].get<std::string>());
    EXPECT_GT(first, 0);  // the oldest lines were rotated away
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ(events[i]["event"], std::to_string(first + static_cast<int>(i)));
    EXPECT_EQ(events.back()["event"], std::to_string(written - 1));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace rt
