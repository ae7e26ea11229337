#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/service.h"

namespace rt {

class Log;

// The persistent key → int store ("stored settings"). Values live in memory
// and, unless the store is memory-only, in a small JSON object file
// ({"key": int, ...}) that is rewritten atomically on every change, so a crash
// at any moment leaves the previous or the new file.
//
// A file that cannot be read or does not hold such an object is moved aside
// (`<file>.corrupt-<n>`) with a warning and the store starts empty; an object with
// some values that are not ints is kept aside too, but its int values are kept
// and written back. So is a file that is not JSON as a whole: its lines that each
// hold one key with an int, as the store writes them, are kept. The damaged file
// keeps its name until the salvaged one has replaced it, so a write that fails
// leaves the old file, and a write that succeeds the new one. A failed write is logged as an error
// naming the file (once while writes keep failing); the value is kept in memory and the next write
// tries again.
class Settings : public Service {
  public:
    // Called after every setInt, with the key and value written (the
    // automation trace records them).
    using WriteObserver = std::function<void(std::string_view key, int value)>;

    // Memory-only store: nothing is read or written.
    explicit Settings(Log& log);
    // Store backed by `file`, loaded now. The file's directory must exist.
    Settings(Log& log, std::filesystem::path file);

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool hasKey(std::string_view key) const;
    // The stored value, 0 when the key is absent.
    int getInt(std::string_view key) const;
    // Stores the value and saves the file (skipped when the value is already
    // stored and on disk). The observer sees every call.
    void setInt(std::string_view key, int value);

    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

    // The backing file; empty for a memory-only store.
    const std::optional<std::filesystem::path>& file() const { return file_; }
    const std::map<std::string, int, std::less<>>& values() const { return values_; }

  private:
    void load();
    // A file with nothing worth keeping: renamed aside.
    void moveCorruptFileAside(std::string_view reason);
    // A file with `kept` sound keys: a second name aside, the file left where it is until
    // the salvaged one replaces it.
    void copyCorruptFileAside(std::string_view reason, size_t kept);
    bool save();

    Log& log_;
    std::optional<std::filesystem::path> file_;
    std::map<std::string, int, std::less<>> values_;
    WriteObserver observer_;
    bool fileMatchesMemory_ = true;
    bool writeFailing_ = false;  // the last write failed and was reported
};

// Name of the settings file in the user data directory.
inline constexpr std::string_view kSettingsFileName = "settings.json";

}  // namespace rt
