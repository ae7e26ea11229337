#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/content.h"

struct SDL_RWops;

namespace rt {

// The game's content through SDL_RWops: files below a folder on the desktop, the APK's
// assets on a phone (SDL opens a relative name there from the package), and any other
// stream source a host or a test gives.
class RwContent final : public ContentReader {
  public:
    // Gives the stream of a name that passed the checks, or null with `error` set.
    using Opener = std::function<SDL_RWops*(const std::string& name, ContentError& error)>;

    // Files below `root`. An empty root on Android is the APK's own assets.
    explicit RwContent(std::filesystem::path root);
    // Streams from `open`; `label` names the store in messages.
    RwContent(std::string label, Opener open);

    // Lists the folder on disk; a phone's assets and other stores list nothing.
    std::vector<std::string> list(std::string_view folder,
                                  std::string_view extension) const override;
    std::string where(std::string_view name) const override;
    const std::filesystem::path& root() const { return root_; }

  protected:
    std::optional<std::string> fetch(const std::string& name, std::size_t limit, Amount amount,
                                     ContentError& error) const override;

  private:
    std::filesystem::path root_;
    std::string label_;
    Opener open_;
};

// Opens `file` for reading only when it is a regular file: a FIFO would block the game at
// its open, a directory reads as nothing. Null with the reason in `error` otherwise.
SDL_RWops* openRegularFile(const std::filesystem::path& file, ContentError& error);

}  // namespace rt
