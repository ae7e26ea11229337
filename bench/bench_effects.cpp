// One frame of a busy station's effects: 5 particle effects running and 10
// animators, advanced and turned into quads. Counts heap allocations to prove
// a steady frame makes none.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/effects/animation_clip.h"
#include "platform/effects/animator.h"
#include "platform/effects/effects.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "support/counting_allocator.h"

namespace {

// A bowl that bobs and a lid that turns and pulses, as a station's idle hints do.
constexpr const char* kIdleClip = R"({
    "wrap": "loop",
    "tracks": [
        { "property": "position", "ease": "inOutSine",
          "keys": [ { "time": 0, "value": [0, 0] }, { "time": 0.75, "value": [0, 0.15] },
                    { "time": 1.5, "value": [0, 0] } ] },
        { "target": "Lid", "property": "rotation", "ease": "inOutQuad",
          "keys": [ { "time": 0, "value": -6 }, { "time": 0.75, "value": 6 }, { "time": 1.5, "value": -6 } ] },
        { "target": "Lid", "property": "scale", "ease": "outBack",
          "keys": [ { "time": 0, "value": 1 }, { "time": 0.4, "value": 1.1 }, { "time": 1.5, "value": 1 } ] },
        { "property": "alpha",
          "keys": [ { "time": 0, "value": 1 }, { "time": 0.75, "value": 0.8 }, { "time": 1.5, "value": 1 } ] }
    ]
})";

struct BusyStation {
    rt::Engine engine;
    rt::DrawList list;

    BusyStation() {
        engine.log().setEcho(false);
        engine.module<rt::Effects>().clips().add(
            rt::parseAnimationClip(kIdleClip, "idle", "idle.jsonc"));
        rt::Scene& scene = engine.createEmptyScene(0, "bench");
        engine.createObject("Main Camera", scene).addComponent<rt::Camera>();
        for (int i = 0; i < 5; ++i) {
            auto& object = engine.createObject("hit" + std::to_string(i + 1), scene);
            object.setActive(false);
            auto& fx = object.addComponent<rt::ParticleEffect>();
            fx.looping = true;
            fx.burstCount = 20;
            fx.rate = 40;
            fx.lifetime = 1;
            fx.lifetimeVariation = 0.3f;
            fx.speedVariation = 0.5f;
            fx.spread = 120;
            fx.gravity = 3;
            fx.spin = 180;
            fx.maxParticles = 96;
            fx.seed = i + 1;
            fx.image = "fx/star";
            fx.worldSpace = i % 2 == 1;
            object.setActive(true);
        }
        for (int i = 0; i < 10; ++i) {
            auto& object = engine.createObject("Button" + std::to_string(i), scene);
            engine.createObject("Lid", scene, &object);
            object.setActive(false);
            auto& animator = object.addComponent<rt::Animator>();
            animator.clip = "idle";
            animator.speed = 1 + 0.05f * static_cast<float>(i);
            object.setActive(true);
        }
        // Into the steady state: pools full of living particles, every list at size.
        for (int i = 0; i < 240; ++i) frame();
    }

    void frame() {
        engine.frame(1.0f / 60);
        engine.module<rt::RenderModel>().build(list);
    }
};

void reportAllocations(benchmark::State& state, const counting::Scope& allocations) {
    const auto perFrame =
        static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = perFrame;
    if (perFrame > 0) state.SkipWithError("a steady frame allocated on the heap");
}

// The whole engine frame (steps 1 to 10 with only effects in the scene) and
// the draw list built from it, a quad per particle.
void BM_EffectsFrame(benchmark::State& state) {
    BusyStation station;
    const counting::Scope allocations;
    for (auto _ : state) {
        station.frame();
        benchmark::DoNotOptimize(station.list.world.data());
    }
    reportAllocations(state, allocations);
    state.counters["quads"] = static_cast<double>(station.list.world.size());
}
BENCHMARK(BM_EffectsFrame);

// Step 8 alone: animators and particles advanced by one frame.
void BM_EffectsAdvance(benchmark::State& state) {
    BusyStation station;
    auto& effects = station.engine.module<rt::Effects>();
    const counting::Scope allocations;
    for (auto _ : state) {
        effects.advanceAnimation(1.0f / 60);
        benchmark::ClobberMemory();
    }
    reportAllocations(state, allocations);
    state.counters["running"] = static_cast<double>(effects.runningCount());
}
BENCHMARK(BM_EffectsAdvance);

}  // namespace

BENCHMARK_MAIN();
