#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt {

// Where scene data comes from. Names are relative to the assets folder and use
// '/' ("scenes/mixing.jsonc"), so messages read the same on every machine.
class SceneFiles {
  public:
    virtual ~SceneFiles() = default;
    // The file's text, or nothing when there is no such file.
    virtual std::optional<std::string> read(const std::string& name) const = 0;
    // Every ".jsonc" file below `folder` (recursively), sorted.
    virtual std::vector<std::string> list(const std::string& folder) const = 0;
};

// The assets folder on disk.
class DiskSceneFiles final : public SceneFiles {
  public:
    explicit DiskSceneFiles(std::filesystem::path assetsDir) : root_(std::move(assetsDir)) {}
    std::optional<std::string> read(const std::string& name) const override;
    std::vector<std::string> list(const std::string& folder) const override;
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// Files held in memory: tests, generated scenes.
class MemorySceneFiles final : public SceneFiles {
  public:
    MemorySceneFiles() = default;
    explicit MemorySceneFiles(std::map<std::string, std::string> files)
        : files_(std::move(files)) {}
    void set(const std::string& name, std::string text) { files_[name] = std::move(text); }
    std::optional<std::string> read(const std::string& name) const override;
    std::vector<std::string> list(const std::string& folder) const override;

  private:
    std::map<std::string, std::string> files_;
};

}  // namespace rt
