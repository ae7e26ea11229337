// Content packed into one block of memory, as a phone's APK holds its assets: the files below
// a few folders of a content root, each served to the reader as SDL_RWops over its own bytes
// in the block. Nothing is read from the file system after packing.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/backends/rwops/rw_content.h"

namespace rt::test {

struct PackedArchive {
    std::string block;
    std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> entries;
    int opens = 0;
};

inline void packFolders(PackedArchive& archive, const std::filesystem::path& root,
                        std::initializer_list<std::string_view> folders) {
    for (const std::string_view folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            const std::string name = std::filesystem::relative(entry.path(), root).generic_string();
            archive.entries[name] = {archive.block.size(), bytes.str().size()};
            archive.block += bytes.str();
        }
    }
}

inline std::shared_ptr<PackedArchive> packFolders(const std::filesystem::path& root,
                                                  std::initializer_list<std::string_view> folders) {
    auto archive = std::make_shared<PackedArchive>();
    packFolders(*archive, root, folders);
    return archive;
}

// The one reader over the archive's entries.
inline std::shared_ptr<RwContent> archiveReader(std::shared_ptr<PackedArchive> archive) {
    return std::make_shared<RwContent>(
        "archive", [archive](const std::string& name, ContentError& error) -> SDL_RWops* {
            ++archive->opens;
            const auto it = archive->entries.find(name);
            if (it == archive->entries.end()) {
                error = {ContentError::Kind::Missing, "archive:" + name + ": missing"};
                return nullptr;
            }
            const auto [offset, size] = it->second;
            return SDL_RWFromConstMem(archive->block.data() + offset, static_cast<int>(size));
        });
}

}  // namespace rt::test
