#include "platform/backends/sdl/user_data_folder.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/user_data_dir.h"

namespace rt {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// SDL's folder for the app. No organisation: on the desktop that is the same folder as
// ever ($XDG_DATA_HOME/tinybakery). SDL would take a relative XDG_DATA_HOME as it is (and
// make the folder there), which the XDG rules say to ignore, so then the rules below decide.
std::optional<std::filesystem::path> sdlPrefPath() {
    // Set but empty is ignored by the rules too (and SDL would read before its first byte).
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] != '/') return std::nullopt;
    char* path = SDL_GetPrefPath("", "tinybakery");
    if (!path) return std::nullopt;
    std::filesystem::path dir(path);
    SDL_free(path);
    return dir.parent_path();  // SDL ends it with '/'
}

}  // namespace

std::optional<std::filesystem::path> findUserDataFolder(
    const std::optional<std::filesystem::path>& chosen) {
    if (chosen && !chosen->empty()) return chosen;
    return chooseUserDataDir(chosen, sdlPrefPath(), environment("XDG_DATA_HOME"),
                             environment("HOME"));
}

}  // namespace rt
