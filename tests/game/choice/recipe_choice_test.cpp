/*
 * Runs the same checks on the cake and the donut recipe scenes, whose differences are held in two
 * RecipeScene values. The buttons slide in for three seconds before they take taps; a tap then
 * answers at once, the recipe is stored when the card has grown a second later, and the loading
 * scene follows 0.8 s after that. RecipeChoice runs once per scene, and EachRecipe once for each
 * pairing of scene and recipe. Both read and write the chosen recipe through pointers to the
 * managers' static fields.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "choice/donut_selection.h"
#include "choice/selection_manager.h"
#include "game/choice/choice_fixture.h"
#include "platform/core/engine.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/camera.h"
#include "shell/loading_scene.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"

namespace game::testing_choice {
namespace {

constexpr int kMixingScene = 3;

// The two twins, and the other product's recipe that a choice must leave alone.
struct RecipeScene {
    // Also used in the generated test names, where googletest allows no spaces or punctuation.
    const char* name;
    int buildIndex;
    const char* enteredLabel;
    // Points at a static field, so every copy of a RecipeScene still reaches the same variable.
    int* chosen;
    int* otherProductsRecipe;
    std::array<const char*, 3> buttons;  // by recipe; also left, middle, right
};

const RecipeScene kCakeChoice{
    "Cake",
    2,
    "Cake Selection Entered",
    &SelectionManager::mainIndex,
    &DonutSelection::slectedDonut,
    {"Canvas/Row/StrawberryButton", "Canvas/Row/ChocolateButton", "Canvas/Row/LemonButton"}};
// The two recipe pointers are swapped against the cake's entry: what one scene stores is what the
// other must leave alone.
const RecipeScene kDonutChoice{
    "Donut",
    9,
    "Donut Selection Entered",
    &DonutSelection::slectedDonut,
    &SelectionManager::mainIndex,
    {"Canvas/Row/PinkButton", "Canvas/Row/ChocolateButton", "Canvas/Row/MintButton"}};

void PrintTo(const RecipeScene& scene, std::ostream* out) {
    *out << scene.name << " choice";
}

// Local positions indexed by recipe, in the same left, middle, right order as
// RecipeScene::buttons.
constexpr rt::Vec3 kRest[] = {{-461, 240, 0}, {0, 239, 0}, {451, 240, 0}};
// Seconds until all three buttons are in, about one second for each.
constexpr double kSlideIn = 3;

class RecipeChoice : public ChoiceFixture, public ::testing::WithParamInterface<RecipeScene> {
  protected:
    const RecipeScene& scene() const { return GetParam(); }
    void load() { host.loadScene(scene().buildIndex); }
    std::string button(int recipe) const { return scene().buttons[static_cast<size_t>(recipe)]; }
    // Looking the component up as RecipeSelection lets one accessor serve both scenes.
    RecipeSelection& manager() const { return host.component<RecipeSelection>("Manager"); }
    // Allows 0.01 on x and y and ignores z: the left button counts as resting at x = -460.995 but
    // not at -460.9.
    bool atRest(int recipe) const {
        const rt::Vec3 p = host.object(button(recipe)).transform().localPosition();
        const rt::Vec3 rest = kRest[recipe];
        return std::abs(p.x - rest.x) < 0.01f && std::abs(p.y - rest.y) < 0.01f;
    }
    float cardScale() const { return manager().recipet->transform().localScale().x; }
    bool burstPlaying(int recipe) const {
        return host.component<rt::ParticleEffect>(button(recipe) + "/Burst").isPlaying();
    }
    // Nothing of a choice has happened.
    void expectUntouched(int recipeBefore, float cardBefore) const {
        EXPECT_EQ(*scene().chosen, recipeBefore);
        EXPECT_EQ(timesPlayed("selection"), 0);
        EXPECT_FLOAT_EQ(cardScale(), cardBefore);
        EXPECT_TRUE(host.object("SettingsPanel/setBtn").activeSelf());
        for (int r = 0; r < 3; ++r) EXPECT_FALSE(burstPlaying(r)) << r;
    }
};

TEST_P(RecipeChoice, StartAppliesTheCameraRuleAndReportsTheEntry) {
    load();
    EXPECT_FLOAT_EQ(rt::Camera::main(host.engine())->aspect(), kGameAspect);
    EXPECT_EQ(reportedLabels(), std::vector<std::string>{scene().enteredLabel});
    EXPECT_EQ(host.analytics().events().front().category, "LevelsSelection");
    EXPECT_EQ(host.analytics().events().front().event, "LevelSelectionStart");
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST_P(RecipeChoice, ButtonsSlideInOneAfterTheOtherAndBecomeUsableAtThreeSeconds) {
    load();
    std::array<rt::Vec3, 3> start;
    // Taken before the clock is advanced, so a button that has not set off can be compared with
    // its start exactly.
    for (int r = 0; r < 3; ++r) start[r] = host.object(button(r)).transform().localPosition();
    enum State { Waiting, Moving, Resting };
    // Times count from the load, and the loop advances by the difference: 0.5, 1, 1 and 0.45 s.
    const struct {
        double at;
        std::array<State, 3> states;  // left, middle, right
    } steps[] = {{0.5, {Moving, Waiting, Waiting}},
                 {1.5, {Resting, Moving, Waiting}},
                 {2.5, {Resting, Resting, Moving}},
                 {2.95, {Resting, Resting, Moving}}};
    double now = 0;
    for (const auto& step : steps) {
        host.advance(step.at - now);
        now = step.at;
        for (int r = 0; r < 3; ++r) {
            const rt::Vec3 p = host.object(button(r)).transform().localPosition();
            // Rest is tested first, then the untouched start; whatever is neither must be on its
            // way.
            const State state = atRest(r)                                  ? Resting
                                : (p.x == start[r].x && p.y == start[r].y) ? Waiting
                                                                           : Moving;
            EXPECT_EQ(state, step.states[r]) << "t=" << now << " button " << r;
            // This covers resting buttons as well: the left one is in place at 1.5 s but stays
            // unusable until the last has arrived.
            EXPECT_FALSE(usable(button(r))) << "t=" << now << " button " << r;
        }
    }

    // 3.1 - 2.95 = 0.15 s, which ends just after the slide-in.
    host.advance(kSlideIn + 0.1 - now);
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(atRest(r)) << r;
        EXPECT_TRUE(usable(button(r))) << r;
    }
}

TEST_P(RecipeChoice, TapsDuringTheSlideInDoNothing) {
    load();
    const float card = cardScale();
    // A round of taps on every button while the left, the middle and the right one
    // are each on their way.
    double now = 0;
    for (double at : {0.5, 1.5, 2.5}) {
        host.advance(at - now);
        for (int r = 0; r < 3; ++r) host.click(button(r));
        // Counts the three clicks as six frames at 60 a second, 0.1 s in all, so the next advance
        // is 1.5 - 0.6 = 0.9 s.
        now = at + 6 / 60.0;
    }
    // With now at 2.6 this advances 0.3 s to 2.9 s, still before the buttons become usable; the
    // 0.2 s further down crosses that point.
    host.advance(kSlideIn - now - 0.1);
    expectUntouched(0, card);
    EXPECT_EQ(host.activeScene(), scene().buildIndex);

    host.advance(0.2);
    host.click(button(1));  // now it takes
    EXPECT_EQ(timesPlayed("selection"), 1);
}

TEST_P(RecipeChoice, TheInputLockIgnoresEveryTap) {
    load();
    host.advance(kSlideIn + 0.1);
    *scene().chosen = 2;
    const float card = cardScale();
    SettingHandler::isDrag = true;

    for (int r = 0; r < 3; ++r) host.click(button(r));
    // Longer than the 1.8 s from a tap to the departure, so a choice that slipped through the lock
    // would have stored its recipe and left by now.
    host.advance(3);

    expectUntouched(2, card);
    EXPECT_EQ(LoadingScene::sceneInd, 0);
    EXPECT_EQ(host.activeScene(), scene().buildIndex);
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(usable(button(r))) << r;
}

TEST_P(RecipeChoice, ASecondTapAfterAChoiceChangesNothing) {
    load();
    host.advance(kSlideIn + 0.1);
    host.click(button(2));
    // The later taps come 0.3 and 0.6 s after the first, while the card is still growing and the
    // recipe is not yet stored.
    host.advance(0.3);
    host.click(button(0));
    host.advance(0.3);
    host.click(button(1));

    EXPECT_EQ(timesPlayed("selection"), 1);
    EXPECT_FALSE(burstPlaying(0) || burstPlaying(1));
    ASSERT_TRUE(host.advanceUntilScene(kLoadingScene, 2));
    // The recipe is written only after the growth, so this shows that neither later tap replaced
    // the one waiting to be stored.
    EXPECT_EQ(*scene().chosen, 2);
}

struct RecipeCase {
    RecipeScene scene;
    int recipe;
};

void PrintTo(const RecipeCase& c, std::ostream* out) {
    *out << c.scene.name << " recipe " << c.recipe;
}

// Built on ChoiceFixture and not on RecipeChoice, whose parameter type is a scene without a
// recipe.
class EachRecipe : public ChoiceFixture, public ::testing::WithParamInterface<RecipeCase> {};

TEST_P(EachRecipe, StoresTheRecipeWhenTheCardHasGrownAndLeavesForMixing) {
    const RecipeScene& s = GetParam().scene;
    const int recipe = GetParam().recipe;
    const std::string chosenButton = s.buttons[static_cast<size_t>(recipe)];
    host.loadScene(s.buildIndex);
    host.advance(kSlideIn + 0.1);
    // Gives 1, 2, 0 for recipes 0, 1, 2, so the old value differs from the new one and the moment
    // of storing can be seen.
    const int lastLoop = (recipe + 1) % 3;
    *s.chosen = lastLoop;
    *s.otherProductsRecipe = 2;
    auto& manager = host.component<RecipeSelection>("Manager");
    const float cardBefore = manager.recipet->transform().localScale().x;
    // The growth checks below would prove nothing if the card began at full size.
    ASSERT_LT(cardBefore, 1);

    host.click(chosenButton);

    // At the tap: the answer, but not yet the recipe.
    EXPECT_FALSE(host.object("SettingsPanel/setBtn").activeSelf());
    EXPECT_EQ(timesPlayed("selection"), 1);
    EXPECT_TRUE(host.component<rt::ParticleEffect>(chosenButton + "/Burst").isPlaying());
    for (const char* b : s.buttons) EXPECT_FALSE(usable(b)) << b;
    EXPECT_EQ(*s.chosen, lastLoop);

    host.advance(0.9);
    EXPECT_EQ(*s.chosen, lastLoop);
    EXPECT_LT(manager.recipet->transform().localScale().x, 1);

    // 1.05 s after the tap.
    host.advance(0.15);  // the card has grown
    EXPECT_FLOAT_EQ(manager.recipet->transform().localScale().x, 1);
    EXPECT_EQ(*s.chosen, recipe);

    host.advance(0.6);  // 1.65 s after the tap
    EXPECT_EQ(host.activeScene(), s.buildIndex);
    EXPECT_EQ(LoadingScene::sceneInd, 0);

    host.advance(0.2);  // 1.85 s: 1 s of growth and 0.8 s of wait have passed
    EXPECT_EQ(host.activeScene(), kLoadingScene);
    EXPECT_EQ(LoadingScene::sceneInd, kMixingScene);
    EXPECT_EQ(*s.chosen, recipe);
    EXPECT_EQ(*s.otherProductsRecipe, 2);
    // Unlike the product choice, picking a recipe reports no label: the entry is still the only
    // one.
    EXPECT_EQ(reportedLabels(), std::vector<std::string>{s.enteredLabel});
}

// Six cases, the cake's recipes 0 to 2 and then the donut's.
std::vector<RecipeCase> everyRecipe() {
    std::vector<RecipeCase> cases;
    for (const RecipeScene& s : {kCakeChoice, kDonutChoice})
        for (int r = 0; r < 3; ++r) cases.push_back({s, r});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, RecipeChoice, ::testing::Values(kCakeChoice, kDonutChoice),
                         [](const auto& test) { return std::string(test.param.name); });
INSTANTIATE_TEST_SUITE_P(Recipes, EachRecipe, ::testing::ValuesIn(everyRecipe()),
                         [](const auto& test) {
                             // Yields Cake0 to Donut2; googletest needs the names within a suite
                             // to be unique.
                             return std::string(test.param.scene.name) +
                                    std::to_string(test.param.recipe);
                         });

}  // namespace
}  // namespace game::testing_choice
