/*
 * Reads and lists scene files from a folder on disk or a map in memory, with the same names and
 * order for both. A name that list() returns can be passed to read() of the same object, as both
 * are relative to one root.
 */
#include "platform/scene/scene_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace rt {

std::optional<std::string> DiskSceneFiles::read(const std::string& name) const {
    // Binary mode keeps line endings exactly as stored.
    std::ifstream in(root_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> DiskSceneFiles::list(const std::string& folder) const {
    std::vector<std::string> found;
    std::error_code ec;
    const auto dir = root_ / folder;
    if (!std::filesystem::is_directory(dir, ec)) return found;
    // A step that fails ends the walk, and the names found so far are kept.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".jsonc")
            found.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
    }
    // Directory iteration has no defined order.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::string> MemorySceneFiles::read(const std::string& name) const {
    const auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemorySceneFiles::list(const std::string& folder) const {
    std::vector<std::string> found;
    // The closing slash keeps "scenes" from matching "scenes_old/a.jsonc".
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    for (const auto& [name, text] : files_)
        if (name.starts_with(prefix) && name.ends_with(".jsonc")) found.push_back(name);
    return found;  // std::map keeps them sorted
}

}  // namespace rt
