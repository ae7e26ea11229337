// The fitted view: bars where the window's shape differs from the camera's,
// screen ↔ world through the fitted viewport, and the canvas match rule.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/ui.h"

namespace rt {
namespace {

constexpr float kGameAspect = 1.7708334f;

class CameraTest : public testing::Test {
  protected:
    CameraTest() {
        engine.log().setEcho(false);
        Scene& scene = engine.createEmptyScene(0, "camera");
        cameraObject = &engine.createObject("Main Camera", scene);
        camera = &cameraObject->addComponent<Camera>();
    }
    void window(int w, int h) { engine.module<Screen>().resize(w, h); }

    Engine engine;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, GameAspectIsFittedWithBarsWhereTheWindowDiffers) {
    struct Case {
        int w, h;
        PixelRect viewport;
    };
    // Spare columns or rows are split evenly; an odd one goes right, or on top
    // (the GL viewport counts rows from the bottom).
    const Case cases[] = {
        {1280, 720, {2, 0, 1275, 720}},   // 16:9: thin bars left and right
        {1024, 768, {0, 95, 1024, 578}},  // 4:3: bars top and bottom
        {1024, 767, {0, 95, 1024, 578}},  // odd spare row on top
        {1440, 720, {82, 0, 1275, 720}},  // 2:1: wide bars left and right
        {1275, 720, {0, 0, 1275, 720}},   // same shape: no bars
    };
    camera->setAspect(kGameAspect);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        window(c.w, c.h);
        EXPECT_EQ(camera->viewport(), c.viewport);
    }
}

TEST_F(CameraTest, ScreenWorldRoundTripThroughTheFittedViewport) {
    camera->setAspect(kGameAspect);
    cameraObject->transform().setLocalPosition({1.5f, -2, -10});
    const float halfWidth = 5 * kGameAspect;
    const std::pair<int, int> windows[] = {{1280, 720}, {1024, 768}, {1440, 720}};
    for (const auto& [w, h] : windows) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        window(w, h);
        const PixelRect vp = camera->viewport();

        for (const Vec3 p :
             {Vec3{0, 0, 0}, Vec3{1.5f, -2, 0}, Vec3{-6.9f, 2.8f, 0}, Vec3{10.3f, -6.9f, 0}}) {
            const Vec3 back = camera->screenToWorld(camera->worldToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-4f);
            EXPECT_NEAR(back.y, p.y, 1e-4f);
            EXPECT_EQ(back.z, 0);
        }
        // The viewport's corners are the view's edges around the camera.
        const Vec3 topLeft = camera->screenToWorld({vp.x, vp.y});
        const Vec3 bottomRight = camera->screenToWorld({vp.x + vp.width, vp.y + vp.height});
        EXPECT_NEAR(topLeft.x, 1.5f - halfWidth, 1e-4f);
        EXPECT_NEAR(topLeft.y, -2 + 5.0f, 1e-4f);
        EXPECT_NEAR(bottomRight.x, 1.5f + halfWidth, 1e-4f);
        EXPECT_NEAR(bottomRight.y, -2 - 5.0f, 1e-4f);
        // The window's own corner lies in a bar, outside the view (or on its edge).
        const Vec3 corner = camera->screenToWorld({0, 0});
        EXPECT_LE(corner.x, topLeft.x + 1e-4f);
        EXPECT_GE(corner.y, topLeft.y - 1e-4f);
        EXPECT_TRUE(corner.x < topLeft.x - 1e-3f || corner.y > topLeft.y + 1e-3f);
    }
}

TEST_F(CameraTest, AspectFollowsTheWindowUntilSet) {
    window(1000, 500);
    EXPECT_FLOAT_EQ(camera->aspect(), 2);
    EXPECT_EQ(camera->viewport(), (PixelRect{0, 0, 1000, 500}));
    camera->setAspect(1);
    EXPECT_EQ(camera->viewport(), (PixelRect{250, 0, 500, 500}));
    camera->resetAspect();
    window(800, 600);
    EXPECT_FLOAT_EQ(camera->aspect(), 800.0f / 600);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCamera) {
    Scene& scene = *engine.activeScene();
    GameObject& second = engine.createObject("Second", scene);
    Camera& other = second.addComponent<Camera>();
    EXPECT_EQ(Camera::main(engine), camera);
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(engine), &other);
    camera->setEnabled(true);
    cameraObject->setActive(false);
    EXPECT_EQ(Camera::main(engine), &other);
    second.setActive(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
}

TEST_F(CameraTest, CanvasKeepsItsShapeInsideTheViewport) {
    camera->setAspect(2);
    window(2000, 500);  // viewport 1000x500 from x = 500
    GameObject& canvasObject = engine.createObject("Canvas", *engine.activeScene());
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    canvas.referenceResolution = {1280, 723};
    canvasObject.transform().setLocalPosition({40, 40, 0});  // the canvas's own transform is unused

    // Height is the tighter side: min(1000/1280, 500/723).
    const float scale = 500.0f / 723;
    EXPECT_FLOAT_EQ(canvas.scale(), scale);
    const Vec2 centre = canvas.canvasToScreen({0, 0});
    EXPECT_FLOAT_EQ(centre.x, 1000);
    EXPECT_FLOAT_EQ(centre.y, 250);
    const Vec2 topRight = canvas.canvasToScreen({640, 361.5f});
    EXPECT_NEAR(topRight.x, 1000 + 640 * scale, 1e-3f);
    EXPECT_NEAR(topRight.y, 0, 1e-3f);
    const Vec2 back = canvas.screenToCanvas(topRight);
    EXPECT_NEAR(back.x, 640, 1e-3f);
    EXPECT_NEAR(back.y, 361.5f, 1e-3f);
    // Clip space of the viewport: the reference's top edge is the viewport's.
    const Vec2 clip = canvas.canvasToClip().apply({640, 361.5f});
    EXPECT_NEAR(clip.x, 640 * scale / 500, 1e-5f);
    EXPECT_NEAR(clip.y, 1, 1e-5f);
}

}  // namespace
}  // namespace rt
