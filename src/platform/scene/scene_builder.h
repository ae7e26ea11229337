#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/json.h"

namespace rt {

class Engine;
class Scene;

inline constexpr const char* kSceneTableFile = "scenes/scenes.jsonc";
inline constexpr const char* kScenesFolder = "scenes/";
inline constexpr const char* kPrefabsFolder = "scenes/prefabs";

// Objects and lists nest no deeper than this in a scene file (real scenes need a dozen).
inline constexpr size_t kMaxSceneJsonDepth = 64;

// Parses scene JSON with comments. Malformed text (with line and column), numbers beyond
// a double's range, nesting deeper than kMaxSceneJsonDepth, and duplicate keys, which would
// silently drop a value, are added to `problems` as "<file>: ..."; nothing is returned only
// when the text cannot be parsed.
std::optional<Json> parseSceneJson(const std::string& file, const std::string& text,
                                   std::vector<std::string>& problems);

// The file of a prefab name ("settings_panel" → "scenes/prefabs/settings_panel.jsonc").
std::string prefabFile(const std::string& prefab);

// Builds one scene file ("scenes/mixing.jsonc") into a scene that is not live:
// objects, components, transforms and bound fields, no callbacks. Throws
// SceneError listing every problem; nothing it created survives the throw.
std::unique_ptr<Scene> buildSceneFile(Engine& engine, const ContentReader& files,
                                      const std::string& file, int buildIndex);
// The same for a prefab on its own: a scene whose one root is the prefab.
std::unique_ptr<Scene> buildPrefabScene(Engine& engine, const ContentReader& files,
                                        const std::string& prefab, int buildIndex);

}  // namespace rt
