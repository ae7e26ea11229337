#include "platform/backends/sdl/program_dir.h"

#include <SDL.h>

#include <string>

namespace rt {

std::filesystem::path programDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir(base);
    SDL_free(base);
    // SDL ends the folder with a separator; a path without it compares and joins plainly.
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace rt
