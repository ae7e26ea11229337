#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace rt {

// Where the game keeps its files (settings, analytics), the first that applies winning:
// the caller's choice (the app's --data-dir); the platform's own folder for app data
// (SDL_GetPrefPath: the app's internal storage on a phone, the XDG folder on the desktop);
// $XDG_DATA_HOME/tinybakery (an empty or relative XDG_DATA_HOME is ignored, as the XDG base
// directory rules say); $HOME/.local/share/tinybakery. Nothing when no place is known: the
// caller then keeps settings in memory.
std::optional<std::filesystem::path> chooseUserDataDir(
    const std::optional<std::filesystem::path>& chosen,
    const std::optional<std::filesystem::path>& platformDir, std::string_view xdgDataHome,
    std::string_view home);

// Creates `dir` (and its parents) if missing and returns it. Throws std::runtime_error
// naming the directory when it cannot be created.
std::filesystem::path prepareUserDataDir(const std::filesystem::path& dir);

}  // namespace rt
