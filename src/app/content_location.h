#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace game {

// Scenes, prefabs and animation clips come from the source folder; images and
// sounds from the cooked folder. An installed game has both in one folder.
struct AssetDirs {
    std::filesystem::path source;
    std::filesystem::path cooked;
    friend bool operator==(const AssetDirs&, const AssetDirs&) = default;
};

// The note a build tree leaves beside its programs, naming the repository's assets and the
// build's cooked folder; an installed game has none.
inline constexpr std::string_view kContentNoteName = "content-folders.txt";
// Where an installed game keeps its content, from the folder of its program.
inline constexpr std::string_view kInstalledContent = "../share/tinybakery";

// Finds the game's content for a program in `programDir`; the first that applies wins:
// 1. --assets DIR: scenes from DIR, and images and sounds too when DIR holds cooked sprites
//    (sprites/manifest.json); else images and sounds from where 2 or 3 find them.
// 2. A build tree: the note beside the program (lines "source=DIR" and "cooked=DIR").
// 3. An installed game: <programDir>/../share/tinybakery for both.
// Nothing is compiled in, so an installed game works from any prefix. When nothing is
// there, the installed folder is returned, and the missing scene table names it.
AssetDirs locateContent(const std::optional<std::filesystem::path>& assets,
                        const std::filesystem::path& programDir);

// Reads a build tree's note; nothing when the file is missing or lacks either line.
std::optional<AssetDirs> readContentNote(const std::filesystem::path& file);

}  // namespace game
