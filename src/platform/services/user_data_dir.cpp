/*
 * Picks the directory for saved files and makes it exist. Choosing is pure path work on the
 * arguments and reads neither environment nor disk; only the preparing step touches the disk, so a
 * caller chooses first and passes the result on.
 */
#include "platform/services/user_data_dir.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace rt {

namespace {

constexpr std::string_view kAppDirName = "tinybakery";

}  // namespace

std::optional<std::filesystem::path> chooseUserDataDir(
    const std::optional<std::filesystem::path>& chosen,
    const std::optional<std::filesystem::path>& platformDir, std::string_view xdgDataHome,
    std::string_view home) {
    // An empty path counts as no choice and falls through to the next candidate.
    if (chosen && !chosen->empty()) return *chosen;
    if (platformDir && platformDir->is_absolute()) return *platformDir;
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
        return std::filesystem::path(xdgDataHome) / kAppDirName;
    if (!home.empty() && home.front() == '/')
        return std::filesystem::path(home) / ".local" / "share" / kAppDirName;
    return std::nullopt;
}

std::filesystem::path prepareUserDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::error_code statusError;
    // The error_code overload makes a failed status query count as "not a directory", so
    // std::runtime_error is what gets thrown.
    if (ec || !std::filesystem::is_directory(dir, statusError))
        throw std::runtime_error("cannot create the user data directory " + dir.string() + ": " +
                                 (ec ? ec.message() : "a file of that name is in the way"));
    return dir;
}

}  // namespace rt
