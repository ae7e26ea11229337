// The headless game has no SDL: it reads its content as plain files.
#include "app/game_setup.h"
#include "platform/backends/files/file_content.h"

namespace game {

std::shared_ptr<const rt::ContentReader> contentStore(const std::filesystem::path& root) {
    return std::make_shared<rt::FileContent>(root);
}

std::filesystem::path programFolder() {
    return rt::runningProgramFolder();
}

}  // namespace game
