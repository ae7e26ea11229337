/*
 * Gives an engine a scene loader over the source folder, loads the sprite manifest from the cooked
 * folder at once, and points the clip store at the source's animations subfolder.
 */
#include "platform/scene/content_folders.h"

#include "platform/core/engine.h"
#include "platform/effects/effects.h"
#include "platform/render/image_catalog.h"
#include "platform/scene/scene_file_loader.h"

namespace rt {

void useContentFolders(Engine& engine, const std::filesystem::path& source,
                       const std::filesystem::path& cooked) {
    engine.setSceneLoader(std::make_unique<SceneFileLoader>(source));
    engine.module<ImageCatalog>().loadManifest(cooked / "sprites" / "manifest.json");
    engine.module<Effects>().clips().setDirectory((source / "animations").string());
}

}  // namespace rt
