// Draw-list build and a whole frame for a busy station: 500 sprites in 10
// images, some of them children, a mask, a canvas with a dozen images, and a
// finger holding an item. Allocations per iteration are reported too (a steady
// frame should show none).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/image_catalog.h"
#include "platform/render/render_model.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "support/counting_allocator.h"

// Kept out of line: inlined into the same function as a new, GCC takes the
// free() for a mismatched deallocation.
namespace rt {
namespace {

class Busy {
  public:
    explicit Busy(int sprites) {
        engine.log().setEcho(false);
        engine.module<Screen>().resize(1280, 720);
        ImageCatalog& catalog = engine.module<ImageCatalog>();
        for (int i = 0; i < 10; ++i) {
            images.push_back("station/image_" + std::to_string(i));
            catalog.set(images.back(), {static_cast<float>(100 + 10 * i), 90});
        }
        Scene& scene = engine.createEmptyScene(0, "busy");
        camera = &engine.createObject("Main Camera", scene).addComponent<Camera>();
        camera->setAspect(1.7708334f);
        engine.createObject("Mask", scene).addComponent<SpriteMask>().image = images[0];

        // Groups of five: a parent with four children, as a tray with its items.
        GameObject* parent = nullptr;
        for (int i = 0; i < sprites; ++i) {
            GameObject& o = engine.createObject("Sprite", scene, i % 5 ? parent : nullptr);
            if (i % 5 == 0) parent = &o;
            o.transform().setLocalPosition(
                {static_cast<float>(i % 17) - 8, static_cast<float>(i % 9) - 4, 0});
            o.transform().setLocalEulerAngles({0, 0, static_cast<float>(i % 30)});
            Sprite& s = o.addComponent<Sprite>();
            s.image = images[i / 50 % 10];
            s.sortingOrder = i % 7;
            s.maskInteraction = i % 3 ? MaskInteraction::None : MaskInteraction::VisibleInsideMask;
            if (i % 5 == 1) o.addComponent<BoxCollider2D>();
        }
        GameObject& canvas = engine.createObject("Canvas", scene);
        canvas.addComponent<Canvas>();
        for (int i = 0; i < 12; ++i) {
            GameObject& o = engine.createObject("Image", scene, &canvas);
            o.transform().setLocalPosition({-600 + 100.0f * static_cast<float>(i), 300, 0});
            UIImage& image = o.addComponent<UIImage>();
            image.image = images[i % 10];
            image.fillAmount = 0.75f;
        }
    }

    Engine engine;
    Camera* camera = nullptr;
    std::vector<std::string> images;
};

void reportAllocations(benchmark::State& state, const counting::Scope& allocations) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocations.count()) /
                                                       static_cast<double>(state.iterations()));
}

void BM_BuildDrawList(benchmark::State& state) {
    Busy busy(static_cast<int>(state.range(0)));
    RenderModel& model = busy.engine.module<RenderModel>();
    DrawList list;
    for (int i = 0; i < 3; ++i) model.build(list);
    const counting::Scope allocations;
    for (auto _ : state) {
        model.build(list);
        benchmark::DoNotOptimize(list.world.data());
    }
    reportAllocations(state, allocations);
    state.counters["quads"] =
        static_cast<double>(list.masks.size() + list.world.size() + list.overlay.size());
}
BENCHMARK(BM_BuildDrawList)->Arg(500);

// Engine frame (input routing of a held finger included) plus the draw list.
void BM_FrameAndDrawList(benchmark::State& state) {
    Busy busy(static_cast<int>(state.range(0)));
    RenderModel& model = busy.engine.module<RenderModel>();
    Input& input = busy.engine.module<Input>();
    DrawList list;
    input.pointerDown(0, busy.camera->worldToScreen({-7, -3, 0}));
    for (int i = 0; i < 3; ++i) {
        busy.engine.frame(1.0f / 60);
        model.build(list);
    }
    const counting::Scope allocations;
    float x = 0;
    for (auto _ : state) {
        input.pointerMove(0, {x, 300});
        x = x > 1000 ? 0 : x + 1;
        busy.engine.frame(1.0f / 60);
        model.build(list);
        benchmark::DoNotOptimize(list.world.data());
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_FrameAndDrawList)->Arg(500);

// A press picks among every collider of the scene: the cost of one tap.
void BM_TapRouting(benchmark::State& state) {
    Busy busy(static_cast<int>(state.range(0)));
    Input& input = busy.engine.module<Input>();
    const Vec2 at = busy.camera->worldToScreen({-7, -3, 0});
    for (auto _ : state) {
        input.pointerDown(0, at);
        input.pointerUp(0, at);
        input.processInput();
    }
}
BENCHMARK(BM_TapRouting)->Arg(500);

}  // namespace
}  // namespace rt

BENCHMARK_MAIN();
