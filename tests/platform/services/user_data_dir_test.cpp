/*
 * Checks the two steps that give the program its user data directory: chooseUserDataDir picks a
 * path from an override, an XDG value and a home value passed as arguments, and prepareUserDataDir
 * creates the picked path on disk. Both report failure as std::runtime_error.
 */
#include "platform/services/user_data_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "scratch_dir.h"

namespace rt {
namespace {

TEST(UserDataDir, ChoiceFollowsOverrideThenXdgThenHome) {
    struct Case {
        std::optional<std::filesystem::path> chosen;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The last row has an XDG value that is not absolute: it is passed over as if empty, and the
    // choice falls to home.
    for (const Case& c : {
             Case{"/data/tb", "/xdg", "/home/kid", "/data/tb"},
             Case{std::nullopt, "/xdg", "/home/kid", "/xdg/tinybakery"},
             Case{std::nullopt, "", "/home/kid", "/home/kid/.local/share/tinybakery"},
             Case{std::nullopt, "relative/xdg", "/home/kid", "/home/kid/.local/share/tinybakery"},
         }) {
        EXPECT_EQ(chooseUserDataDir(c.chosen, c.xdg, c.home), std::filesystem::path(c.expected))
            << c.xdg << " " << c.home;
    }
    EXPECT_THROW(chooseUserDataDir(std::nullopt, "", ""), std::runtime_error);
}

TEST(UserDataDir, PreparedDirectoryIsCreatedAndAFileInTheWayIsAnError) {
    test::ScratchDir dir;
    const auto nested = dir / "a/b/tinybakery";
    EXPECT_EQ(prepareUserDataDir(nested), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(prepareUserDataDir(nested), nested);  // already there

    test::writeFile(dir / "file", "x");
    try {
        prepareUserDataDir(dir / "file");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message has to name the path that is in the way.
        EXPECT_NE(std::string(e.what()).find((dir / "file").string()), std::string::npos);
    }
}

}  // namespace
}  // namespace rt
