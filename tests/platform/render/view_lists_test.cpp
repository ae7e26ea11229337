// The cameras and canvases the runtime keeps in lists of their own come out as a walk of
// every object would find them, whatever order they were made in.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/ui.h"

namespace rt {
namespace {

// The walk the lists stand in for.
std::vector<Canvas*> walkedCanvases(Engine& engine) {
    std::vector<Canvas*> out;
    engine.forEachObject([&](GameObject& object) {
        if (Canvas* canvas = object.getComponent<Canvas>())
            if (canvas->isActiveAndEnabled()) out.push_back(canvas);
    });
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

Camera* walkedMain(Engine& engine) {
    Camera* found = nullptr;
    engine.forEachObject([&](GameObject& object) {
        if (found || !object.activeInHierarchy()) return;
        for (const auto& c : object.components())
            if (auto* camera = c->as<Camera>(); camera && camera->isActiveAndEnabled()) {
                found = camera;
                return;
            }
    });
    return found;
}

TEST(ViewLists, CanvasesAndTheMainCameraComeInWalkOrder) {
    Engine engine;
    engine.log().setEcho(false);
    Scene& scene = engine.createEmptyScene(0, "lists");
    // Made back to front: the last made is moved first, a kept one comes before all.
    GameObject& late = engine.createObject("Late", scene);
    GameObject& early = engine.createObject("Early", scene);
    GameObject& inner = engine.createObject("Inner", scene, &early);
    GameObject& deep = engine.createObject("Deep", scene, &inner);
    GameObject& kept = engine.createObject("Kept", engine.keptScene());
    late.transform().setParent(&early.transform());  // now after Inner, under Early
    std::vector<Canvas*> canvases;
    for (GameObject* o : {&late, &deep, &inner, &kept, &early}) {
        canvases.push_back(&o->addComponent<Canvas>());
        o->addComponent<Camera>();
    }
    canvases[0]->sortingOrder = 1;
    canvases[1]->sortingOrder = 1;

    std::vector<Canvas*> listed;
    const auto check = [&](const char* when) {
        collectCanvases(engine, listed);
        EXPECT_EQ(listed, walkedCanvases(engine)) << when;
        EXPECT_EQ(Camera::main(engine), walkedMain(engine)) << when;
    };
    check("as made");
    EXPECT_EQ(Camera::main(engine)->gameObject().name(), "Kept");
    kept.setActive(false);
    check("the kept one off");
    EXPECT_EQ(Camera::main(engine)->gameObject().name(), "Early");
    early.getComponent<Camera>()->setEnabled(false);
    canvases[4]->setEnabled(false);
    check("the first of the scene disabled");
    engine.destroy(inner);
    check("a branch destroyed");
    kept.setActive(true);
    engine.createEmptyScene(1, "other");
    check("the scene replaced");
    EXPECT_EQ(listed.size(), 1u);
}

}  // namespace
}  // namespace rt
