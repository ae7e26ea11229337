#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace rt {

// Where the game keeps its files (settings, analytics): the caller's choice
// (the app's --data-dir) if given, else $XDG_DATA_HOME/tinybakery, else
// $HOME/.local/share/tinybakery. As the XDG base directory rules say, an empty or relative
// XDG_DATA_HOME is ignored. Throws std::runtime_error when no place is known.
std::filesystem::path chooseUserDataDir(const std::optional<std::filesystem::path>& chosen,
                                        std::string_view xdgDataHome, std::string_view home);

// chooseUserDataDir with this process's environment; creates the directory
// (and its parents) if missing. Throws std::runtime_error naming the directory
// when it cannot be created.
std::filesystem::path prepareUserDataDir(
    const std::optional<std::filesystem::path>& chosen = std::nullopt);

}  // namespace rt
