// Content lookup: an explicit folder first, then the build tree's note beside the program,
// then the installed layout relative to the program. Each step only reads the file system.
#include "app/content_location.h"

#include <fstream>
#include <string>

namespace game {

namespace fs = std::filesystem;

std::optional<AssetDirs> readContentNote(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    AssetDirs dirs;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq + 1 == line.size()) continue;
        const std::string key = line.substr(0, eq);
        if (key == "source") dirs.source = line.substr(eq + 1);
        if (key == "cooked") dirs.cooked = line.substr(eq + 1);
    }
    if (dirs.source.empty() || dirs.cooked.empty()) return std::nullopt;
    return dirs;
}

AssetDirs locateContent(const std::optional<fs::path>& assets, const fs::path& programDir) {
    AssetDirs found;
    if (auto note = readContentNote(programDir / kContentNoteName)) {
        found = *note;
    } else {
        const fs::path installed = (programDir / kInstalledContent).lexically_normal();
        found = {installed, installed};
    }
    if (assets) {
        found.source = *assets;
        if (fs::exists(*assets / "sprites" / "manifest.json")) found.cooked = *assets;
    }
    return found;
}

}  // namespace game
