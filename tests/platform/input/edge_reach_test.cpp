// What a touch in the window's edges reaches unseen: colliders and UI buttons that wait
// beside the view, in a 32:9 window and a 4:3 one around a 16:9 view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/edge_reach.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {
namespace {

// A 16:9 view of half-height 5 (x within ±8.9) in a 3200x900 window, which shows x within
// ±17.8: 90 pixels per unit.
class EdgeReachTest : public testing::Test {
  protected:
    // The view is 10 units high, so 900 pixels give the 90 per unit. It is 1600 pixels wide, which
    // leaves 800 pixels, about 8.9 units, on either side. The half-height stays at the camera's
    // default.
    EdgeReachTest() {
        engine.log().setEcho(false);
        engine.module<Screen>().resize(3200, 900);
        scene = &engine.createEmptyScene(0, "edges");
        Camera& camera = engine.createObject("Main Camera", *scene).addComponent<Camera>();
        camera.setAspect(16.0f / 9.0f);
    }

    // A 2x2 square with a collider of its size at (x, y).
    GameObject& square(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, *scene, parent);
        o.transform().setLocalPosition({at.x, at.y, 0});
        o.addComponent<BoxCollider2D>().size = {2, 2};
        Sprite& s = o.addComponent<Sprite>();
        s.image = "common/white";
        s.size = {2, 2};
        return o;
    }
    // Keeps the order the search gives. The tests compare the whole list, so an extra or repeated
    // name fails as surely as a missing one.
    std::vector<std::string> found() {
        std::vector<std::string> names;
        for (const EdgeReach& r : findEdgeReaches(engine)) names.push_back(r.object->name());
        return names;
    }
    void frame() { engine.frame(1.0f / 60); }
    std::string lastEdgeError() {
        std::string last;
        // rfind with position 0 matches at the start alone, so this is a prefix test. Later
        // matches overwrite earlier ones, and no match leaves an empty string.
        for (const LogLine& line : engine.log().lines())
            if (line.level == LogLevel::Error && line.text.rfind("edge: ", 0) == 0)
                last = line.text;
        return last;
    }
    size_t edgeErrors() {
        size_t n = 0;
        for (const LogLine& line : engine.log().lines())
            n += line.level == LogLevel::Error && line.text.rfind("edge: ", 0) == 0;
        return n;
    }

    Engine engine;
    Scene* scene = nullptr;
};

TEST_F(EdgeReachTest, WhatWaitsUnseenBesideTheViewIsFoundAndNothingElse) {
    struct Case {
        const char* name;
        Vec2 at;
        void (*change)(GameObject&);
        bool found;
    };
    // A square at x 12 spans 11 to 13, inside the strip from 8.9 to 17.8; at 20 it spans 19 to 21,
    // past the window. At 8.5 it spans 7.5 to 9.5, so the part up to 8.9 shows unless its sprite
    // is hidden. At y 6 it starts at 5, where this window ends.
    const Case cases[] = {
        {"parked beside the view", {12, 0}, [](GameObject&) {}, true},
        {"parked above the view", {0, 6}, [](GameObject&) {}, false},  // off this window
        {"beyond the window", {20, 0}, [](GameObject&) {}, false},
        {"over the view's edge, seen", {8.5f, 0}, [](GameObject&) {}, false},
        {"inside the view",
         {0, 0},
         [](GameObject& o) { o.getComponent<Sprite>()->image = ""; },
         false},
        {"collider off",
         {12, 0},
         [](GameObject& o) { o.getComponent<BoxCollider2D>()->setEnabled(false); },
         false},
        {"switched off", {12, 0}, [](GameObject& o) { o.setActive(false); }, false},
        {"over the edge, transparent",
         {8.5f, 0},
         [](GameObject& o) { o.getComponent<Sprite>()->color.a = 0; },
         true},
        {"over the edge, only a bleed sprite",
         {8.5f, 0},
         [](GameObject& o) { o.getComponent<Sprite>()->bleed = true; },
         true},
        {"parked, drawn over the whole window",
         {12, 0},
         [](GameObject& o) { o.getComponent<Sprite>()->wholeWindow = true; },
         false},
        {"over the edge, seen through its child",
         {8.5f, 0},
         [](GameObject& o) {
             // The object's own sprite is invisible, but the child's 1x1 sprite at the same place
             // spans 8 to 9 and shows up to 8.9, so the player does see something there.
             o.getComponent<Sprite>()->color.a = 0;
             GameObject& child = o.engine().createObject("Child", o.scene(), &o);
             child.addComponent<Sprite>().image = "common/white";
             child.getComponent<Sprite>()->size = {1, 1};
         },
         false},
    };
    for (const Case& c : cases) {
        GameObject& o = square(c.name, c.at);
        c.change(o);
        EXPECT_EQ(found(), c.found ? std::vector<std::string>{c.name} : std::vector<std::string>{})
            << c.name;
        // found() searches the whole engine, so this object has to be gone before the next case,
        // whose list would otherwise hold its name too.
        engine.destroy(o);
        frame();
    }
}

TEST_F(EdgeReachTest, ATallWindowShowsEdgesAboveAndBelow) {
    // The scale is now 67.5 pixels per unit, so the half-height of 450 pixels is 6.7 units.
    // "Above" spans y 5 to 7: it begins where the view ends and reaches into the upper edge.
    engine.module<Screen>().resize(1200, 900);  // 4:3: the view is 1200x675, y within ±6.7
    square("Above", {0, 6});
    square("Beside", {12, 0});  // beyond this window's sides
    EXPECT_EQ(found(), std::vector<std::string>{"Above"});
    engine.module<Screen>().resize(1600, 900);  // the view's own shape: no edges at all
    EXPECT_TRUE(found().empty());
}

TEST_F(EdgeReachTest, AUIButtonBesideTheCanvasIsFoundOneOverTheEdgeIsNot) {
    GameObject& canvasObject = engine.createObject("Canvas", *scene);
    canvasObject.addComponent<Canvas>().referenceResolution = {1600, 900};
    auto button = [&](const std::string& name, float x) {
        GameObject& o = engine.createObject(name, *scene, &canvasObject);
        // The canvas reaches from -800 to 800. A button 100 wide at 1000 spans 950 to 1050, wholly
        // outside; at 780 it spans 730 to 830 and is mostly in view.
        o.transform().setLocalPosition({x, 0, 0});
        o.addComponent<UIImage>().size = {100, 100};
        o.addComponent<UIButton>().handler = "Pressed";
        return &o;
    };
    button("Beside", 1000);
    button("OverTheEdge", 780);
    GameObject* notCatching = button("NotCatching", 1000);
    notCatching->getComponent<UIImage>()->raycastTarget = false;
    GameObject* notInteractable = button("NotInteractable", -1000);
    notInteractable->getComponent<UIButton>()->interactable = false;
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_EQ(found(), std::vector<std::string>{"Beside"});
    EXPECT_TRUE(findEdgeReaches(engine).front().button);
}

// The check logs what waits, once per thing and scene, and lets a slide through the edges
// pass, and a paused game.
TEST_F(EdgeReachTest, TheCheckReportsWhatWaitsNotWhatPassesThrough) {
    engine.module<EdgeCheck>();
    GameObject& tray = square("Tray", {16, 0});
    // The tray ends at 13.1, so its collider goes from 15..17 to 12.1..14.1 and lies in the right
    // edge during all 30 frames. Being there must not count as an error while it keeps moving.
    for (int i = 0; i < 30; ++i) {  // sliding in, 0.1 units a frame
        tray.transform().setLocalPosition({16 - 0.1f * static_cast<float>(i), 0, 0});
        frame();
    }
    EXPECT_EQ(edgeErrors(), 0u);
    engine.time().timeScale = 0;  // paused half-way: nothing moves, and nothing answers
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(edgeErrors(), 0u);
    // As many still frames as in the pause, now with time running, bring the error, and it comes
    // once although the tray stays put.
    engine.time().timeScale = 1;
    for (int i = 0; i < 5; ++i) frame();  // stopped there
    EXPECT_EQ(edgeErrors(), 1u);
    EXPECT_NE(lastEdgeError().find("edge: Tray: its collider reaches the window's right edge"),
              std::string::npos)
        << lastEdgeError();
    EXPECT_EQ(engine.module<EdgeCheck>().findings(), 1);
}

}  // namespace
}  // namespace rt
