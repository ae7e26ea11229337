/*
 * Hands the source content to the clip store and the scene loader, and reads the image manifest
 * and the atlas index from the cooked content at once.
 */
#include "platform/scene/content_folders.h"

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/effects/effects.h"
#include "platform/render/atlas_index.h"
#include "platform/render/image_catalog.h"
#include "platform/scene/scene_file_loader.h"

namespace rt {

void useContent(Engine& engine, std::shared_ptr<const ContentReader> source,
                const std::shared_ptr<const ContentReader>& cooked) {
    // Must come before the next line, which moves `source` away.
    engine.module<Effects>().clips().setContent(source);
    engine.setSceneLoader(std::make_unique<SceneFileLoader>(std::move(source)));
    engine.module<ImageCatalog>().loadManifest(*cooked);
    engine.module<AtlasIndex>().load(*cooked);
}

}  // namespace rt
