// The busiest station frame we plan for: engine update (300 tweens, 60 colliders with
// trigger contacts, 5 looping particle effects) and the draw-list build. The
// steady-frame allocation test runs the same scene and checks it allocates nothing.
#include <benchmark/benchmark.h>

#include "support/busy_scene.h"

namespace {

void BM_BusyStationFrame(benchmark::State& state) {
    rt::Engine engine;
    busy::BusyScene scene;
    busy::build(engine, scene);
    for (int n = 0; n < 120; ++n) busy::frame(engine, scene);
    for (auto _ : state) busy::frame(engine, scene);
    state.counters["quads"] = static_cast<double>(scene.list.world.size());
}
BENCHMARK(BM_BusyStationFrame);

}  // namespace

BENCHMARK_MAIN();
