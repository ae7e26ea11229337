// The broad phase changes nothing but the cost: on randomised scenes of moving boxes and
// circles (rotated, scaled, under parents, some sharing an object, triggers and solid ones,
// zones without a body, colliders for the finger only, colliders switched off and on and objects
// deactivated on the way), the grid gives exactly the enter, stay and exit callbacks, in the same
// order, as testing every pair. A few zones are big enough to stay out of the grid's cells.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"

namespace {

class ContactJournal : public rt::Component {
  public:
    std::vector<std::string>* journal = nullptr;
    void onTriggerEnter(rt::Collider2D& other) override { note("enter", other); }
    void onTriggerStay(rt::Collider2D& other) override { note("stay", other); }
    void onTriggerExit(rt::Collider2D& other) override { note("exit", other); }

  private:
    void note(const char* phase, rt::Collider2D& other) {
        journal->push_back(std::to_string(engine().time().frameCount) + " " + gameObject().name() +
                           " " + phase + " " + other.gameObject().name());
    }
};
RT_REGISTER(ContactJournal);

// Plays one randomised scene and returns its journal.
std::vector<std::string> play(unsigned seed, int colliders, bool allPairs) {
    rt::Engine engine;
    engine.log().setEcho(false);
    engine.module<rt::PhysicsWorld>().setAllPairs(allPairs);
    rt::Scene& scene = engine.createEmptyScene(0, "sweep");
    std::vector<std::string> journal;
    std::mt19937 random(seed);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };

    std::vector<rt::GameObject*> movers;
    std::vector<rt::Collider2D*> all;
    rt::GameObject* parent = nullptr;
    for (int i = 0; i < colliders; ++i) {
        // Now and then a second collider on the previous object, or a child of it.
        const int roll = static_cast<int>(random() % 10);
        rt::GameObject* object = nullptr;
        if (roll == 0 && !movers.empty()) {
            object = movers.back();
        } else {
            object = &engine.createObject("o" + std::to_string(i), scene,
                                          roll == 1 && parent ? parent : nullptr);
            object->transform().setLocalPosition({uniform(-12, 12), uniform(-7, 7), 0});
            object->transform().setLocalEulerAngles({0, 0, uniform(0, 360)});
            // Now and then a zone as big as a good part of the screen.
            const float s = roll == 4 && random() % 4 == 0 ? uniform(5, 9) : uniform(0.4f, 2.0f);
            object->transform().setLocalScale({s, roll == 2 ? s * 0.5f : s, 1});
            object->addComponent<ContactJournal>().journal = &journal;
            movers.push_back(object);
            if (roll == 3) parent = object;
        }
        rt::Collider2D* collider = nullptr;
        if (random() % 2) {
            auto& box = object->addComponent<rt::BoxCollider2D>();
            box.size = {uniform(0.2f, 2.5f), uniform(0.2f, 2.5f)};
            collider = &box;
        } else {
            auto& circle = object->addComponent<rt::CircleCollider2D>();
            circle.radius = uniform(0.1f, 1.2f);
            collider = &circle;
        }
        collider->offset = {uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f)};
        collider->isTrigger = random() % 3 != 0;
        collider->hasBody = random() % 5 != 0;
        collider->touchOnly = random() % 20 == 0;
        all.push_back(collider);
    }

    for (int frame = 0; frame < 80; ++frame) {
        for (rt::GameObject* o : movers) {
            const rt::Vec3 p = o->transform().localPosition();
            o->transform().setLocalPosition(
                {p.x + uniform(-0.3f, 0.3f), p.y + uniform(-0.3f, 0.3f), 0});
        }
        // A few leave and come back.
        rt::Collider2D* c = all[random() % all.size()];
        c->setEnabled(!c->enabled());
        if (frame % 9 == 0) {
            rt::GameObject* o = movers[random() % movers.size()];
            o->setActive(!o->activeSelf());
        }
        engine.frame(rt::Time::kFixedStep);
    }
    return journal;
}

struct Scene {
    unsigned seed;
    int colliders;
};

class BroadPhase : public testing::TestWithParam<Scene> {};

TEST_P(BroadPhase, GivesTheSameCallbacksAsEveryPair) {
    const auto swept = play(GetParam().seed, GetParam().colliders, false);
    const auto everyPair = play(GetParam().seed, GetParam().colliders, true);
    ASSERT_GT(everyPair.size(), 20u) << "the scene should be busy with contacts";
    EXPECT_EQ(swept, everyPair);
}

INSTANTIATE_TEST_SUITE_P(Random, BroadPhase,
                         testing::Values(Scene{1, 40}, Scene{2, 120}, Scene{3, 300}, Scene{4, 17}));

}  // namespace
