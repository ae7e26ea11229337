/*
 * Exercises Settings on real files in a scratch directory: reloads, damaged files, failing writes
 * and the write observer. Most tests prepare a file, construct a Settings on it, then check
 * together the values it loaded, what it put in the shared log and which files are left on disk. A
 * second Settings on the same path plays the next start of the program, so it shows what reached
 * the disk and not just memory. The loops over damaged files delete the leftovers and clear the
 * log before each round, because both are shared within a test.
 */
#include "platform/services/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "scratch_dir.h"

namespace rt {
namespace {

using test::readFile;
using test::ScratchDir;
using test::writeFile;

// GoogleTest builds a new fixture for each test, so every test begins with its own directory and
// log.
class SettingsTest : public testing::Test {
  protected:
    SettingsTest() { log.setEcho(false); }

    std::filesystem::path file() const { return dir / kSettingsFileName; }
    // Path of the n-th file moved aside, counted from 1: aside(2) is the settings file name
    // followed by ".corrupt-2".
    std::filesystem::path aside(int n) const {
        return dir / (std::string(kSettingsFileName) + ".corrupt-" + std::to_string(n));
    }
    // Level and text must match in the same log line; a warning and an error that each match half
    // do not count.
    bool logged(LogLevel level, std::string_view part) const {
        for (const auto& line : log.lines())
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        return false;
    }

    ScratchDir dir;
    Log log;
};

TEST_F(SettingsTest, ValuesPersistAcrossReloadAndAbsentKeysReadZero) {
    {
        Settings settings(log, file());
        settings.setInt("AdsPopUp", 1);
        settings.setInt("ConsentSet", 7);
        // Storing 0 over 7 separates a key that holds zero from an absent one: both read as 0, and
        // only hasKey tells them apart.
        settings.setInt("ConsentSet", 0);
        settings.setInt("IsWeRated", -3);
    }
    Settings reloaded(log, file());
    EXPECT_EQ(reloaded.getInt("AdsPopUp"), 1);
    EXPECT_TRUE(reloaded.hasKey("ConsentSet"));
    EXPECT_EQ(reloaded.getInt("ConsentSet"), 0);
    EXPECT_EQ(reloaded.getInt("IsWeRated"), -3);
    EXPECT_FALSE(reloaded.hasKey("Missing"));
    EXPECT_EQ(reloaded.getInt("Missing"), 0);
    EXPECT_TRUE(log.lines().empty());
    // Only the file itself is left: no temporary files.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{std::string(kSettingsFileName)});
}

TEST_F(SettingsTest, UnusableFileIsMovedAsideWithWarningAndDefaultsLoad) {
    // Each case leaves the path in a state with no usable key. The binary junk passes its length
    // of 3 because it starts with a NUL byte, where a plain C string would end and give an empty
    // file. 4294967296 is 2^32, which would become 0 if it were simply cut to a 32-bit int.
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>>
        cases = {
            {"not JSON", [](auto& f) { writeFile(f, "{\"AdsPopUp\": 1,"); }},
            {"empty", [](auto& f) { writeFile(f, ""); }},
            {"binary junk", [](auto& f) { writeFile(f, std::string("\0\xff\x01", 3)); }},
            {"array", [](auto& f) { writeFile(f, "[1, 2]"); }},
            {"string value", [](auto& f) { writeFile(f, R"({"AdsPopUp": "1"})"); }},
            {"fraction", [](auto& f) { writeFile(f, R"({"AdsPopUp": 1.5})"); }},
            {"beyond int", [](auto& f) { writeFile(f, R"({"AdsPopUp": 4294967296})"); }},
            {"directory", [](auto& f) { std::filesystem::create_directory(f); }},
        };
    for (const auto& [name, makeUnusable] : cases) {
        SCOPED_TRACE(name);
        // The previous round ended with a setInt that created this file, and create_directory in
        // the last case needs the name free. The old aside file must go too, or the next one would
        // take number 2.
        std::filesystem::remove_all(file());
        std::filesystem::remove_all(aside(1));
        log.clear();
        makeUnusable(file());

        Settings settings(log, file());

        EXPECT_FALSE(settings.hasKey("AdsPopUp"));
        // The trailing space matters: the aside path begins with the same text, so without it that
        // path alone would satisfy this check.
        EXPECT_TRUE(logged(LogLevel::Warning, file().string() + " "));
        EXPECT_TRUE(logged(LogLevel::Warning, aside(1).string()));
        EXPECT_TRUE(std::filesystem::exists(aside(1)));
        // With no good key to save, nothing is written back, so the path stays empty until the
        // setInt below.
        EXPECT_FALSE(std::filesystem::exists(file()));
        settings.setInt("AdsPopUp", 1);
        EXPECT_EQ(Settings(log, file()).getInt("AdsPopUp"), 1);
    }
}

TEST_F(SettingsTest, ADamagedFileKeepsEveryGoodKeyAndStillGoesAsideForInspection) {
    const std::string damaged =
        R"({"AdsPopUp": 1, "Volume": "loud", "IsWeRated": 1, "Junk": [1], "ConsentSet": 0})";
    writeFile(file(), damaged);
    {
        Settings settings(log, file());
        // Comparing the whole map also proves that the bad keys were dropped, not loaded as 0.
        EXPECT_EQ(settings.values(), (std::map<std::string, int, std::less<>>{
                                         {"AdsPopUp", 1}, {"ConsentSet", 0}, {"IsWeRated", 1}}));
        EXPECT_TRUE(logged(LogLevel::Warning, "\"Junk\", \"Volume\" that are not an int"));
        EXPECT_TRUE(logged(LogLevel::Warning, "keeping its 3 good keys"));
    }
    EXPECT_EQ(readFile(aside(1)), damaged);
    // Written back at once: the next start is not a first start, with no write between.
    Settings again(log, file());
    EXPECT_EQ(again.getInt("IsWeRated"), 1);
    EXPECT_TRUE(again.hasKey("AdsPopUp"));
    EXPECT_FALSE(std::filesystem::exists(aside(2)));
}

// The game writes one key a line; a file that is not JSON as a whole still gives back the
// lines that each hold a good key, and goes aside for inspection.
TEST_F(SettingsTest, AFileThatIsNotJsonKeepsEveryLineThatHoldsAGoodKey) {
    // 1e309 is well-formed but exceeds the largest double, about 1.8e308, and that one number
    // fails the whole parse. In the cut-off case the last line has neither closing quote nor
    // value, so only the two full lines count.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a number beyond a double",
         "{\n  \"AdsPopUp\": 1,\n  \"Volume\": 1e309,\n"
         "  \"IsWeRated\": 1\n}\n"},
        {"a trailing comma", "{\n  \"AdsPopUp\": 1,\n  \"IsWeRated\": 1,\n}\n"},
        {"cut off", "{\n  \"AdsPopUp\": 1,\n  \"IsWeRated\": 1,\n  \"Consen"},
        {"a stray line and a value that is not an int",
         "{\n  \"AdsPopUp\": 1,\n  oops\n  \"Volume\": \"loud\",\n  \"IsWeRated\": 1\n}\n"},
    };
    for (const auto& [name, damaged] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(file());
        std::filesystem::remove_all(aside(1));
        log.clear();
        writeFile(file(), damaged);
        {
            Settings settings(log, file());
            EXPECT_EQ(settings.values(),
                      (std::map<std::string, int, std::less<>>{{"AdsPopUp", 1}, {"IsWeRated", 1}}));
            EXPECT_TRUE(logged(LogLevel::Warning, "is not valid JSON"));
            EXPECT_TRUE(logged(LogLevel::Warning, "keeping its 2 good keys"));
        }
        EXPECT_EQ(readFile(aside(1)), damaged);
        Settings again(log, file());
        EXPECT_EQ(again.getInt("IsWeRated"), 1);
        EXPECT_FALSE(std::filesystem::exists(aside(2))) << "written back whole";
    }
}

// Writes fail as on a full disk (no byte can be added to a file) while names can still be
// made and renamed.
class FullDisk {
  public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Only the soft limit drops to 0. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        // By default SIGXFSZ ends the process; when it is ignored, the write just fails with an
        // error that Settings can handle.
        ignoredBefore_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit is lifted before the old signal handling returns, so no write can meet the limit
    // while the signal is deadly again.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, ignoredBefore_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit saved_{};
    void (*ignoredBefore_)(int) = nullptr;
};

TEST_F(SettingsTest, ADamagedFileOnAFullDiskIsStillThereForTheNextStart) {
    const std::string damaged = R"({"AdsPopUp": 1, "Volume": "loud", "IsWeRated": 1})";
    writeFile(file(), damaged);
    {
        // Declared before settings, so it is destroyed after it and the disk stays full for the
        // whole life of that object. The limit covers the entire process, hence the narrow scope.
        FullDisk full;
        Settings settings(log, file());
        EXPECT_EQ(settings.getInt("IsWeRated"), 1);
        EXPECT_TRUE(logged(LogLevel::Error, file().string()));
    }
    EXPECT_EQ(readFile(file()), damaged) << "the salvaged copy could not replace it";
    Settings again(log, file());
    EXPECT_EQ(again.getInt("IsWeRated"), 1);
    EXPECT_EQ(again.getInt("AdsPopUp"), 1);
}

TEST_F(SettingsTest, EachCorruptFileIsKeptUnderItsOwnName) {
    writeFile(file(), "first");
    // The temporary is enough, since loading and moving aside happen in the constructor.
    Settings{log, file()};
    writeFile(file(), "second");
    Settings{log, file()};
    EXPECT_EQ(readFile(aside(1)), "first");
    EXPECT_EQ(readFile(aside(2)), "second");
}

TEST_F(SettingsTest, FailedWriteKeepsValueInMemoryAndLogsErrorNamingFile) {
    const auto sub = dir / "gone";
    std::filesystem::create_directory(sub);
    Settings settings(log, sub / kSettingsFileName);
    // This removes only an empty directory, so it relies on the constructor having created no file
    // there.
    std::filesystem::remove(sub);

    settings.setInt("IsWeRated", 1);

    EXPECT_EQ(settings.getInt("IsWeRated"), 1);
    EXPECT_TRUE(logged(LogLevel::Error, (sub / kSettingsFileName).string()));
    // Every later write fails the same way: it is not said again.
    settings.setInt("AdsPopUp", 1);
    settings.setInt("ConsentSet", 1);
    size_t reports = 0;
    for (const auto& line : log.lines())
        reports += line.text.find("the values are kept in memory") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    // Once the directory is back, the next write saves everything.
    std::filesystem::create_directory(sub);
    // The value already is 1 in memory, yet this call must still write.
    settings.setInt("IsWeRated", 1);
    EXPECT_EQ(Settings(log, sub / kSettingsFileName).getInt("IsWeRated"), 1);
}

TEST_F(SettingsTest, ObserverSeesEveryWriteInOrder) {
    // Memory only goes first: the file round leaves a file behind, which would break the last
    // check.
    for (bool memoryOnly : {true, false}) {
        SCOPED_TRACE(memoryOnly ? "memory only" : "file");
        std::unique_ptr<Settings> settings =
            memoryOnly ? std::make_unique<Settings>(log) : std::make_unique<Settings>(log, file());
        std::vector<std::pair<std::string, int>> seen;
        settings->setWriteObserver([&](std::string_view key, int value) {
            seen.emplace_back(std::string(key), value);
            EXPECT_EQ(settings->getInt(key), value);  // called once the value is stored
        });
        settings->setInt("ConsentSet", 0);
        // Storing an unchanged value must be reported again.
        settings->setInt("ConsentSet", 0);
        settings->setInt("AdsPopUp", 1);
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                            {"ConsentSet", 0}, {"ConsentSet", 0}, {"AdsPopUp", 1}}));
        EXPECT_EQ(std::filesystem::exists(file()), !memoryOnly);
    }
}

}  // namespace
}  // namespace rt
