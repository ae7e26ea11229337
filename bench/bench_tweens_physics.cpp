// A busy frame of tweens and trigger contacts: 300 running tweens and 60
// colliders, a few of them in contact. Reports the time per frame (or per
// part of it) and the heap allocations per frame, which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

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

// Trigger scaling: N trigger zones on a grid and N items moving among them, one physics
// step per iteration. With the sweep the cost grows about as N log N plus the contacts;
// the all-pairs variant shows the N² it replaces.
struct TriggerField {
    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "field");
    std::vector<rt::GameObject*> items;
    int frame = 0;

    explicit TriggerField(int n) {
        engine.log().setEcho(false);
        // The field grows with N so the density of zones and items stays the same.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        for (int i = 0; i < n; ++i) {
            rt::GameObject& zone = engine.createObject("Zone", scene);
            zone.transform().setLocalPosition(
                {static_cast<float>(i % side) * 3, static_cast<float>(i / side) * 3, 0});
            auto& box = zone.addComponent<rt::BoxCollider2D>();
            box.size = {2, 2};
            box.isTrigger = true;
            zone.addComponent<ContactCounter>();
        }
        for (int i = 0; i < n; ++i) {
            rt::GameObject& item = engine.createObject("Item", scene);
            item.addComponent<rt::CircleCollider2D>().radius = 0.4f;
            item.addComponent<ContactCounter>();
            items.push_back(&item);
        }
        place(side);
        for (int i = 0; i < 5; ++i) engine.frame(rt::Time::kFixedStep);
    }
    void place(int side) {
        ++frame;
        for (size_t i = 0; i < items.size(); ++i) {
            const float t = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
            items[i]->transform().setLocalPosition(
                {std::fmod(static_cast<float>(i) * 1.7f + t, static_cast<float>(side) * 3),
                 std::fmod(static_cast<float>(i) * 0.9f + t * 0.5f, static_cast<float>(side) * 3),
                 0});
        }
    }
};

void triggerStep(benchmark::State& state, bool allPairs) {
    const int n = static_cast<int>(state.range(0));
    TriggerField field(n);
    auto& world = field.engine.module<rt::PhysicsWorld>();
    world.setAllPairs(allPairs);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.place(side);
        state.ResumeTiming();
        allocations += counting::during([&] { world.fixedStep(rt::Time::kFixedStep); });
    }
    state.counters["contacts"] = static_cast<double>(world.contactCount());
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_TriggerStep(benchmark::State& state) {
    triggerStep(state, false);
}
BENCHMARK(BM_TriggerStep)->Arg(60)->Arg(120)->Arg(240)->Arg(480)->Arg(960);

void BM_TriggerStepAllPairs(benchmark::State& state) {
    triggerStep(state, true);
}
BENCHMARK(BM_TriggerStepAllPairs)->Arg(60)->Arg(120)->Arg(240)->Arg(480)->Arg(960);
