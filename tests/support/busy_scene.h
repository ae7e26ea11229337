#pragma once

// The busiest station frame we plan for: 300 running tweens, 60 colliders with a few
// trigger contacts, 5 looping particle effects and 120 sprites, with the draw list built
// every frame. Shared by the frame benchmark and the steady-frame allocation test.

#include <string>

#include "platform/core/engine.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/image_catalog.h"
#include "platform/render/render_model.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"

namespace busy {

struct BusyScene {
    rt::RenderModel* model = nullptr;
    rt::DrawList list;
};

// Tweens long enough that none finishes while measured; each object carries two.
inline void startTweens(rt::Engine& engine, int count) {
    int started = 0;
    engine.forEachObject([&](rt::GameObject& o) {
        if (started >= count || o.name() != "Item") return;
        rt::tween::moveLocalTo(o, o.transform().localPosition() + rt::Vec3{1, 0.5f, 0}, 1000);
        rt::tween::scaleTo(o, 1.5f, 1000);
        started += 2;
    });
}

inline void build(rt::Engine& engine, BusyScene& out) {
    engine.log().setEcho(false);
    engine.module<rt::Screen>().resize(1280, 720);
    rt::ImageCatalog& catalog = engine.module<rt::ImageCatalog>();
    for (int i = 0; i < 10; ++i) catalog.set("busy/image_" + std::to_string(i), {120, 80});
    rt::Scene& scene = engine.createEmptyScene(3, "busy");
    engine.createObject("Main Camera", scene).addComponent<rt::Camera>().setAspect(1.7708334f);

    for (int i = 0; i < 150; ++i) {
        rt::GameObject& o = engine.createObject("Item", scene);
        o.transform().setLocalPosition(
            {static_cast<float>(i % 15) - 7, static_cast<float>(i / 15) * 0.8f - 4, 0});
        rt::Sprite& sprite = o.addComponent<rt::Sprite>();
        sprite.image = "busy/image_" + std::to_string(i % 10);
        sprite.sortingOrder = i % 5;
        if (i < 60) {
            auto& box = o.addComponent<rt::BoxCollider2D>();
            box.size = {0.5f, 0.5f};
            // Four triggers sitting on a neighbour: steady contacts every step.
            box.isTrigger = i < 4;
            if (i < 4) o.transform().setLocalPosition({static_cast<float>(i) * 2 - 3, 4.5f, 0});
            if (i >= 4 && i < 8)
                o.transform().setLocalPosition({static_cast<float>(i - 4) * 2 - 2.8f, 4.5f, 0});
        }
    }
    for (int i = 0; i < 5; ++i) {
        rt::GameObject& o = engine.createObject("Sparkles", scene);
        o.transform().setLocalPosition({static_cast<float>(i) * 3 - 6, 0, 0});
        auto& fx = o.addComponent<rt::ParticleEffect>();
        fx.looping = true;
        fx.rate = 40;
        fx.burstCount = 10;
        fx.lifetime = 1.2f;
        fx.maxParticles = 96;
        fx.sortingOrder = 6;
    }
    engine.frame(1.0f / 60);  // start everything
    startTweens(engine, 300);
    out.model = &engine.module<rt::RenderModel>();
}

inline void frame(rt::Engine& engine, BusyScene& scene) {
    engine.frame(1.0f / 60);
    scene.model->build(scene.list);
}

}  // namespace busy
