/*
 * Settles where user data lives in two steps: a choice among candidate paths, then preparation of
 * the chosen directory on disk. The choice is checked as a table of inputs and expected paths, the
 * preparation inside a scratch directory.
 */
#include "platform/services/user_data_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "scratch_dir.h"

namespace rt {
namespace {

TEST(UserDataDir, ChoiceFollowsOverrideThenPlatformThenXdgThenHome) {
    struct Case {
        std::optional<std::filesystem::path> chosen;
        std::optional<std::filesystem::path> platform;
        const char* xdg;
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
    const std::optional<std::filesystem::path> none;
    for (const Case& c : {
             // The rows drop the earlier candidates one by one. A relative path counts as absent,
             // so relative/files falls through to XDG. Override and platform paths are used as
             // given; XDG and HOME paths get the application's own folder appended.
             Case{"/data/tb", "/app/files", "/xdg", "/home/kid", "/data/tb"},
             Case{none, "/app/files", "/xdg", "/home/kid", "/app/files"},
             Case{none, "relative/files", "/xdg", "/home/kid", "/xdg/tinybakery"},
             Case{none, none, "/xdg", "/home/kid", "/xdg/tinybakery"},
             Case{none, none, "", "/home/kid", "/home/kid/.local/share/tinybakery"},
             Case{none, none, "relative/xdg", "/home/kid", "/home/kid/.local/share/tinybakery"},
             // No HOME (a service, a bare job): nowhere, and the caller keeps it in memory.
             Case{none, none, "", "", none},
             Case{none, none, "", "relative", none},
         }) {
        EXPECT_EQ(chooseUserDataDir(c.chosen, c.platform, c.xdg, c.home), c.expected)
            << c.xdg << " " << c.home;
    }
}

TEST(UserDataDir, PreparedDirectoryIsCreatedAndAFileInTheWayIsAnError) {
    test::ScratchDir dir;
    const auto nested = dir / "a/b/tinybakery";
    EXPECT_EQ(prepareUserDataDir(nested), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // A second call on an existing directory must succeed with the same result.
    EXPECT_EQ(prepareUserDataDir(nested), nested);  // already there

    test::writeFile(dir / "file", "x");
    try {
        prepareUserDataDir(dir / "file");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message has to name the path, so that whoever reads it can find the file in the way.
        EXPECT_NE(std::string(e.what()).find((dir / "file").string()), std::string::npos);
    }
}

}  // namespace
}  // namespace rt
