// One headless frame of a scene with 1,000 objects, 200 of them with a
// component that does work in update().
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace {

class Spinner : public rt::Component {
  public:
    // Turns by 90 degrees per second of deltaTime, so a step of 1/60 s adds 1.5 degrees. The angle
    // is read back from the transform each frame, not kept here.
    void update() override {
        rt::Vec3 e = transform().localEulerAngles();
        e.z += 90.0f * engine().time().deltaTime;
        transform().setLocalEulerAngles(e);
    }
};
RT_REGISTER(Spinner);

void buildScene(rt::Engine& engine) {
    rt::Scene& scene = engine.createEmptyScene(0, "bench");
    int withUpdate = 0;
    for (int group = 0; group < 100; ++group) {
        rt::GameObject& root = engine.createObject("Group" + std::to_string(group), scene);
        for (int i = 0; i < 9; ++i) {
            rt::GameObject& child = engine.createObject("Item" + std::to_string(i), scene, &root);
            // i runs from 0 to 8, so i % 9 < 2 picks the first two items of a group. Two in each
            // of 100 groups makes 200, so the cap is reached just as the last group fills.
            if (i % 9 < 2 && withUpdate < 200) {
                child.addComponent<Spinner>();
                ++withUpdate;
            }
        }
    }
}

void BM_HeadlessFrame_1000Objects_200Updating(benchmark::State& state) {
    rt::Engine engine;
    buildScene(engine);
    engine.frame(1.0f / 60);  // starts
    for (auto _ : state) engine.frame(1.0f / 60);
    state.counters["objects"] = static_cast<double>(engine.objects().liveCount());
}
BENCHMARK(BM_HeadlessFrame_1000Objects_200Updating);

}  // namespace

BENCHMARK_MAIN();
