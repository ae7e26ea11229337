// A steady frame — pointer routing, engine update and the draw-list build —
// allocates nothing. This file holds the test program's counting allocator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/image_catalog.h"
#include "platform/render/render_model.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/tween/tweens.h"
#include "support/busy_scene.h"
#include "support/counting_allocator.h"

namespace rt {
namespace {

using AllocationCounter = counting::Scope;

// Gives the frame real work: it receives pointer events and button clicks, and it turns its drawn
// pose in each update so the transforms keep changing.
class Idle final : public Component {
  public:
    int events = 0;
    void onPress() override { ++events; }
    void onDrag() override { ++events; }
    void onRelease() override { ++events; }
    void update() override { transform().pose().rotation += 1; }
    void Clicked() { ++events; }
};
// The buttons hold their handler as the text "Clicked", so the method has to be registered under
// that name to be found.
RT_REGISTER(Idle, RT_HANDLER(Clicked));

// Puts eight quads into the list at order 2, in the midst of sprites with orders 0 to 3, so the
// merging of contributors is measured as well.
class Glitter final : public Component, public DrawContributor {
  public:
    int drawSortingOrder() const override { return 2; }
    void appendQuads(std::vector<DrawQuad>& out, const Affine2& worldToClip) const override {
        for (int i = 0; i < 8; ++i) {
            DrawQuad q;
            q.toClip = worldToClip * transform().drawnLocalToWorld();
            out.push_back(q);
        }
    }
};

// Setup and warm-up may allocate; only the 120 frames after them are counted. The checks at the
// end prove that those frames did route and draw, as an idle engine would pass the zero check too.
TEST(SteadyFrameTest, RoutingUpdatingAndDrawingAllocateNothing) {
    Engine engine;
    engine.log().setEcho(false);
    engine.module<Screen>().resize(1280, 720);
    ImageCatalog& catalog = engine.module<ImageCatalog>();
    std::vector<std::string> images;
    for (int i = 0; i < 10; ++i) {
        images.push_back("station/image_" + std::to_string(i));
        catalog.set(images.back(), {120, 80});
    }
    Scene& scene = engine.createEmptyScene(0, "steady");
    Camera& camera = engine.createObject("Main Camera", scene).addComponent<Camera>();
    camera.setAspect(1.7708334f);

    // Ten columns and six rows from (-5, -3) to (4, 2). Each item has a child sprite, which makes
    // 120 sprites, and each fifth item is drawn only inside the mask.
    for (int i = 0; i < 60; ++i) {
        GameObject& o = engine.createObject("Item", scene);
        o.transform().setLocalPosition(
            {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 3, 0});
        Sprite& s = o.addComponent<Sprite>();
        s.image = images[i % 10];
        s.sortingOrder = i % 4;
        s.maskInteraction = i % 5 ? MaskInteraction::None : MaskInteraction::VisibleInsideMask;
        o.addComponent<BoxCollider2D>();
        o.addComponent<Idle>();
        GameObject& child = engine.createObject("Shadow", scene, &o);
        child.addComponent<Sprite>().image = images[(i + 3) % 10];
    }
    engine.createObject("Mask", scene).addComponent<SpriteMask>().image = images[0];
    engine.createObject("Glitter", scene).addComponent<Glitter>();
    GameObject& canvasObject = engine.createObject("Canvas", scene);
    canvasObject.addComponent<Canvas>();
    GameObject& receiver = engine.createObject("Receiver", scene);
    // The receiver has no collider and no image for a pointer to hit, so its counter stands for
    // button clicks alone; the items count their own events.
    Idle& clicks = receiver.addComponent<Idle>();
    for (int i = 0; i < 6; ++i) {
        GameObject& o = engine.createObject("Button", scene, &canvasObject);
        // The buttons stand at x = -500, -300 and so on up to 500. The first, at (-500, -300), is
        // the one tapped below.
        o.transform().setLocalPosition({-500 + 200.0f * static_cast<float>(i), -300, 0});
        UIImage& image = o.addComponent<UIImage>();
        image.image = images[i];
        // Half full, so the cropping of the quad and its texture runs in the measured frames.
        image.fillAmount = 0.5f;
        UIButton& button = o.addComponent<UIButton>();
        button.target = &receiver;
        button.handler = "Clicked";
    }

    Input& input = engine.module<Input>();
    RenderModel& model = engine.module<RenderModel>();
    // Kept outside the frame so that its buffers survive from one build to the next; a new list
    // per frame would have to allocate again.
    DrawList list;
    const Vec2 item = camera.worldToScreen({-5, -3, 0});
    const Vec2 uiButton = canvasObject.getComponent<Canvas>()->canvasToScreen({-500, -300});
    // A cycle of 20 frames: 0 and 1 tap the button, 2 presses the item, 3 to 18 move it, and 19
    // lets go. The 60 warm-up frames are three whole cycles, so counting starts with a fresh tap,
    // and 120 frames give six taps.
    auto frame = [&](int n) {
        // A tap on the first button, then a drag of an item, over and over.
        switch (n % 20) {
            case 0:
                input.pointerDown(0, uiButton);
                break;
            case 1:
                input.pointerUp(0, uiButton);
                break;
            case 2:
                input.pointerDown(0, item);
                break;
            case 19:
                input.pointerUp(0, item);
                break;
            default:
                // n % 7 shifts the pointer by 0 to 6 pixels, so successive moves differ.
                input.pointerMove(0, {item.x + static_cast<float>(n % 7), item.y});
                break;
        }
        input.keyDown(Key::Back);
        input.keyUp(Key::Back);
        engine.frame(1.0f / 60);
        model.build(list);
    };
    for (int n = 0; n < 60; ++n) frame(n);  // warm up: buffers reach their size
    const int eventsBefore = clicks.events;

    // Declared outside the block so that the counter is gone before the checks run; what the test
    // library allocates for itself is not counted.
    long allocations = 0;
    {
        AllocationCounter counter;
        for (int n = 60; n < 180; ++n) frame(n);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // The frames did route and draw: six clicks, and 120 sprites with 8 glitter quads drawn.
    EXPECT_EQ(clicks.events - eventsBefore, 6);
    EXPECT_EQ(list.world.size(), 128u);
    EXPECT_EQ(list.overlay.size(), 6u);
    EXPECT_EQ(list.masks.size(), 1u);

    // The counter itself works: a fresh allocation is seen.
    AllocationCounter counter;
    // Two allocations: the vector object and its buffer for 100 ints. Freeing them does not change
    // the count.
    auto* probe = new std::vector<int>(100);
    delete probe;
    EXPECT_EQ(counter.count(), 2);
}

// The same measurement on the shared busy scene, with tweens and particles added to the load.
TEST(SteadyFrameTest, BusyStationFrameAllocatesNothing) {
    Engine engine;
    busy::BusyScene scene;
    busy::build(engine, scene);
    for (int n = 0; n < 120; ++n) busy::frame(engine, scene);  // pools and lists reach size

    long allocations = 0;
    {
        AllocationCounter counter;
        for (int n = 0; n < 240; ++n) busy::frame(engine, scene);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // The frames did the work: every tween still runs, particles and sprites are drawn.
    EXPECT_EQ(engine.module<Tweens>().activeCount(), 300u);
    EXPECT_GT(scene.list.world.size(), 150u + 5u * 20u);
}

}  // namespace
}  // namespace rt
