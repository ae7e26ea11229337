#pragma once

// The game's content as plain files below a folder, read with the system's own calls: what a
// desktop program reads when it has no SDL (the headless game). The window's game reads the
// same files through SDL_RWops (rwops/rw_content.h), with the same rules, shared from here.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/content.h"

namespace rt {

class FileContent final : public ContentReader {
  public:
    explicit FileContent(std::filesystem::path root) : root_(std::move(root)) {}

    std::vector<std::string> list(std::string_view folder,
                                  std::string_view extension) const override;
    std::string where(std::string_view name) const override { return (root_ / name).string(); }

  protected:
    std::optional<std::string> fetch(const std::string& name, std::size_t limit, Amount amount,
                                     ContentError& error) const override;

  private:
    std::filesystem::path root_;
};

// Opens `file` for reading only when it is a regular file: a FIFO would block the game at
// its open, a directory reads as nothing. The descriptor, or -1 with the reason in `error`.
int openRegularFileDescriptor(const std::filesystem::path& file, ContentError& error);
// Every file below `root`/`folder` ending in `extension`, as names relative to `root`, sorted.
std::vector<std::string> listContentFiles(const std::filesystem::path& root,
                                          std::string_view folder, std::string_view extension);
// The folder of the running program (/proc/self/exe), empty when the system cannot tell.
std::filesystem::path runningProgramFolder();

}  // namespace rt
