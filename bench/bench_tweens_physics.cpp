// A busy frame of tweens and trigger contacts: 300 running tweens and 60
// colliders, a few of them in contact. Reports the time per frame (or per
// part of it) and the heap allocations per frame, which must be 0.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "platform/core/engine.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/tweens.h"
#include "support/counting_allocator.h"

namespace {

class ContactCounter : public rt::Component {
  public:
    int contacts = 0;
    void onTriggerEnter(rt::Collider2D&) override { ++contacts; }
    void onTriggerStay(rt::Collider2D&) override { ++contacts; }
};

struct BusyScene {
    static constexpr int kTweens = 300;
    static constexpr int kColliders = 60;

    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "bench");
    int contactsPerStep = 0;

    BusyScene() {
        engine.log().setEcho(false);
        // Ten trigger zones in a row, fifty items on a grid away from them, and
        // four items parked inside zones.
        for (int i = 0; i < 10; ++i) {
            rt::GameObject& zone = engine.createObject("Zone", scene);
            zone.transform().setLocalPosition({static_cast<float>(i) * 3, 0, 0});
            auto& box = zone.addComponent<rt::BoxCollider2D>();
            box.size = {2, 2};
            box.isTrigger = true;
            zone.addComponent<ContactCounter>();
        }
        for (int i = 0; i < kColliders - 10; ++i) {
            rt::GameObject& item = engine.createObject("Item", scene);
            const bool parked = i < 4;
            const float x =
                parked ? static_cast<float>(i) * 3 + 0.3f : static_cast<float>(i % 10) * 2;
            const float y = parked ? 0.2f : 5 + static_cast<float>(i / 10) * 2;
            item.transform().setLocalPosition({x, y, 0});
            item.transform().setLocalEulerAngles({0, 0, static_cast<float>(i) * 7});
            if (i % 2 == 0)
                item.addComponent<rt::BoxCollider2D>();
            else
                item.addComponent<rt::CircleCollider2D>();
            item.addComponent<ContactCounter>();
        }
        // 300 tweens of every transform kind on 150 other objects, long enough
        // never to end during the run.
        constexpr float kForever = 1e7f;
        for (int i = 0; i < kTweens / 2; ++i) {
            rt::GameObject& o = engine.createObject("Tweened", scene);
            const float f = static_cast<float>(i);
            switch (i % 3) {
                case 0:
                    rt::tween::moveLocalTo(o, {f, -f, 0}, kForever);
                    rt::tween::rotateLocalTo(o, {0, 0, 90}, kForever);
                    break;
                case 1:
                    rt::tween::moveTo(o, {-f, f, 0}, kForever).ease(rt::Ease::InOutSine);
                    rt::tween::scaleTo(o, 2, kForever).ease(rt::Ease::OutBack);
                    break;
                default:
                    rt::tween::jumpLocal(o, {f, 0, 0}, 1, 3, kForever);
                    rt::tween::rotateTo(o, {0, 0, -45}, kForever).ease(rt::Ease::OutBounce);
                    break;
            }
        }
        // Let everything start and every buffer reach its working size.
        for (int i = 0; i < 10; ++i) engine.frame(rt::Time::kFixedStep);
        contactsPerStep = static_cast<int>(engine.module<rt::PhysicsWorld>().contactCount());
    }
};

void report(benchmark::State& state, long allocs, const BusyScene& s) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["contacts"] = s.contactsPerStep;
    state.counters["tweens"] =
        static_cast<double>(s.engine.findModule<rt::Tweens>()->activeCount());
}

// A whole engine frame of one fixed step (the frame time equals the step).
void BM_FrameWithTweensAndTriggers(benchmark::State& state) {
    BusyScene s;
    const long allocations = counting::during([&] {
        for (auto _ : state) s.engine.frame(rt::Time::kFixedStep);
    });
    report(state, allocations, s);
}
BENCHMARK(BM_FrameWithTweensAndTriggers);

void BM_PhysicsStep(benchmark::State& state) {
    BusyScene s;
    auto& world = s.engine.module<rt::PhysicsWorld>();
    const long allocations = counting::during([&] {
        for (auto _ : state) world.fixedStep(rt::Time::kFixedStep);
    });
    report(state, allocations, s);
}
BENCHMARK(BM_PhysicsStep);

void BM_TweenPass(benchmark::State& state) {
    BusyScene s;
    auto& tweens = s.engine.module<rt::Tweens>();
    const long allocations = counting::during([&] {
        for (auto _ : state) tweens.advanceTweens(rt::Time::kFixedStep);
    });
    report(state, allocations, s);
}
BENCHMARK(BM_TweenPass);

}  // namespace

BENCHMARK_MAIN();
