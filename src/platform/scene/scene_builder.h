#pragma once

#include <cstddef>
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

// Builds one scene file ("scenes/mixing.jsonc") into a scene that is not live:
// objects, components, transforms and bound fields, no callbacks. Throws
// SceneError listing every problem; nothing it created survives the throw.
std::unique_ptr<Scene> buildSceneFile(Engine& engine, const ContentReader& files,
                                      const std::string& file, int buildIndex);
// The same for a prefab on its own: a scene whose one root is the prefab.
std::unique_ptr<Scene> buildPrefabScene(Engine& engine, const ContentReader& files,
                                        const std::string& prefab, int buildIndex);

}  // namespace rt
