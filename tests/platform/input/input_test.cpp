// Pointer routing: press to the topmost target, drag every held frame,
// release to the pressed object, the UI first, one finger at a time.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/services/recording_device.h"

namespace rt {
namespace {

// Writes "<object>:<event>" to a shared journal; remembers where the pointer was.
class PointerProbe final : public Component {
  public:
    // Not owned, and note() uses it without a null check, so it has to be set before the first
    // pointer event reaches the probe.
    std::vector<std::string>* journal = nullptr;
    std::vector<Vec2> dragPositions;
    bool throwOnPress = false;
    void onPress() override {
        // The note comes before the throw, so the journal shows that a faulty probe was reached
        // too.
        note("press");
        if (throwOnPress) throw std::runtime_error("clumsy");
    }
    void onDrag() override {
        note("drag");
        // Asks Input during the callback, so with several fingers this is the position of the
        // finger being handled, as the multi-touch test expects.
        dragPositions.push_back(engine().module<Input>().pointerPosition());
    }
    void onRelease() override { note("release"); }

  private:
    void note(const char* what) { journal->push_back(gameObject().name() + ":" + what); }
};

class ClickProbe final : public Component {
  public:
    std::vector<std::string> clicks;
    void Clicked() { clicks.push_back("Clicked"); }
    void Chosen(int v) { clicks.push_back("Chosen " + std::to_string(v)); }
};
// Buttons name their handler as text, such as "Clicked", so the methods must be registered under
// those names to be found. A renamed method needs the same change in the tests that set a handler.
RT_REGISTER(ClickProbe, RT_HANDLER(Clicked) RT_HANDLER(Chosen));

// Answers presses its object cannot take, while it says it shows.
class RefusalProbe final : public Component, public RefusedPressListener {
  public:
    std::vector<std::string>* journal = nullptr;
    bool shows = true;
    // The point is ignored: the tests steer the answer through `shows` alone. When it is false the
    // press has to go on to what lies below.
    bool answersRefusedPress(Vec2) const override { return shows; }
    void onRefusedPress() override { journal->push_back(gameObject().name() + ":refused"); }
};

// A 1000x500 window and a camera of aspect 2 and half-height 2.5 at the
// origin: 100 pixels per unit, world (0, 0) at pixel (500, 250). The canvas
// has scale 1 (a canvas unit is a pixel) and its centre on that pixel too.
class InputTest : public testing::Test {
  protected:
    InputTest() {
        engine.log().setEcho(false);
        engine.module<Screen>().resize(1000, 500);
        // One finger is the starting point of each test; those about several fingers switch it on
        // themselves.
        input().setMultiTouch(false);
        freshScene();
    }
    // Replaces the scene, so a table of cases starts each one clean.
    void freshScene() {
        scene = &engine.createEmptyScene(0, "input");
        engine.createObject("Main Camera", *scene).addComponent<Camera>().halfHeight = 2.5f;
        // The vector is emptied, not replaced, so a probe's pointer to it stays good. The three
        // cached pointers below belong to the old scene and must be reset with it; canvas() and
        // receiver() then create new objects on their next use.
        journal.clear();
        canvas_ = nullptr;
        receiver_ = nullptr;
        clicks_ = nullptr;
    }
    Input& input() { return engine.module<Input>(); }
    // From world units to window pixels. Pixel y grows downwards, hence the minus: px(0.9, -0.9)
    // is (590, 340). As a canvas unit is a pixel, px(3, 0) is also canvas x 300.
    static Vec2 px(float x, float y) { return {500 + 100 * x, 250 - 100 * y}; }
    void frame() { engine.frame(1.0f / 60); }

    // A 2x2-unit box target at (x, y); no sprite when order is nullopt.
    GameObject& target(const std::string& name, Vec2 at, std::optional<int> order,
                       GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, *scene, parent);
        o.transform().setLocalPosition({at.x, at.y, 0});
        o.addComponent<BoxCollider2D>().size = {2, 2};
        // Tests whether an order was given, not its value: an order of 0 still gets a sprite.
        if (order) {
            Sprite& s = o.addComponent<Sprite>();
            s.sortingOrder = *order;
            s.size = {2, 2};
        }
        o.addComponent<PointerProbe>().journal = &journal;
        return o;
    }
    // Both events arrive before the frame runs, so a single frame has to deliver the press and the
    // release. Tests that need a held pointer call pointerDown() and frame() themselves.
    void tap(Vec2 pixel) {
        input().pointerDown(0, pixel);
        input().pointerUp(0, pixel);
        frame();
    }
    Canvas& canvas() {
        if (!canvas_) {
            GameObject& o = engine.createObject("Canvas", *scene);
            canvas_ = &o.addComponent<Canvas>();
            // The same size as the window, which is what keeps the canvas scale at 1 and lets the
            // tests use pixel sums for UI positions.
            canvas_->referenceResolution = {1000, 500};
        }
        return *canvas_;
    }
    // A 200x100 UI image centred at canvas point `at`.
    UIImage& panel(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
        // The shared canvas is created here only when no parent is passed. Siblings created later
        // lie on top, so the order of panel() and button() calls decides which one a touch meets.
        GameObject& o = engine.createObject(name, *scene, parent ? parent : &canvas().gameObject());
        o.transform().setLocalPosition({at.x, at.y, 0});
        UIImage& image = o.addComponent<UIImage>();
        image.size = {200, 100};
        return image;
    }
    UIButton& button(const std::string& name, Vec2 at) {
        UIButton& b = panel(name, at).gameObject().addComponent<UIButton>();
        b.target = &receiver();
        b.handler = "Clicked";
        return b;
    }
    GameObject& receiver() {
        if (!receiver_) {
            receiver_ = &engine.createObject("Receiver", *scene);
            clicks_ = &receiver_->addComponent<ClickProbe>();
        }
        return *receiver_;
    }
    const std::vector<std::string>& clicks() {
        // Makes sure clicks_ is set even in a scene where no button has been made yet. The
        // reference returned is good until freshScene().
        receiver();
        return clicks_->clicks;
    }

    Engine engine;
    Scene* scene = nullptr;
    std::vector<std::string> journal;

  private:
    Canvas* canvas_ = nullptr;
    GameObject* receiver_ = nullptr;
    ClickProbe* clicks_ = nullptr;
};

TEST_F(InputTest, TopmostOverlappingColliderTakesThePress) {
    struct Case {
        const char* what;
        std::optional<int> first, second;  // sorting orders; nullopt: no sprite
        bool secondDisabled, secondInactive;
        const char* winner;
    };
    const Case cases[] = {
        {"equal orders: later in hierarchy", 0, 0, false, false, "B"},
        {"higher order wins over hierarchy", 5, 0, false, false, "A"},
        {"no sprite counts as 0", std::nullopt, -1, false, false, "A"},
        {"no sprite loses to 1", 1, std::nullopt, false, false, "A"},
        {"disabled collider is skipped", 0, 9, true, false, "A"},
        {"inactive object is skipped", 0, 9, false, true, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshScene();
        // A covers -1 to 1 and B covers -0.5 to 1.5 on both axes, so the tap at (0.25, 0.25) lies
        // in both and the outcome hangs on the orders and switches alone.
        target("A", {0, 0}, c.first);
        GameObject& b = target("B", {0.5f, 0.5f}, c.second);
        b.getComponent<BoxCollider2D>()->setEnabled(!c.secondDisabled);
        b.setActive(!c.secondInactive);

        tap(px(0.25f, 0.25f));
        const std::string w = c.winner;
        EXPECT_EQ(journal, (std::vector<std::string>{w + ":press", w + ":release"}));
    }
}

TEST_F(InputTest, EveryComponentOfThePressedObjectGetsThePressDespiteAFault) {
    GameObject& a = target("A", {0, 0}, 0);
    a.getComponent<PointerProbe>()->throwOnPress = true;
    a.addComponent<PointerProbe>().journal = &journal;
    // Three probes sit on one object: the first throws, the second works, the third is disabled.
    // Two presses in the journal mean that the throw did not stop the second and that the third
    // was passed over.
    PointerProbe& asleep = a.addComponent<PointerProbe>();
    asleep.journal = &journal;
    asleep.setEnabled(false);

    input().pointerDown(0, px(0, 0));
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:press", "A:press"}));
    // Must hold before the line is read by index. The fault is caught and logged once, with the
    // callback's name and the exception's text.
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_NE(engine.log().lines()[0].text.find(".onPress: clumsy"), std::string::npos);
}

TEST_F(InputTest, DragArrivesEveryHeldFrameMovedOrNot) {
    GameObject& a = target("A", {0, 0}, 0);
    input().pointerDown(0, px(0, 0));
    frame();  // the press frame itself does not drag
    EXPECT_EQ(journal, (std::vector<std::string>{"A:press"}));
    EXPECT_EQ(input().heldObject(), &a);

    for (int i = 0; i < 4; ++i) frame();
    input().pointerMove(0, {10, 20});  // far outside the collider
    frame();
    frame();
    // Lifted where it already was. The drags are the four still frames, the frame of the move and
    // the one after it, six in all; the release frame adds none, nor does the frame after it.
    input().pointerUp(0, {10, 20});
    frame();
    frame();

    std::vector<std::string> expected = {"A:press"};
    expected.insert(expected.end(), 6, "A:drag");
    expected.push_back("A:release");
    EXPECT_EQ(journal, expected);
    const auto& seen = a.getComponent<PointerProbe>()->dragPositions;
    ASSERT_EQ(seen.size(), 6u);
    // Index 3 is the last of the four still frames, index 4 the frame that brought the move.
    EXPECT_EQ(seen[3], px(0, 0));
    EXPECT_EQ(seen[4], (Vec2{10, 20}));
    EXPECT_FALSE(input().isPointerDown());
}

TEST_F(InputTest, ReleaseGoesToThePressedObject) {
    struct Case {
        const char* what;
        int meanwhile;  // 0 nothing, 1 disable A's collider, 2 destroy A
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {"released over another collider", 0, {"A:drag", "A:release"}},
        {"collider disabled meanwhile", 1, {"A:drag", "A:release"}},
        {"object destroyed meanwhile", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshScene();
        GameObject& a = target("A", {-3, 0}, 0);
        // B lies under the release point in each case and must hear nothing, even when A is gone
        // and no one else could take the release.
        target("B", {3, 0}, 0);

        input().pointerDown(0, px(-3, 0));
        frame();
        if (c.meanwhile == 1) a.getComponent<BoxCollider2D>()->setEnabled(false);
        // Destroyed between the press and the next frame, while the pointer still holds it. The
        // move and the lift that follow must then reach no object.
        if (c.meanwhile == 2) engine.destroy(a);
        input().pointerMove(0, px(3, 0));
        frame();
        input().pointerUp(0, px(3, 0));
        frame();

        std::vector<std::string> expected = {"A:press"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(journal, expected);
    }
}

TEST_F(InputTest, TapBetweenTwoFramesPressesAndReleasesWithoutDrag) {
    target("A", {0, 0}, 0);
    // The box reaches 1 unit from its centre, so 0.9 on both axes is just inside its corner.
    tap(px(0.9f, -0.9f));
    tap(px(1.1f, 0));  // just outside
    EXPECT_EQ(journal, (std::vector<std::string>{"A:press", "A:release"}));
}

TEST_F(InputTest, RaycastTargetImageBlocksWhatLiesBelow) {
    target("World", {0, 0}, 100);
    // Made before the cover, so it lies beneath it. The world object's order of 100 does not lift
    // it above the UI.
    UIButton& below = button("Below", {0, 0});
    UIImage& cover = panel("Cover", {0, 0});

    struct Case {
        const char* what;
        bool coverCatches, coverActive;
        size_t clicks;
    };
    const Case cases[] = {
        {"cover blocks the button and the world", true, true, 0},
        {"cover that does not catch: the button below clicks", false, true, 1},
        {"inactive cover: the button below clicks", true, false, 1},
    };
    // The scene is shared by the cases, so clicks add up: the expected totals are 0, 1 and 2.
    size_t clicked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cover.raycastTarget = c.coverCatches;
        cover.gameObject().setActive(c.coverActive);
        tap(px(0, 0));
        EXPECT_TRUE(journal.empty());
        clicked += c.clicks;
        EXPECT_EQ(clicks().size(), clicked);
    }
    // With no UI over it the world gets the press.
    below.gameObject().setActive(false);
    cover.gameObject().setActive(false);
    tap(px(0, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"World:press", "World:release"}));
}

TEST_F(InputTest, ButtonClicksOnPressAndReleaseOverIt) {
    struct Case {
        const char* what;
        Vec2 releaseAt;
        bool disableMeanwhile, interactable;
        size_t clicks;
    };
    // Release points are in world units. A button reaches 100 pixels sideways and 50 up and down,
    // so (0.9, 0.4), 90 and 40 pixels off, is still on it; (3, 0) is the centre of "Other".
    const Case cases[] = {
        {"released over it", {0.9f, 0.4f}, false, true, 1},
        {"released elsewhere", {2, 2}, false, true, 0},
        {"released over another button", {3, 0}, false, true, 0},
        {"disabled while held", {0, 0}, true, true, 0},
        {"not interactable", {0, 0}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshScene();
        target("World", {0, 0}, 0);
        UIButton& b = button("Play", {0, 0});
        // A button that is not interactable gives no click but still keeps the press from the
        // world object beneath, which the empty journal checks.
        b.interactable = c.interactable;
        button("Other", {300, 0});  // a lift here clicks neither

        input().pointerDown(0, px(0, 0));
        frame();
        if (c.disableMeanwhile) b.setEnabled(false);
        input().pointerUp(0, px(c.releaseAt.x, c.releaseAt.y));
        frame();
        EXPECT_EQ(clicks().size(), c.clicks);
        EXPECT_TRUE(journal.empty()) << "the world below must not get the press";
    }
}

TEST_F(InputTest, TopmostButtonClicksWithItsArgumentAndChildImagesCountForIt) {
    UIButton& under = button("Under", {0, 0});
    under.handler = "Chosen";
    under.argument = 1;
    under.hasArgument = true;
    UIButton& over = button("Over", {50, 0});
    over.handler = "Chosen";
    over.argument = 2;
    over.hasArgument = true;
    // An icon of the upper button that sticks out over the lower one: the
    // touch is the icon's, and so the click is the upper button's.
    panel("Icon", {-120, 0}, &over.gameObject()).size = {20, 20};

    // In canvas x, "Under" spans -100 to 100 and "Over" -50 to 150. The taps land at 20, in both;
    // at -90, left of "Over"; and at -70, on the icon, which spans -80 to -60 because its -120
    // counts from its parent at 50.
    tap(px(0.2f, 0));   // both buttons: the later one is on top
    tap(px(-0.9f, 0));  // only the lower one
    tap(px(-0.7f, 0));  // the icon, at canvas x -70
    EXPECT_EQ(clicks(), (std::vector<std::string>{"Chosen 2", "Chosen 1", "Chosen 2"}));
}

TEST_F(InputTest, SecondFingerIsIgnoredWhileMultiTouchIsOff) {
    target("A", {-3, 0}, 0);
    GameObject& b = target("B", {3, 0}, 0);
    input().pointerDown(0, px(-3, 0));
    frame();
    input().pointerDown(1, px(3, 0));
    input().pointerMove(1, px(3, 0.5f));
    frame();
    // The second finger's press and move must not shift the position reported for the first, nor
    // may its lift, sent first below, end the first finger's hold.
    EXPECT_EQ(input().pointerPosition(), px(-3, 0));
    input().pointerUp(1, px(3, 0));
    input().pointerUp(0, px(-3, 0));
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:press", "A:drag", "A:release"}));

    // With multi-touch on each finger holds its own object and reads its own position.
    journal.clear();
    input().setMultiTouch(true);
    input().pointerDown(0, px(-3, 0));
    input().pointerDown(1, px(3, 0));
    frame();
    input().pointerMove(1, px(3.5f, 0));
    frame();
    input().pointerUp(1, px(3.5f, 0));
    frame();
    // In the last frame B's release comes before A's drag: lifts are delivered ahead of that
    // frame's drags. Finger 0 is still down at the end.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:press", "B:press", "A:drag", "B:drag",
                                                 "B:release", "A:drag"}));
    EXPECT_EQ(b.getComponent<PointerProbe>()->dragPositions.back(), px(3.5f, 0));
}

TEST_F(InputTest, MultiTouchFollowsTheDeviceSwitch) {
    target("A", {-3, 0}, 0);
    target("B", {3, 0}, 0);
    auto device = std::make_unique<rt::RecordingDevice>(engine.log());
    device->setMultiTouch(false);
    engine.provide<rt::Device>(std::move(device));
    // Called after the device is in place, so this shows that a later request does not override
    // it: the second finger's press on B is dropped.
    input().setMultiTouch(true);  // the device's switch wins
    input().pointerDown(0, px(-3, 0));
    input().pointerDown(1, px(3, 0));
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:press"}));
}

TEST_F(InputTest, WorksWhilePausedAndBackKeyCountsOncePerPress) {
    engine.time().timeScale = 0;
    target("A", {0, 0}, 0);
    tap(px(0, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"A:press", "A:release"}));

    input().keyDown(Key::Back);
    frame();
    EXPECT_TRUE(input().backPressedThisFrame());
    EXPECT_TRUE(input().isKeyDown(Key::Back));
    // No keyUp came in between, so this is the same press: the key stays down but does not count
    // again.
    input().keyDown(Key::Back);  // key repeat
    frame();
    EXPECT_FALSE(input().backPressedThisFrame());
    // Up and down within one frame still make a new press. In the frame after it the key is merely
    // held.
    input().keyUp(Key::Back);
    input().keyDown(Key::Back);
    frame();
    EXPECT_TRUE(input().backPressedThisFrame());
    frame();
    EXPECT_FALSE(input().backPressedThisFrame());
}

TEST_F(InputTest, APressItsObjectCannotTakeGoesToItsListenersAloneAndNeverOverWhatAnswers) {
    struct Case {
        const char* what;
        bool listens, shows;
        bool workingBelow;  // an enabled collider under the same point, lower in order
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"alone under the finger: refused, and nothing else of it hears",
         true,
         true,
         false,
         {"A:refused"}},
        {"over something that answers: that takes it", true, true, true, {"B:press", "B:release"}},
        {"not showing: the press goes on to what lies below",
         true,
         false,
         true,
         {"B:press", "B:release"}},
        {"nobody listening: nothing, as before", false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshScene();
        // B has the lower order, 1 against A's 5, so A would win the tap if its collider were
        // enabled. A also carries the PointerProbe from target(), which must stay silent in each
        // case.
        if (c.workingBelow) target("B", {0.5f, 0.5f}, 1);
        GameObject& a = target("A", {0, 0}, 5);
        a.getComponent<BoxCollider2D>()->setEnabled(false);
        if (c.listens) {
            auto& probe = a.addComponent<RefusalProbe>();
            probe.journal = &journal;
            probe.shows = c.shows;
        }
        tap(px(0.25f, 0.25f));
        EXPECT_EQ(journal, c.heard);
    }
}

TEST_F(InputTest, AScreenButtonThatTakesNoPressIsOfferedItAsRefused) {
    UIButton& b = button("Button", {0, 0});
    auto& probe = b.gameObject().addComponent<RefusalProbe>();
    probe.journal = &journal;
    // Shows that the ordinary press and release callbacks are held back while the button refuses,
    // and come again once it is interactable.
    b.gameObject().addComponent<PointerProbe>().journal = &journal;
    b.interactable = false;
    tap(px(0, 0));
    EXPECT_EQ(journal, std::vector<std::string>{"Button:refused"});
    EXPECT_TRUE(clicks().empty());
    b.interactable = true;
    tap(px(0, 0));
    // The journal was not cleared, so the refusal from the first tap leads the list; the second
    // tap adds no further one.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Button:refused", "Button:press", "Button:release"}));
    EXPECT_EQ(clicks(), std::vector<std::string>{"Clicked"});
}

}  // namespace
}  // namespace rt
