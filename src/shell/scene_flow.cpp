/*
 * Routes a scene change through the loading scene by storing the target index first, and fixes the
 * main camera's aspect if there is one.
 */
#include "shell/scene_flow.h"

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "shell/loading_scene.h"

namespace game {

void openScene(rt::Engine& engine, int buildIndex) {
    LoadingScene::sceneInd = buildIndex;
    engine.loadScene(kLoadingScene);
}

void applyCameraRule(rt::Engine& engine) {
    if (rt::Camera* camera = rt::Camera::main(engine)) camera->setAspect(kGameAspect);
}

}  // namespace game
