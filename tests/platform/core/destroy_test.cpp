// Deferred destroy: marked at once, freed at the end of the frame, and
// nothing scheduled on a destroyed component ever runs.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace {

class Counter : public rt::Component {
  public:
    int updates = 0;
    int pings = 0;
    int routineSteps = 0;
    void update() override { ++updates; }
    void Ping() { ++pings; }
    // This never returns by itself, so it can only end when the engine drops it. The first step is
    // counted before the first wait.
    rt::Routine ticking() {
        for (;;) {
            ++routineSteps;
            co_await rt::wait(0.1f);
        }
    }
};
// The handler entry is what lets invoke() find Ping by its text name.
RT_REGISTER(Counter, RT_HANDLER(Ping));

class Marker : public rt::Component {};
RT_REGISTER(Marker);

class DestroyTest : public testing::Test {
  protected:
    void SetUp() override {
        engine.log().setEcho(false);
        scene = &engine.createEmptyScene(0, "code");
    }
    void frame() { engine.frame(1.0f / 60); }
    rt::Engine engine;
    rt::Scene* scene = nullptr;
};

TEST_F(DestroyTest, DestroyedComponentIsNotFoundAtOnceAndItsRefNullsAfterTheFrame) {
    rt::GameObject& object = engine.createObject("Egg", *scene);
    auto& counter = object.addComponent<Counter>();
    rt::Ref<Counter> ref(counter);
    frame();

    // Destroying has two stages. Lookups stop finding the component at once, but its memory stays
    // until the end of the frame, so a reference held by running code is still good until then.
    engine.destroy(counter);
    EXPECT_EQ(object.getComponent<Counter>(), nullptr) << "not found in the same frame";
    EXPECT_TRUE(ref) << "still allocated until the frame ends";
    frame();
    EXPECT_FALSE(ref);
    // Going through an empty reference throws instead of reading freed memory.
    EXPECT_THROW((void)ref->updates, rt::MissingObject);
    try {
        (void)ref->updates;
    } catch (const rt::MissingObject& e) {
        // The error still names the object that the component sat on, although the component
        // itself is gone.
        EXPECT_NE(std::string(e.what()).find("\"Egg\""), std::string::npos) << e.what();
    }
}

TEST_F(DestroyTest, DelayedCallsAndRoutinesOfDestroyedComponentNeverRun) {
    rt::GameObject& object = engine.createObject("Egg", *scene);
    auto& counter = object.addComponent<Counter>();
    frame();
    // The call is due after 3 frames and the routine's second step after about 6, so both are
    // still pending when the object is destroyed.
    counter.invoke("Ping", 0.05f);
    counter.startRoutine(counter.ticking());
    EXPECT_EQ(counter.routineSteps, 1) << "a routine runs to its first wait at once";
    const int updatesBefore = counter.updates;
    engine.destroy(object);
    EXPECT_EQ(counter.updates, updatesBefore);
    EXPECT_EQ(engine.findObject("Egg"), nullptr);
    // 30 frames are half a second, well past both due times. The counter is freed during the first
    // of them, so the checks below ask the scheduler and do not touch counter.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
    EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

TEST_F(DestroyTest, DestroyingAParentFreesChildrenAndTheirComponents) {
    rt::GameObject& parent = engine.createObject("Tray", *scene);
    rt::GameObject& child = engine.createObject("Egg", *scene, &parent);
    rt::Ref<Marker> marker(child.addComponent<Marker>());
    rt::Ref<rt::GameObject> childRef(child);
    const size_t liveBefore = engine.objects().liveCount();
    engine.destroy(parent);
    // The mark reaches the child at once, before any frame has run.
    EXPECT_TRUE(child.isDestroyed());
    frame();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(marker);
    // Three entries go: the parent, the child and the marker component. Transforms are not counted
    // on their own.
    EXPECT_EQ(engine.objects().liveCount(), liveBefore - 3);
}

TEST_F(DestroyTest, SlotReuseDoesNotRevivePreviousRefs) {
    rt::GameObject& first = engine.createObject("First", *scene);
    rt::Ref<rt::GameObject> stale(first);
    engine.destroy(first);
    frame();
    rt::GameObject& second = engine.createObject("Second", *scene);
    // Both handles have the same index, so the index alone cannot tell the two objects apart. The
    // old reference must stay empty even though its slot is in use again.
    EXPECT_EQ(second.handle().index, stale.handle().index) << "the slot was reused";
    EXPECT_FALSE(stale);
}

}  // namespace
