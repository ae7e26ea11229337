/*
 * Picks the directory for the game's files, then makes sure it exists. chooseUserDataDir() works
 * only from its arguments, while prepareUserDataDir() feeds it the environment and touches the
 * disk.
 */
#include "platform/services/user_data_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace rt {

namespace {

constexpr std::string_view kAppDirName = "tinybakery";

std::string_view environment(const char* name) {
    // getenv gives null for an unset variable, which a string_view must not be built from; unset
    // and empty thus look the same.
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::filesystem::path chooseUserDataDir(const std::optional<std::filesystem::path>& chosen,
                                        std::string_view xdgDataHome, std::string_view home) {
    // An empty chosen path counts as no choice.
    if (chosen && !chosen->empty()) return *chosen;
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
        return std::filesystem::path(xdgDataHome) / kAppDirName;
    if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / kAppDirName;
    throw std::runtime_error(
        "no user data directory: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
}

std::filesystem::path prepareUserDataDir(const std::optional<std::filesystem::path>& chosen) {
    std::filesystem::path dir =
        chooseUserDataDir(chosen, environment("XDG_DATA_HOME"), environment("HOME"));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Kept apart from ec so that the directory check cannot overwrite the creation error the
    // message reports.
    std::error_code statusError;
    if (ec || !std::filesystem::is_directory(dir, statusError))
        throw std::runtime_error("cannot create the user data directory " + dir.string() + ": " +
                                 (ec ? ec.message() : "a file of that name is in the way"));
    return dir;
}

}  // namespace rt
