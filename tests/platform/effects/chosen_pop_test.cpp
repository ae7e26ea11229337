// A chosen button's pop: it follows a play of the button's burst, grows and settles back,
// draws in front while it pops (in a canvas and in the world), and a press effect on the
// same button stands aside for it and answers presses again afterwards.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/engine.h"
#include "platform/effects/chosen_pop.h"
#include "platform/effects/particle_effect.h"
#include "platform/effects/press_effect.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {
namespace {

// A 1000x500 window, 100 pixels per world unit, one canvas unit per pixel. Two buttons
// that overlap by half, "a" at the centre before "b" in the hierarchy; "a" pops.
class ChosenPopTest : public testing::Test {
  protected:
    void build(bool world) {
        engine.log().setEcho(false);
        engine.module<Screen>().resize(1000, 500);
        Scene& scene = engine.createEmptyScene(0, "pop");
        engine.createObject("Main Camera", scene).addComponent<Camera>().halfHeight = 2.5f;
        GameObject* parent = nullptr;
        if (!world) {
            parent = &engine.createObject("Canvas", scene);
            parent->addComponent<Canvas>().referenceResolution = {1000, 500};
        }
        for (const char* name : {"a", "b"}) {
            GameObject& o = engine.createObject(name, scene, parent);
            if (name[0] == 'b')
                o.transform().setLocalPosition(world ? Vec3{1, 0, 0} : Vec3{100, 0, 0});
            if (world) {
                Sprite& sprite = o.addComponent<Sprite>();
                sprite.image = name;
                sprite.size = {2, 1};
            } else {
                UIImage& image = o.addComponent<UIImage>();
                image.image = name;
                image.size = {200, 100};
                o.addComponent<UIButton>();
                o.addComponent<PressEffect>();
            }
        }
        GameObject& a = *engine.findObject(world ? "a" : "Canvas");
        button = world ? &a : a.child(0);
        pop = &button->addComponent<ChosenPop>();
        GameObject& burstObject = engine.createObject("Burst", scene, button);
        burst = &burstObject.addComponent<ParticleEffect>();
        burst->playOnEnable = false;
        frame();
    }
    void frame() { engine.frame(1.0f / 60); }
    // Which of the two is drawn on top.
    std::string_view drawnOnTop() {
        const DrawList& list = engine.module<RenderModel>().build();
        std::string_view top;
        for (const auto* quads : {&list.world, &list.overlay})
            for (const DrawQuad& q : *quads)
                if (q.image == "a" || q.image == "b") top = q.image;
        return top;
    }

    Engine engine;
    GameObject* button = nullptr;
    ChosenPop* pop = nullptr;
    ParticleEffect* burst = nullptr;
};

TEST_F(ChosenPopTest, ItPopsWithItsBurstInFrontAndTheButtonsPressComesBackAfter) {
    build(/*world=*/false);
    Input& input = engine.module<Input>();
    const Vec2 onlyA{450, 250};
    input.pointerDown(0, onlyA);
    input.pointerUp(0, onlyA);
    frame();
    EXPECT_FALSE(pop->isPopping()) << "a press alone is not a choice";
    ASSERT_EQ(drawnOnTop(), "b");

    burst->play();  // what a choice handler does
    frame();
    EXPECT_TRUE(pop->isPopping());
    EXPECT_FALSE(button->getComponent<PressEffect>()->enabled()) << "one writer of the pose";
    EXPECT_EQ(drawnOnTop(), "a");
    float largest = 0;
    for (int i = 0; i < 40; ++i) {
        largest = std::max(largest, button->transform().feel().scale.y);
        frame();
    }
    EXPECT_NEAR(largest, 1 + pop->grow, 0.04f) << "with a small overshoot at most";
    EXPECT_FALSE(pop->isPopping());
    EXPECT_TRUE(button->transform().feel().isRest());
    EXPECT_EQ(drawnOnTop(), "b");

    EXPECT_TRUE(button->getComponent<PressEffect>()->enabled());
    input.pointerDown(0, onlyA);
    frame();
    EXPECT_LT(button->transform().feel().scale.y, 1) << "it squashes under a press again";
}

TEST_F(ChosenPopTest, InTheWorldItDrawsOverItsSortingOrderButNotOverAHigherOne) {
    build(/*world=*/true);
    burst->play();
    frame();
    EXPECT_EQ(drawnOnTop(), "a");
    engine.findObject("b")->getComponent<Sprite>()->sortingOrder = 1;
    EXPECT_EQ(drawnOnTop(), "b");
}

TEST_F(ChosenPopTest, APausedGameHoldsThePop) {
    build(/*world=*/false);
    burst->play();
    for (int i = 0; i < 6; ++i) frame();
    const float held = button->transform().feel().scale.x;
    engine.time().timeScale = 0;
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_TRUE(pop->isPopping());
    EXPECT_FLOAT_EQ(button->transform().feel().scale.x, held);
}

}  // namespace
}  // namespace rt
