#pragma once

#include <filesystem>

#include "platform/core/content.h"

namespace rt {

// The page's content in Emscripten's in-memory file system: what came with the page and what
// the packs unpacked since. It holds only the files the page wrote there, so there is nothing
// but plain files to find; names are checked by ContentReader as everywhere.
class MemfsContent final : public ContentReader {
  public:
    explicit MemfsContent(std::filesystem::path root) : root_(std::move(root)) {}

    std::vector<std::string> list(std::string_view, std::string_view) const override { return {}; }
    std::string where(std::string_view name) const override { return (root_ / name).string(); }

  protected:
    std::optional<std::string> fetch(const std::string& name, std::size_t limit, Amount amount,
                                     ContentError& error) const override;

  private:
    std::filesystem::path root_;
};

}  // namespace rt
