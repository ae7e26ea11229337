// Callback order across frames: awake before start, parents before children,
// scene loads at the start of the next frame, kept objects, late activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace {

using rt::Engine;
using rt::GameObject;

// Points at the running test's events, and is null outside a test. Components test it before
// writing, so a callback that comes after TearDown leaves no line.
std::vector<std::string>* journal = nullptr;

// Writes one line for each callback, "label.callback", so a test can compare the whole order as a
// list. The label has to be set before the callback comes, or the line starts with a bare dot.
class Recorder : public rt::Component {
  public:
    std::string label;
    // Never written to the journal: it is plain state that a test sets and looks for again after a
    // scene load.
    int counter = 0;
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDisable() override { note("disable"); }

  private:
    void note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
};
RT_REGISTER(Recorder, RT_FIELD(label));

// Requests a scene load from update, then keeps working in the same handler.
class LoadRequester : public rt::Component {
  public:
    int target = 1;
    void update() override {
        // Asks once only. While a load waits over several frames the request is not repeated, so
        // the engine itself has to remember it.
        if (done) return;
        done = true;
        // loadScene only notes the request. The line after it is still journaled, which shows that
        // the scene is not torn down under the running handler.
        engine().loadScene(target);
        if (journal) journal->push_back("after-request");
    }
    bool done = false;
};
RT_REGISTER(LoadRequester);

// For the update pass, which skips components that keep Component's empty update(): one
// inherited from a registered base still runs, and so does one of an unregistered subclass
// of a type without an update.
class InheritsUpdate : public Recorder {};
RT_REGISTER(InheritsUpdate, RT_BASE(Recorder));
class NoUpdate : public rt::Component {
  public:
    // Leaves a line at start, so a test can see that the component took part although it has no
    // update. A subclass inherits this, which is why UnregisteredUpdate also writes
    // "NoUpdate.start".
    void start() override {
        if (journal) journal->push_back("NoUpdate.start");
    }
};
RT_REGISTER(NoUpdate);
// The registry knows only its base, whose entry says there is no update. The engine must not skip
// the object on the word of that entry.
class UnregisteredUpdate : public NoUpdate {
  public:
    void update() override {
        if (journal) journal->push_back("UnregisteredUpdate.update");
    }
};

// Runs a change to the tree once, from its own update.
class Actor : public rt::Component {
  public:
    // Set by a test just before the frame in which the change is to happen. While it is empty, the
    // update only writes its line.
    std::function<void()> act;
    void update() override {
        // Written before the change runs, so lines the change causes at once, such as "C.disable",
        // come after "A.update".
        if (journal) journal->push_back("A.update");
        // The exchange empties act before the call, so the change runs once even if a later frame
        // comes. The function lives in the local variable meanwhile, so it stays valid whatever it
        // does to this component.
        if (auto once = std::exchange(act, nullptr)) once();
    }
};
RT_REGISTER(Actor);

// Builds scenes in code: index 0 holds Parent/Child and a requester, index 1 one object.
class CodeSceneLoader : public rt::SceneLoader {
  public:
    // Index 0 gets the tree with the requester, and other indexes get the single object. The
    // finished scene is handed to the engine as the owner.
    std::unique_ptr<rt::Scene> build(Engine& engine, int index) override {
        auto scene = std::make_unique<rt::Scene>(index, "scene" + std::to_string(index));
        // The label is set after addComponent, yet the tests expect "Parent.awake" with its label.
        // That works because the callbacks of a scene being built wait until build() has returned.
        auto add = [&](const char* name, GameObject* parent) -> GameObject& {
            GameObject& o = engine.createObject(name, *scene, parent);
            o.addComponent<Recorder>().label = name;
            return o;
        };
        if (index == 0) {
            GameObject& parent = add("Parent", nullptr);
            add("Child", &parent);
            // This object has no Recorder, so its only trace in the journal is "after-request".
            engine.createObject("Loader", *scene).addComponent<LoadRequester>();
        } else {
            add("Next", nullptr);
        }
        return scene;
    }
    int sceneCount() const override { return 2; }
};

class LifecycleTest : public testing::Test {
  protected:
    void SetUp() override {
        journal = &events;
        engine.log().setEcho(false);
        engine.setSceneLoader(std::make_unique<CodeSceneLoader>());
    }
    // Runs before the members are destroyed, so nothing is written while the engine goes down.
    void TearDown() override { journal = nullptr; }
    void frame() { engine.frame(1.0f / 60); }

    // Declared before the engine and therefore destroyed after it: the list that journal points to
    // outlives the components.
    std::vector<std::string> events;
    Engine engine;
};

TEST_F(LifecycleTest, AwakeBeforeStartParentsFirstThenLoadAtNextFrame) {
    engine.loadScene(0);
    frame();  // load, start, update (the requester asks for scene 1 here)
    // Awake and enable come as a pair for each object, so Parent is enabled before Child wakes.
    // Start waits until the whole scene is awake, and update until each start has run.
    const std::vector<std::string> firstFrame = {"Parent.awake",  "Parent.enable", "Child.awake",
                                                 "Child.enable",  "Parent.start",  "Child.start",
                                                 "Parent.update", "Child.update",  "after-request"};
    EXPECT_EQ(events, firstFrame);
    EXPECT_EQ(engine.activeSceneIndex(), 0) << "the load waits for the next frame";

    events.clear();
    frame();
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    // The old scene is disabled first, parent before child, and gets no update in this frame. The
    // new scene then goes through awake, enable, start and update within the same frame.
    const std::vector<std::string> secondFrame = {"Parent.disable", "Child.disable", "Next.awake",
                                                  "Next.enable",    "Next.start",    "Next.update"};
    EXPECT_EQ(events, secondFrame);
    EXPECT_EQ(engine.findObject("Parent"), nullptr) << "the old scene is gone";
}

TEST_F(LifecycleTest, LoadWaitsWhileItsSceneIsNotReadyAndTheOldSceneGoesOn) {
    bool nextReady = false;
    // The gate is asked about the scene by index and reads nextReady by reference, so the test can
    // open it later without setting a new gate.
    engine.setSceneReadyGate([&](int index) {
        // The conditional binds more loosely than ||, so this reads as (index == 0 || nextReady) ?
        // Ready : Waiting.
        return index == 0 || nextReady ? rt::SceneReadiness::Ready : rt::SceneReadiness::Waiting;
    });
    engine.loadScene(0);
    frame();  // the requester asks for scene 1
    events.clear();
    // Three frames with the load held back: the old scene must update in each, which the count of
    // "Parent.update" below shows.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(engine.activeSceneIndex(), 0) << "scene 1 is not here yet";
    EXPECT_TRUE(engine.hasPendingLoad());
    EXPECT_EQ(std::count(events.begin(), events.end(), "Parent.update"), 3)
        << "the old scene keeps running while the load waits";

    nextReady = true;
    frame();
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_FALSE(engine.hasPendingLoad());
}

// Waiting keeps a request alive, while Unavailable ends it: the load is dropped, its index is kept
// in failedLoad(), and the old scene stays active.
TEST_F(LifecycleTest, ASceneWhoseContentCannotComeFailsAndTheOldSceneStays) {
    engine.setSceneReadyGate([&](int index) {
        return index == 0 ? rt::SceneReadiness::Ready : rt::SceneReadiness::Unavailable;
    });
    engine.loadScene(0);
    frame();  // the requester asks for scene 1
    frame();
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_FALSE(engine.hasPendingLoad()) << "the load is given up, not retried for ever";
    EXPECT_EQ(engine.failedLoad(), 1);
    EXPECT_NE(engine.findObject("Parent"), nullptr);
    EXPECT_TRUE(std::none_of(engine.log().lines().begin(), engine.log().lines().end(),
                             [](const rt::LogLine& l) { return l.level == rt::LogLevel::Error; }))
        << "the gate says why; the engine adds no error";

    // Loading scene 0 again brings a new requester, which asks for scene 1 in this same frame.
    // That load is not tried until the next one, so failedLoad() is back at -1 when it is checked.
    engine.loadScene(0);  // somewhere the child can go
    frame();
    EXPECT_EQ(engine.failedLoad(), -1);
}

TEST_F(LifecycleTest, KeptObjectSurvivesLoadWithItsState) {
    engine.loadScene(0);
    frame();
    GameObject* parent = engine.findObject("Parent");
    ASSERT_NE(parent, nullptr);
    parent->getComponent<Recorder>()->counter = 42;
    // Scene 1 was already asked for in the first frame. Keeping the object now is still in time,
    // since the load happens at the start of the next one.
    engine.keepAcrossLoads(*parent);
    // The Ref can be tested after the load, where a raw pointer could not tell whether its object
    // still lives.
    rt::Ref<GameObject> kept = parent->ref();

    frame();  // scene 1 loads
    ASSERT_EQ(engine.activeSceneIndex(), 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getComponent<Recorder>()->counter, 42);
    // The same object as before, not a new one of the same name.
    EXPECT_EQ(engine.findObject("Parent"), kept.get());
    ASSERT_EQ(kept->childCount(), 1) << "children travel with the kept root";
    EXPECT_NE(engine.findObject("Next"), nullptr);
    EXPECT_EQ(engine.findObject("Loader"), nullptr);
}

TEST_F(LifecycleTest, LateActivationWakesAtOnceAndStartsBeforeNextUpdate) {
    rt::Scene& scene = engine.createEmptyScene(5, "code");
    GameObject& late = engine.createObject("Late", scene);
    // Switched off before the component is added, so awake cannot run until the label is set.
    late.setActive(false);
    late.addComponent<Recorder>().label = "Late";
    frame();
    EXPECT_TRUE(events.empty()) << "an inactive object gets no callbacks";

    late.setActive(true);
    // Awake and enable happen inside setActive itself, while start waits for the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"Late.awake", "Late.enable"}));
    frame();
    EXPECT_EQ(events,
              (std::vector<std::string>{"Late.awake", "Late.enable", "Late.start", "Late.update"}));

    events.clear();
    late.setActive(false);
    late.setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"Late.disable", "Late.enable"}))
        << "awake and start run once";
}

// Being awake depends on the object, being enabled on the component. A disabled component on an
// active object gets awake but neither enable, start nor update.
TEST_F(LifecycleTest, ComponentEnabledDuringUpdateStartsNextFrame) {
    rt::Scene& scene = engine.createEmptyScene(5, "code");
    GameObject& object = engine.createObject("Obj", scene);
    object.setActive(false);
    auto& second = object.addComponent<Recorder>();
    second.label = "Second";
    second.setEnabled(false);
    object.setActive(true);
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"Second.awake"})) << "awake even when disabled";
    second.setEnabled(true);
    frame();
    // Once enabled it gets the three callbacks it missed, with no second awake, and it updates in
    // the same frame as its start.
    EXPECT_EQ(events, (std::vector<std::string>{"Second.awake", "Second.enable", "Second.start",
                                                "Second.update"}));
}

TEST_F(LifecycleTest, EveryUpdateOfItsOwnRunsInTreeOrderAndOthersAreSkipped) {
    // The registry's flag is true for a type that inherits its update from a registered base, and
    // false for one that keeps the empty update of Component.
    EXPECT_TRUE(rt::TypeRegistry::instance().find<InheritsUpdate>()->updates);
    EXPECT_FALSE(rt::TypeRegistry::instance().find<NoUpdate>()->updates);
    rt::Scene& scene = engine.createEmptyScene(5, "code");
    GameObject& first = engine.createObject("First", scene);
    first.addComponent<NoUpdate>();
    first.addComponent<InheritsUpdate>().label = "Inherits";
    GameObject& child = engine.createObject("Child", scene, &first);
    child.addComponent<UnregisteredUpdate>();
    child.addComponent<Recorder>().label = "Child";
    frame();
    events.clear();
    frame();
    // The parent's components come before the child's, and within the child they run in the order
    // they were added. NoUpdate leaves no line.
    EXPECT_EQ(events, (std::vector<std::string>{"Inherits.update", "UnregisteredUpdate.update",
                                                "Child.update"}));
    child.setActive(false);
    // setActive has just written "Child.disable", so the journal is emptied after it and not
    // before.
    events.clear();
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"Inherits.update"}))
        << "nothing under an inactive object updates";
}

// The pass keeps its list of what updates from frame to frame: a change made by an update
// shows from the next pass on (and what it takes away, in the rest of this one too).
TEST_F(LifecycleTest, WhatAnUpdateChangesInTheTreeShowsFromTheNextPass) {
    using Lines = std::vector<std::string>;
    // make is the change, run from A's update. sameFrame is the whole journal of that frame, and
    // nextFrame that of the one after it.
    struct Case {
        const char* change;
        std::function<void(Engine&, GameObject& b, GameObject& c, GameObject& off)> make;
        Lines sameFrame, nextFrame;
    };
    // A is created first, so its change lands before B and C have their turn. What is taken away
    // is missing at once: with C deactivated, "C.disable" comes and "C.update" does not. What is
    // added waits: Off is enabled at once but first updates in the next frame. It gets no awake or
    // start, as it had both before.
    const std::vector<Case> cases = {
        {"activate",
         [](Engine&, GameObject&, GameObject&, GameObject& off) { off.setActive(true); },
         {"A.update", "Off.enable", "B.update", "C.update"},
         {"A.update", "B.update", "C.update", "Off.update"}},
        {"deactivate",
         [](Engine&, GameObject&, GameObject& c, GameObject&) { c.setActive(false); },
         {"A.update", "C.disable", "B.update"},
         {"A.update", "B.update"}},
        {"destroy",
         [](Engine& e, GameObject& b, GameObject&, GameObject&) { e.destroy(b); },
         {"A.update", "B.disable", "C.update"},
         {"A.update", "C.update"}},
        {"disable",
         [](Engine&, GameObject&, GameObject& c, GameObject&) {
             c.getComponent<Recorder>()->setEnabled(false);
         },
         {"A.update", "C.disable", "B.update"},
         {"A.update", "B.update"}},
        {"create",
         [](Engine& e, GameObject& b, GameObject&, GameObject&) {
             // The new object hangs under B, so in the next frame it updates between B and C. Its
             // start comes even before A's update, as starts go ahead of the whole update pass.
             GameObject& made = e.createObject("New", b.scene(), &b);
             made.setActive(false);  // so that its awake has its label
             made.addComponent<Recorder>().label = "New";
             made.setActive(true);
         },
         {"A.update", "New.awake", "New.enable", "B.update", "C.update"},
         {"New.start", "A.update", "B.update", "New.update", "C.update"}},
        {"add a component",
         [](Engine&, GameObject& b, GameObject&, GameObject&) {
             b.addComponent<UnregisteredUpdate>();
         },
         {"A.update", "B.update", "C.update"},
         {"NoUpdate.start", "A.update", "B.update", "UnregisteredUpdate.update", "C.update"}},
        {"reparent",
         [](Engine&, GameObject& b, GameObject& c, GameObject&) {
             // B becomes a child of C. This frame still goes by the old order A, B, C, and the
             // next one by the tree, A, C, B.
             b.transform().setParent(&c.transform());
         },
         {"A.update", "B.update", "C.update"},
         {"A.update", "C.update", "B.update"}},
        {"keep across loads",
         [](Engine& e, GameObject&, GameObject& c, GameObject&) { e.keepAcrossLoads(c); },
         {"A.update", "B.update", "C.update"},
         {"C.update", "A.update", "B.update"}},
    };
    // Keeping C across loads, the last case, moves it out of the scene, and the next pass reaches
    // kept objects first: C, A, B.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        // A new engine for each case, so no tree carries the change of the case before it. The
        // journal is shared and is emptied by hand.
        Engine local;
        local.log().setEcho(false);
        rt::Scene& scene = local.createEmptyScene(5, "code");
        auto& actor = local.createObject("A", scene).addComponent<Actor>();
        auto add = [&](const char* name) -> GameObject& {
            GameObject& o = local.createObject(name, scene);
            o.addComponent<Recorder>().label = name;
            return o;
        };
        GameObject& b = add("B");
        GameObject& c = add("C");
        GameObject& off = add("Off");
        // This frame gives each object its start, Off included. Without it, activating Off later
        // would also bring a start line.
        local.frame(1.0f / 60);
        off.setActive(false);  // started, then put away
        local.frame(1.0f / 60);
        local.frame(1.0f / 60);  // a steady pass or two, the list kept
        // Captures the loop's objects by reference, which holds because the change runs in the
        // very next frame, within this turn of the loop.
        actor.act = [&] { test.make(local, b, c, off); };
        events.clear();
        local.frame(1.0f / 60);
        EXPECT_EQ(events, test.sameFrame);
        events.clear();
        local.frame(1.0f / 60);
        EXPECT_EQ(events, test.nextFrame);
        events.clear();
    }
}

}  // namespace
