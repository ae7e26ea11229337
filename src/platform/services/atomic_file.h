#pragma once

#include <filesystem>
#include <string_view>

namespace rt {

// Replaces `file` with `contents` so that a crash or power loss at any moment
// leaves either the old file or the new one, never a mix: the bytes go to a
// temporary file beside it, which is flushed to disk, renamed over `file`, and
// the directory is flushed so the rename itself is durable.
// Throws std::system_error whose what() names the file and the failed step; the
// temporary file is removed on failure.
void writeFileAtomically(const std::filesystem::path& file, std::string_view contents);

// Removes temporary files that an interrupted writeFileAtomically(file) left
// beside `file` (a process killed between creating and renaming them).
// Best effort: errors are ignored.
void removeStaleTemporaryFiles(const std::filesystem::path& file);

}  // namespace rt
