#pragma once

#include <filesystem>
#include <optional>

namespace rt {

// The folder for the game's settings and analytics on this machine (chooseUserDataDir with
// this process's environment): --data-dir, else SDL's folder for the app's data (the app's
// internal storage on a phone, the XDG data folder on the desktop), else the XDG rules.
// Nothing when none is known (no HOME and no XDG_DATA_HOME, as for a bare service).
std::optional<std::filesystem::path> findUserDataFolder(
    const std::optional<std::filesystem::path>& chosen);

}  // namespace rt
