#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/scene_loader.h"
#include "platform/scene/scene_builder.h"

namespace rt {

// Build indices are small; anything larger is a typo.
inline constexpr int kMaxBuildIndex = 999;

// Builds scenes from the .jsonc files of the assets folder: the build index
// table scenes/scenes.jsonc, one file per scene, and prefabs under
// scenes/prefabs/ (the format is described in docs/scenes.md).
class SceneFileLoader final : public SceneLoader {
  public:
    explicit SceneFileLoader(std::shared_ptr<const ContentReader> files);

    std::unique_ptr<Scene> build(Engine& engine, int buildIndex) override;
    int sceneCount() const override { return static_cast<int>(table_.size()); }

    // The file of a build index ("scenes/mixing.jsonc"), or empty when it has none.
    std::string sceneFile(int buildIndex) const;
    bool hasTable() const { return hasTable_; }
    // What is wrong with the table itself ("scenes/scenes.jsonc: malformed JSON at line 6,
    // column 26: ..."); empty when it reads well.
    const std::vector<std::string>& tableProblems() const { return tableProblems_; }
    // A build index written as null in the table: kept for a scene still to be made.
    bool isReserved(int buildIndex) const;
    // Builds a scene file or a prefab directly, outside the table (tools, tests).
    std::unique_ptr<Scene> buildFile(Engine& engine, const std::string& file, int buildIndex) const;
    std::unique_ptr<Scene> buildPrefab(Engine& engine, const std::string& prefab,
                                       int buildIndex = -1) const;
    // Names of every prefab ("settings_panel", "bursts/hit1"), sorted.
    std::vector<std::string> prefabNames() const;

    // Every problem of the table and of every scene it names; empty when all build.
    std::vector<std::string> validateScenes() const;
    // Every problem of every prefab on its own, used or not.
    std::vector<std::string> validatePrefabs() const;
    std::vector<std::string> validateAll() const;

  private:
    void readTable();

    std::shared_ptr<const ContentReader> files_;
    std::vector<std::string> table_;  // build index → file; empty where none
    std::vector<bool> reserved_;      // build indices written as null
    std::vector<std::string> tableProblems_;
    bool hasTable_ = false;
    // The game's own builds keep what they parse: scenes are visited again.
    ParsedSceneFiles parsed_;
};

// Every scene of the table and every prefab of `content`: what the linter checks.
std::vector<std::string> validateAll(std::shared_ptr<const ContentReader> content);

}  // namespace rt
