// The window's game (and a phone's) reads its content through SDL_RWops.
#include "app/game_setup.h"
#include "platform/backends/rwops/rw_content.h"
#include "platform/backends/sdl/program_dir.h"

namespace game {

std::shared_ptr<const rt::ContentReader> contentStore(const std::filesystem::path& root) {
    return std::make_shared<rt::RwContent>(root);
}

std::filesystem::path programFolder() {
    return rt::programDirectory();
}

}  // namespace game
