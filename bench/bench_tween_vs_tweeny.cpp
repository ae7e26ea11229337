// Our tweens against tweeny (Debian's libtweeny-dev), in the same run: 300 tweens of one
// float (a sprite's alpha) and 300 of three (a local position), all eased out-quad and long
// enough not to end, advanced by one 60 Hz step per iteration. Ours write into the target
// objects as the game's do; tweeny's step writes each value into a plain array. The ratio
// is ours over tweeny's CPU time per step: under 1 is faster.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <tweeny/tweeny.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kTweens = 300;
// Each run is kSteps steps of 1/60 s, well inside every tween's duration: a tween that
// had ended would cost nothing and flatter its side.
constexpr float kSeconds = 1000;
constexpr int kSteps = 20000;

struct Scene {
    rt::Engine engine;
    std::vector<rt::Sprite*> sprites;
    Scene(bool floats) {
        engine.log().setEcho(false);
        rt::Scene& scene = engine.createEmptyScene(0, "tweens");
        for (int i = 0; i < kTweens; ++i) {
            rt::GameObject& o = engine.createObject("T", scene);
            rt::Sprite& s = o.addComponent<rt::Sprite>();
            if (floats)
                rt::tween::fadeSprite(s, 0, kSeconds);
            else
                rt::tween::moveLocalTo(o, {5, 3, 0}, kSeconds);
        }
        // Their first update takes the start values.
        engine.module<rt::Tweens>().advanceTweens(rt::Time::kFixedStep);
    }
};

void ours(benchmark::State& state, bool floats) {
    Scene s(floats);
    auto& tweens = s.engine.module<rt::Tweens>();
    for (auto _ : state) tweens.advanceTweens(rt::Time::kFixedStep);
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["running"] = static_cast<double>(tweens.activeCount());  // all of them
}

void BM_OursFloat(benchmark::State& state) {
    ours(state, true);
}
BENCHMARK(BM_OursFloat)->Iterations(kSteps);

void BM_OursVec3(benchmark::State& state) {
    ours(state, false);
}
BENCHMARK(BM_OursVec3)->Iterations(kSteps);

void BM_TweenyFloat(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(1.0f)
                             .to(0.0f)
                             .during(static_cast<int>(kSeconds * 1000))
                             .via(tweeny::easing::quadraticOut));
    const int stepMs = 16;
    for (auto _ : state)
        for (int i = 0; i < kTweens; ++i) values[i] = tweens[i].step(stepMs);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenyFloat)->Iterations(kSteps);

void BM_TweenyVec3(benchmark::State& state) {
    std::vector<tweeny::tween<float, float, float>> tweens;
    std::vector<std::array<float, 3>> values(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                             .to(5.0f, 3.0f, 0.0f)
                             .during(static_cast<int>(kSeconds * 1000))
                             .via(tweeny::easing::quadraticOut));
    const int stepMs = 16;
    for (auto _ : state)
        for (int i = 0; i < kTweens; ++i) {
            const auto v = tweens[i].step(stepMs);
            values[i] = {v[0], v[1], v[2]};
        }
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenyVec3)->Iterations(kSteps);

}  // namespace

BENCHMARK_MAIN();
