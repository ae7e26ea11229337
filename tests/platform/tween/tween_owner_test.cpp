// A tween's callbacks belong to the component whose callback made it. The maker below
// captures `this`, as station controllers do; once it is gone, a call would touch freed
// memory (ASan names it in the sanitized tree), so the callbacks must be dropped while
// the tween itself runs on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene_loader.h"
#include "platform/tween/tweens.h"

namespace {

using rt::GameObject;
namespace tw = rt::tween;

struct Calls {
    int starts = 0;
    int completions = 0;
    int secondCompletions = 0;
};
Calls* calls = nullptr;

// Moves "Product" to x = 10 over 1 s from its start(); the completion makes a second tween
// back to 0 over 1 s, as a station's chain of moves does.
class Maker : public rt::Component {
  public:
    bool keepProduct = false;
    void start() override {
        GameObject& product = *engine().findObject("Product");
        if (keepProduct) engine().keepAcrossLoads(product);
        tw::moveLocalTo(product, {10, 0, 0}, 1)
            .onStart([this] {
                ++mine;
                ++calls->starts;
            })
            .onComplete([this, &product] {
                ++mine;
                ++calls->completions;
                tw::moveLocalTo(product, {0, 0, 0}, 1).onComplete([this] {
                    ++mine;
                    ++calls->secondCompletions;
                });
            });
    }
    int mine = 0;
};
RT_REGISTER(Maker);

// Scene 0: "Product" and "Maker"; scene 1: "Elsewhere".
class OwnerSceneLoader : public rt::SceneLoader {
  public:
    bool keepProduct = false;
    std::unique_ptr<rt::Scene> build(rt::Engine& engine, int index) override {
        auto scene = std::make_unique<rt::Scene>(index, "scene" + std::to_string(index));
        if (index == 0) {
            engine.createObject("Product", *scene);
            engine.createObject("Maker", *scene).addComponent<Maker>().keepProduct = keepProduct;
        } else {
            engine.createObject("Elsewhere", *scene);
        }
        return scene;
    }
    int sceneCount() const override { return 2; }
};

enum class Ending { DestroyObject, DestroyComponent, LoadNextScene, Deactivate, Nothing };

struct OwnerCase {
    const char* name;
    Ending ending;
    double at;  // seconds after the maker's start: before the first tween's start, or mid-way
    int completions;
    int secondCompletions;
};
void PrintTo(const OwnerCase& c, std::ostream* out) {
    *out << c.name;
}

class TweenOwnerTest : public testing::TestWithParam<OwnerCase> {
  protected:
    void SetUp() override {
        calls = &counts;
        engine.log().setEcho(false);
        auto loader = std::make_unique<OwnerSceneLoader>();
        loader->keepProduct = GetParam().ending == Ending::LoadNextScene;
        engine.setSceneLoader(std::move(loader));
        engine.loadScene(0);
    }
    void TearDown() override { calls = nullptr; }

    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 16) engine.frame(1.0f / 16);
    }

    Calls counts;
    rt::Engine engine;
};

TEST_P(TweenOwnerTest, Tween_CallbacksGoWithTheComponentThatMadeThem) {
    const OwnerCase& c = GetParam();
    engine.frame(0);  // the load, the maker's start and the first tween's creation
    GameObject* product = engine.findObject("Product");
    ASSERT_NE(product, nullptr);
    const rt::Ref<GameObject> productRef(*product);
    run(c.at);

    const double atEnding = productRef->transform().localPosition().x;
    GameObject& maker = *engine.findObject("Maker");
    switch (c.ending) {
        case Ending::DestroyObject:
            engine.destroy(maker);
            break;
        case Ending::DestroyComponent:
            engine.destroy(*maker.getComponent<Maker>());
            break;
        case Ending::LoadNextScene:
            engine.loadScene(1);
            break;
        case Ending::Deactivate:
            maker.setActive(false);
            break;
        case Ending::Nothing:
            break;
    }
    run(0.5);
    const double moved = std::abs(productRef->transform().localPosition().x - atEnding);
    run(3);

    EXPECT_EQ(counts.starts, c.at == 0 ? 0 : 1) << "the first tween starts at its first update";
    EXPECT_EQ(counts.completions, c.completions);
    EXPECT_EQ(counts.secondCompletions, c.secondCompletions);
    // The tweens themselves ran on, whoever made them: the product went on moving after the
    // ending and reached x = 10, or back to 0 where the first completion made the way back.
    ASSERT_TRUE(productRef);
    EXPECT_GT(moved, 2);
    EXPECT_FLOAT_EQ(productRef->transform().localPosition().x, c.completions > 0 ? 0 : 10);
}

// `at` 0: gone before the first update (even onStart is dropped); 0.5: mid-way through the
// first move; 1.5: after the first completion made the second move, mid-way through it.
INSTANTIATE_TEST_SUITE_P(
    Endings, TweenOwnerTest,
    testing::Values(OwnerCase{"ObjectGoneBeforeTheStart", Ending::DestroyObject, 0, 0, 0},
                    OwnerCase{"ObjectGoneMidMove", Ending::DestroyObject, 0.5, 0, 0},
                    OwnerCase{"ComponentGoneMidMove", Ending::DestroyComponent, 0.5, 0, 0},
                    OwnerCase{"OwnerGoneMidSecondMove", Ending::DestroyObject, 1.5, 1, 0},
                    OwnerCase{"SceneLoadedKeptProductMidMove", Ending::LoadNextScene, 0.5, 0, 0},
                    OwnerCase{"OwnerOnlyDeactivated", Ending::Deactivate, 0.5, 1, 1},
                    OwnerCase{"OwnerStays", Ending::Nothing, 0.5, 1, 1}),
    [](const testing::TestParamInfo<OwnerCase>& row) { return std::string(row.param.name); });

TEST(TweenOwner, Tween_MadeOutsideAnyComponentHasNoOwnerAndCallsBack) {
    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "t");
    GameObject& egg = engine.createObject("Egg", scene);
    EXPECT_EQ(engine.callbackOwner(), nullptr);
    int done = 0;
    tw::moveLocalTo(egg, {1, 0, 0}, 0.25f).onComplete([&] { ++done; });
    for (int i = 0; i < 8; ++i) engine.frame(1.0f / 16);
    EXPECT_EQ(done, 1);
}

}  // namespace
