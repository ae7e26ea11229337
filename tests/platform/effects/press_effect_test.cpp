// Press feedback: a pressed button is drawn squashed in the frame of the press, stays so
// while held, and pops back to rest after the release; the same for world tap buttons and
// UI buttons, and for a tap that goes down and up between two frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/effects/press_effect.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {
namespace {

// A 1000x500 window, a camera of aspect 2 and half-height 2.5: 100 pixels per unit; the
// canvas has one canvas unit per pixel. One button of each kind, at the window's centre.
class PressEffectTest : public testing::Test {
  protected:
    enum class Kind { WorldSprite, UiButton };

    void build(Kind kind, bool interactable = true) {
        engine.log().setEcho(false);
        engine.module<Screen>().resize(1000, 500);
        Scene& scene = engine.createEmptyScene(0, "press");
        engine.createObject("Main Camera", scene).addComponent<Camera>().halfHeight = 2.5f;
        if (kind == Kind::WorldSprite) {
            GameObject& o = engine.createObject("Door", scene);
            Sprite& sprite = o.addComponent<Sprite>();
            sprite.image = "door";
            sprite.size = {2, 1};
            o.addComponent<BoxCollider2D>().size = {2, 1};
            effect = &o.addComponent<PressEffect>();
        } else {
            GameObject& canvas = engine.createObject("Canvas", scene);
            canvas.addComponent<Canvas>().referenceResolution = {1000, 500};
            GameObject& o = engine.createObject("Play", scene, &canvas);
            o.addComponent<UIImage>().size = {200, 100};
            o.addComponent<UIButton>().interactable = interactable;
            effect = &o.addComponent<PressEffect>();
        }
        frame();
        rest = drawn();
    }
    void frame() { engine.frame(1.0f / 60); }
    // The button's quad: its height and its bottom edge, in the view's clip space.
    struct Quad {
        float height, bottom;
    };
    Quad drawn() {
        const DrawList& list = engine.module<RenderModel>().build();
        const DrawQuad& q = list.world.empty() ? list.overlay.at(0) : list.world.at(0);
        const Vec2 lo = q.toClip.apply({0, 0}), hi = q.toClip.apply({1, 1});
        return {hi.y - lo.y, lo.y};
    }
    Input& input() { return engine.module<Input>(); }

    Engine engine;
    PressEffect* effect = nullptr;
    Quad rest{};
};

const Vec2 kCentre{500, 250};

TEST_F(PressEffectTest, APressSquashesTheButtonOntoItsBottomInTheSameFrameAndReleasePopsItBack) {
    for (const Kind kind : {Kind::WorldSprite, Kind::UiButton}) {
        SCOPED_TRACE(kind == Kind::WorldSprite ? "world tap button" : "UI button");
        build(kind);
        input().pointerDown(0, kCentre);
        frame();
        const Quad pressed = drawn();
        EXPECT_LT(pressed.height, rest.height * 0.9f) << "squashed in the frame of the press";
        EXPECT_NEAR(pressed.bottom, rest.bottom, 1e-4f) << "onto its bottom edge";
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_FLOAT_EQ(drawn().height, pressed.height) << "held down, it stays down";

        input().pointerUp(0, kCentre);
        frame();
        EXPECT_GT(drawn().height, pressed.height) << "on its way back";
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_FLOAT_EQ(drawn().height, rest.height);
        EXPECT_FLOAT_EQ(drawn().bottom, rest.bottom);
        EXPECT_FALSE(effect->isPressed());
    }
}

TEST_F(PressEffectTest, ATapBetweenTwoFramesStillShowsItsPress) {
    for (const Kind kind : {Kind::WorldSprite, Kind::UiButton}) {
        build(kind);
        input().pointerDown(0, kCentre);
        input().pointerUp(0, kCentre);
        frame();
        EXPECT_LT(drawn().height, rest.height * 0.9f);
    }
}

TEST_F(PressEffectTest, AButtonThatTakesNoPressDoesNotMove) {
    build(Kind::UiButton, /*interactable=*/false);
    input().pointerDown(0, kCentre);
    frame();
    EXPECT_FLOAT_EQ(drawn().height, rest.height);
}

TEST_F(PressEffectTest, ItAnswersWhileTheGameIsPaused) {
    build(Kind::UiButton);
    engine.time().timeScale = 0;
    input().pointerDown(0, kCentre);
    frame();
    EXPECT_LT(drawn().height, rest.height * 0.9f);
    input().pointerUp(0, kCentre);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(drawn().height, rest.height) << "the pop runs in real time";
}

TEST_F(PressEffectTest, ARefusedPressShakesInsteadOfSquashingAndSettlesAtRest) {
    build(Kind::WorldSprite);
    // The refusal comes first in the frame of the press; the squash asked for with it gives way.
    effect->refuse();
    effect->press();
    frame();
    EXPECT_TRUE(effect->isShaking());
    EXPECT_EQ(effect->transform().feel().scale, (Vec2{1, 1})) << "not squashed";
    float reach = 0;
    for (int i = 0; i < 30; ++i) {
        frame();
        reach = std::max(reach, std::abs(effect->transform().feel().position.x));
    }
    EXPECT_GT(reach, 0.03f) << "it went from side to side";
    EXPECT_FALSE(effect->isShaking());
    EXPECT_TRUE(effect->transform().feel().isRest());
}

}  // namespace
}  // namespace rt
