// Kills a writer at random moments and checks that the settings file is never
// left broken: a reload sees the last value the writer finished storing, or
// the one it was storing when it died.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/settings.h"
#include "scratch_dir.h"

namespace rt {
namespace {

// 200 in the suite; TB_SETTINGS_KILLS=10000 for the long run (docs/reliability.md).
int killCount() {
    const char* wanted = std::getenv("TB_SETTINGS_KILLS");
    const int n = wanted ? std::atoi(wanted) : 0;
    return n > 0 ? n : 200;
}
const int kKills = killCount();
constexpr int kPaddingKeys = 40;  // makes the file a few hundred bytes

std::string paddingKey(int i) {
    return "Padding" + std::to_string(i);
}

// The child: stores Counter = start, start+1, ... for ever, and after each
// setInt returns tells the parent which value is now stored.
[[noreturn]] void runWriter(const std::filesystem::path& file, int start, int reportFd) {
    try {
        Log log;
        log.setEcho(false);
        Settings settings(log, file);
        for (int value = start;; ++value) {
            settings.setInt("Counter", value);
            if (::write(reportFd, &value, sizeof value) != sizeof value) _exit(2);
        }
    } catch (...) {
    }
    _exit(3);
}

// Reads every complete value the child reported; returns the last (or
// `fallback` if none).
int lastReported(int fd, int fallback) {
    int value = 0;
    while (::read(fd, &value, sizeof value) == sizeof value) fallback = value;
    return fallback;
}

TEST(SettingsDurability, KilledWriterNeverLeavesABrokenFile) {
    test::ScratchDir dir;
    const auto file = dir / kSettingsFileName;
    {
        Log log;
        log.setEcho(false);
        Settings settings(log, file);
        for (int i = 0; i < kPaddingKeys; ++i) settings.setInt(paddingKey(i), i * 1000003);
        settings.setInt("Counter", 0);
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);

    int committed = 0;  // the value the last reload saw
    int advanced = 0;   // kills after which the value had moved on
    for (int kill = 0; kill < kKills; ++kill) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            runWriter(file, committed + 1, report[1]);
        }
        ::close(report[1]);

        // Wait until the writer is in its loop, then kill it at a random moment.
        int first = 0;
        ASSERT_EQ(::read(report[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
        const int stored = lastReported(report[0], first);
        ::close(report[0]);

        Log log;
        log.setEcho(false);
        Settings reloaded(log, file);
        const int value = reloaded.getInt("Counter");
        ASSERT_TRUE(log.lines().empty()) << "kill " << kill << ": " << log.lines().front().text;
        ASSERT_TRUE(value == stored || value == stored + 1)
            << "kill " << kill << ": reported " << stored << ", reloaded " << value;
        for (int i = 0; i < kPaddingKeys; i += 7)
            ASSERT_EQ(reloaded.getInt(paddingKey(i)), i * 1000003) << "kill " << kill;
        if (value > committed) ++advanced;
        committed = value;
    }
    EXPECT_EQ(advanced, kKills);
    // No corrupt file was ever moved aside.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
}

}  // namespace
}  // namespace rt
