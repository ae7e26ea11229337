// The chosen button pops: on each choice screen a pick makes that button, and only that
// one, grow past its size and settle back to rest, drawn in front of the others; under the
// input lock no button pops.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/choice/choice_fixture.h"
#include "platform/core/engine.h"
#include "platform/effects/chosen_pop.h"
#include "platform/render/render_model.h"
#include "shell/setting_handler.h"

namespace game::testing_choice {
namespace {

// buttons and faces run in parallel, and chosen indexes both, so a new button needs its image at
// the same position.
struct ChoiceScreen {
    const char* name;
    int buildIndex;
    double usableAfter;  // the recipe buttons slide in first
    std::vector<std::string> buttons;
    std::vector<std::string> faces;  // each button's own image, to find it in the drawing
    int chosen;
};

void PrintTo(const ChoiceScreen& screen, std::ostream* out) {
    *out << screen.name;
}

// An image identifies a button only within its own screen: recipe_button_pink is the strawberry
// cake's face but the mint donut's too.
const ChoiceScreen kScreens[] = {
    {"Product",
     8,
     0,
     {"Canvas/CakeButton", "Canvas/DonutButton"},
     {"choice/product_button_cake", "choice/product_button_donut"},
     0},
    {"CakeRecipe",
     2,
     3.1,
     {"Canvas/Row/StrawberryButton", "Canvas/Row/ChocolateButton", "Canvas/Row/LemonButton"},
     {"choice/recipe_button_pink", "choice/recipe_button_sky", "choice/recipe_button_lilac"},
     0},
    {"DonutRecipe",
     9,
     3.1,
     {"Canvas/Row/PinkButton", "Canvas/Row/ChocolateButton", "Canvas/Row/MintButton"},
     {"choice/recipe_button_lemon", "choice/recipe_button_sky", "choice/recipe_button_pink"},
     1},
};

class ChosenPopOn : public ChoiceFixture, public ::testing::WithParamInterface<ChoiceScreen> {
  protected:
    // Runs before each test body, so the buttons are already in place at the first click; the
    // product screen needs no wait.
    void SetUp() override {
        host.loadScene(GetParam().buildIndex);
        host.advance(GetParam().usableAfter);
    }
    const rt::Transform& transform(const std::string& button) const {
        return host.object(button).transform();
    }
    // Where a button's face is drawn among the canvas quads (-1: not drawn).
    long drawOrder(const std::string& face) {
        // Built afresh on each call, so the order is that of the current frame. A higher index is
        // drawn later and so lies on top.
        const auto& overlay = host.engine().module<rt::RenderModel>().build().overlay;
        for (size_t i = 0; i < overlay.size(); ++i)
            if (overlay[i].image == face) return static_cast<long>(i);
        return -1;
    }
};

TEST_P(ChosenPopOn, APickPopsThatButtonOnlyInFrontOfTheOthersAndItSettlesBackToRest) {
    const ChoiceScreen& screen = GetParam();
    const auto chosen = static_cast<size_t>(screen.chosen);
    host.click(screen.buttons[chosen]);

    // largest starts at the rest size, and last at 0 so that the first sample cannot pass for
    // shrinking.
    float largest = 1, last = 0;
    bool grewThenShrank = false;
    for (int frame = 0; frame < 30; ++frame) {  // half a second
        const rt::Pose& feel = transform(screen.buttons[chosen]).feel();
        EXPECT_FLOAT_EQ(feel.scale.y, feel.scale.x) << "it grows evenly";
        // Shrinking counts only after the scale has passed 1.15. Press feedback alone stays below
        // 1.1, as the test under the lock checks, so it cannot pass for a pop.
        if (feel.scale.x < last && largest > 1.15f) grewThenShrank = true;
        largest = std::max(largest, feel.scale.x);
        last = feel.scale.x;
        for (size_t other = 0; other < screen.buttons.size(); ++other) {
            if (other == chosen) continue;
            const std::string& path = screen.buttons[other];
            EXPECT_FALSE(host.component<rt::ChosenPop>(path).isPopping()) << path;
            EXPECT_TRUE(transform(path).feel().isRest()) << path;
            // One sample, about a sixth of a second into the pop, is enough for the drawing order;
            // the scales are checked on every frame.
            if (frame == 10) {
                EXPECT_LT(drawOrder(screen.faces[other]), drawOrder(screen.faces[chosen]))
                    << "the chosen button is drawn over " << path << " while it pops";
            }
        }
        host.advanceFrames(1);
    }
    EXPECT_GT(largest, 1.2f) << "a clear pop";
    EXPECT_LT(largest, 1.35f) << "not a jump out of its place";
    EXPECT_TRUE(grewThenShrank);

    // Some 0.7 s after the pick the pop must be over, with both its scale and its place in front
    // given back.
    host.advance(0.2);
    const rt::Transform& settled = transform(screen.buttons[chosen]);
    EXPECT_FALSE(host.component<rt::ChosenPop>(screen.buttons[chosen]).isPopping());
    EXPECT_TRUE(settled.feel().isRest());
    EXPECT_FALSE(settled.front());
    EXPECT_GE(drawOrder(screen.faces[chosen]), 0) << "and it is still there";
}

TEST_P(ChosenPopOn, UnderTheInputLockNoButtonPops) {
    const ChoiceScreen& screen = GetParam();
    // Set after SetUp, so the screen loads and slides in unlocked and only the clicks meet the
    // lock.
    SettingHandler::isDrag = true;
    for (const std::string& button : screen.buttons) {
        host.click(button);
        // Forty frames outlast the half second in which the other test watches a pop, so a late
        // one would show as well. All buttons are checked, not just the clicked one.
        for (int frame = 0; frame < 40; ++frame) {
            for (const std::string& any : screen.buttons) {
                EXPECT_FALSE(host.component<rt::ChosenPop>(any).isPopping()) << any;
                EXPECT_FALSE(transform(any).front()) << any;
                // The press feedback still answers the finger, and no more.
                EXPECT_LT(transform(any).feel().scale.x, 1.1f) << any;
            }
            host.advanceFrames(1);
        }
    }
    // The checks above are EXPECTs, which do not end the test, so the lock is released even after
    // a failure.
    SettingHandler::isDrag = false;
}

// The row's name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Screens, ChosenPopOn, ::testing::ValuesIn(kScreens),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace game::testing_choice
