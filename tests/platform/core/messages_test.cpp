// Named messages, delayed calls by name, routines in scaled time, and the
// fault barrier.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace {

class Receiver : public rt::Component {
  public:
    int plain = 0;
    int withInt = 0;
    // A value that no test sends, so an int handler that was not called can be told from one that
    // received a number.
    int lastInt = -100;
    void Plain() { ++plain; }
    void WithInt(int v) {
        ++withInt;
        lastInt = v;
    }
};
// Messages find their handlers by these names. A method left out of the list would have no
// receiver.
RT_REGISTER(Receiver, RT_HANDLER(Plain) RT_HANDLER(WithInt));

class Thrower : public rt::Component {
  public:
    int updates = 0;
    void update() override {
        // Counted before the throw, so the number shows how often update was entered, not how
        // often it finished.
        ++updates;
        throw std::runtime_error("boom");
    }
};
RT_REGISTER(Thrower);

class Steady : public rt::Component {
  public:
    int updates = 0;
    // Later and threeSteps both write here, so its size counts the delayed call and the routine's
    // steps together.
    std::vector<double> stepTimes;
    void update() override { ++updates; }
    void Later() { stepTimes.push_back(engine().time().time); }
    // Left undisturbed, the steps come at 0, 1.0 and 1.5 seconds after the start, measured in
    // engine time.
    rt::Routine threeSteps() {
        stepTimes.push_back(engine().time().time);
        co_await rt::wait(1.0f);
        stepTimes.push_back(engine().time().time);
        co_await rt::wait(0.5f);
        stepTimes.push_back(engine().time().time);
    }
};
RT_REGISTER(Steady, RT_HANDLER(Later));

class MessagesTest : public testing::Test {
  protected:
    void SetUp() override {
        engine.log().setEcho(false);
        scene = &engine.createEmptyScene(0, "code");
        target = &engine.createObject("Target", *scene);
    }
    void advance(float seconds) {
        // The margin absorbs rounding in the summed float. For 0.5 seconds it gives 30 frames,
        // where a sum just under 0.5 would otherwise add a 31st.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) engine.frame(1.0f / 60);
    }
    rt::Engine engine;
    rt::Scene* scene = nullptr;
    rt::GameObject* target = nullptr;
};

TEST_F(MessagesTest, SendMessageWithAndWithoutInt) {
    auto& r = target->addComponent<Receiver>();
    struct Case {
        const char* handler;
        bool withValue;
        int plain, withInt, lastInt;
        bool received;
    };
    // An int offered to a handler without arguments is dropped and the call still counts as
    // received. The reverse does not hold: an int handler is never called with a made-up value.
    const Case cases[] = {
        {"Plain", false, 1, 0, -100, true},     // no-arg handler, no int
        {"Plain", true, 1, 0, -100, true},      // no-arg handler called without the int
        {"WithInt", true, 0, 1, 7, true},       // int handler receives it
        {"WithInt", false, 0, 0, -100, false},  // int handler is not called without an int
        {"Missing", false, 0, 0, -100, false}, {"Missing", true, 0, 0, -100, false},
    };
    for (const Case& c : cases) {
        // All cases share one receiver and one log, so both are put back first. Otherwise an error
        // from an earlier case could answer for a later one.
        r.plain = r.withInt = 0;
        r.lastInt = -100;
        engine.log().clear();
        const bool received = c.withValue ? engine.sendMessage(*target, c.handler, 7)
                                          : engine.sendMessage(*target, c.handler);
        SCOPED_TRACE(std::string(c.handler) + (c.withValue ? " with 7" : " without int"));
        EXPECT_EQ(received, c.received);
        EXPECT_EQ(r.plain, c.plain);
        EXPECT_EQ(r.withInt, c.withInt);
        EXPECT_EQ(r.lastInt, c.lastInt);
        const std::string noReceiver =
            "SendMessage " + std::string(c.handler) + " has no receiver on \"Target\"";
        // Checked in both directions: the error must appear when nothing received the message and
        // must be absent when something did.
        EXPECT_EQ(engine.log().contains(noReceiver, rt::LogLevel::Error), !c.received);
    }
}

TEST_F(MessagesTest, EveryComponentWithTheHandlerReceivesIt) {
    auto& a = target->addComponent<Receiver>();
    auto& b = target->addComponent<Receiver>();
    engine.sendMessage(*target, "Plain");
    // Both components have the same type and sit on one object. A search that stopped at the first
    // match would give 1.
    EXPECT_EQ(a.plain + b.plain, 2);
}

TEST_F(MessagesTest, InvokeAndRoutinesWaitInScaledTime) {
    auto& s = target->addComponent<Steady>();
    engine.frame(1.0f / 60);
    s.invoke("Later", 1.0f);
    s.startRoutine(s.threeSteps());
    // The one entry is the routine's first step, which runs inside startRoutine. The delayed call
    // has not happened yet.
    ASSERT_EQ(s.stepTimes.size(), 1u);

    advance(0.5f);
    // Half of the one-second waits has passed by now. The 300 frames that follow must not use up
    // any of the other half.
    engine.time().timeScale = 0;
    advance(5.0f);
    EXPECT_EQ(s.stepTimes.size(), 1u) << "nothing advances while the time scale is 0";
    EXPECT_GT(s.updates, 200) << "update still runs at time scale 0";
    engine.time().timeScale = 1;
    // Together with the first half second this makes 1.05 seconds of scaled time, just past the
    // delayed call and the routine's second step, both due at 1.0.
    advance(0.55f);
    EXPECT_EQ(s.stepTimes.size(), 3u) << "the delayed call and the routine's second step";
    advance(0.5f);
    ASSERT_EQ(s.stepTimes.size(), 4u);
    // The routine's last step is 1.5 scaled seconds after its first. With the five stopped seconds
    // counted it would be about 6.5.
    EXPECT_NEAR(s.stepTimes[3] - s.stepTimes[0], 1.5, 0.05);
}

TEST_F(MessagesTest, DeactivationStopsRoutinesButNotDelayedCalls) {
    auto& s = target->addComponent<Steady>();
    engine.frame(1.0f / 60);
    s.invoke("Later", 0.2f);
    s.startRoutine(s.threeSteps());
    target->setActive(false);
    // Two seconds would be enough for the whole routine, so its missing steps at 1.0 and 1.5 show
    // that it was stopped and not merely late.
    advance(2.0f);
    ASSERT_EQ(s.stepTimes.size(), 2u) << "routine step 1, then only the delayed call";
    EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

TEST_F(MessagesTest, InvokeOfUnknownHandlerIsAnError) {
    auto& s = target->addComponent<Steady>();
    s.invoke("Nope", 0.1f);
    // The name is looked up when the call is made, not when it falls due, so nothing is queued and
    // the error is there at once.
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
    EXPECT_EQ(engine.log().lines().back().level, rt::LogLevel::Error);
}

TEST_F(MessagesTest, FaultInOneHandlerIsLoggedAndTheFrameGoesOn) {
    auto& thrower = target->addComponent<Thrower>();
    auto& steady = engine.createObject("Other", *scene).addComponent<Steady>();
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(steady.updates, 2);
    // One line for each of the two frames: the fault neither switches the component off nor
    // silences later reports.
    EXPECT_EQ(engine.log().count("Thrower.update: boom"), 2u);
}

}  // namespace
