#pragma once

// The game's content (scene files, prefabs, animation clips, the sprite manifest, images and
// sounds) is read through one reader. It decides what may be read: a name stays inside its
// content folder, only regular files are read, and nothing larger than the caller allows.
// Hosts give it the bytes (files on the desktop, the APK's assets on a phone, memory in tests).
//
// Plan of read(): check the name; ask the store for at most `limit` bytes; a store that holds
// more says so instead of reading it.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Nothing of the game's content comes near this; a larger file is damaged or not ours.
inline constexpr std::size_t kMaxContentBytes = std::size_t{64} << 20;

struct ContentError {
    enum class Kind {
        Missing,     // no such file
        Refused,     // a name outside the folder, a directory, a FIFO, a file too large
        Unreadable,  // there, but the system would not give its bytes
    };
    Kind kind = Kind::Missing;
    std::string message;  // names the file
};

// Why `name` may not be read, or nothing when it is a plain name inside the content folder:
// relative, parts joined by '/', no empty, "." or ".." part, no backslash, no control byte.
std::optional<std::string> contentNameProblem(std::string_view name);

class ContentReader {
  public:
    virtual ~ContentReader() = default;

    // The whole of `name` ("scenes/mixing.jsonc"), or nothing with the reason in `error`.
    std::optional<std::string> read(std::string_view name, ContentError& error,
                                    std::size_t limit = kMaxContentBytes) const;
    // The first `bytes` of `name` (fewer when the file is shorter): headers.
    std::optional<std::string> readHead(std::string_view name, std::size_t bytes,
                                        ContentError& error) const;
    bool exists(std::string_view name) const;

    // Every file below `folder` ending in `extension`, as content names, sorted. A store
    // that cannot list (a phone's assets) gives nothing: only tools and checks list.
    virtual std::vector<std::string> list(std::string_view folder,
                                          std::string_view extension) const = 0;
    // How messages name a file of this store ("/usr/share/tinybakery/scenes/menu.jsonc").
    virtual std::string where(std::string_view name) const = 0;

  protected:
    enum class Amount { Whole, Head };
    // Bytes of a name that passed the check: with Whole, the file when it holds at most
    // `limit` bytes, else a Refused error; with Head, its first `limit` bytes.
    virtual std::optional<std::string> fetch(const std::string& name, std::size_t limit,
                                             Amount amount, ContentError& error) const = 0;

    // The error for a file larger than `limit`.
    ContentError tooLarge(std::string_view name, std::size_t limit) const;
};

// Content held in memory: tests, generated scenes.
class MemoryContent final : public ContentReader {
  public:
    MemoryContent() = default;
    explicit MemoryContent(const std::map<std::string, std::string>& files)
        : files_(files.begin(), files.end()) {}
    void set(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }

    std::vector<std::string> list(std::string_view folder,
                                  std::string_view extension) const override;
    std::string where(std::string_view name) const override { return std::string(name); }

  protected:
    std::optional<std::string> fetch(const std::string& name, std::size_t limit, Amount amount,
                                     ContentError& error) const override;

  private:
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace rt
