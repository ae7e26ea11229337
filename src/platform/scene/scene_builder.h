#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/json.h"
#include "platform/scene/scene_json.h"

namespace rt {

class Engine;
class Scene;

inline constexpr const char* kSceneTableFile = "scenes/scenes.jsonc";
inline constexpr const char* kScenesFolder = "scenes/";
inline constexpr const char* kPrefabsFolder = "scenes/prefabs";

// The file of a prefab name ("settings_panel" → "scenes/prefabs/settings_panel.jsonc").
std::string prefabFile(const std::string& prefab);

// Scene and prefab files as parsed, kept between builds: a scene visited again (the loading
// scene between every two stations) and a prefab placed by several scenes are parsed once.
// Only files that were read are kept, so one that comes later (a web pack) is read then.
class ParsedSceneFiles {
  public:
    struct Parsed {
        std::optional<Json> json;           // empty when malformed
        std::vector<std::string> problems;  // the parser's, said again at every build
    };
    // The file parsed, or null when it could not be read (`why` says how).
    const Parsed* get(const ContentReader& files, const std::string& file, ContentError& why);

  private:
    std::map<std::string, Parsed, std::less<>> parsed_;
};

// Builds one scene file ("scenes/mixing.jsonc") into a scene that is not live:
// objects, components, transforms and bound fields, no callbacks. Throws
// SceneError listing every problem; nothing it created survives the throw. With `kept`,
// the files it reads are taken from and kept in it.
std::unique_ptr<Scene> buildSceneFile(Engine& engine, const ContentReader& files,
                                      const std::string& file, int buildIndex,
                                      ParsedSceneFiles* kept = nullptr);
// The same for a prefab on its own: a scene whose one root is the prefab.
std::unique_ptr<Scene> buildPrefabScene(Engine& engine, const ContentReader& files,
                                        const std::string& prefab, int buildIndex);

}  // namespace rt
