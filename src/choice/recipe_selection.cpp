/*
 * Slides three recipe buttons in and carries a tap on one through to the mixing scene. Completion
 * callbacks drive the order: the last slide unlocks the buttons, and the end of the card's growth
 * stores the recipe and schedules RecipetWaiting. The subclass supplies the label and, by
 * reference, the static to write.
 */
#include "choice/recipe_selection.h"

#include "choice/choice_buttons.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/animator.h"
#include "platform/render/ui.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"

namespace game {

// clang-format off
RT_REGISTER(RecipeSelection,
    RT_FIELD(btn1) RT_FIELD(btn2) RT_FIELD(btn3) RT_FIELD(btns) RT_FIELD(recipet) RT_FIELD(setBtn)
    RT_HANDLER(BtnClicked) RT_HANDLER(RecipetWaiting)
    RT_NEED(btn1) RT_NEED(btn2) RT_NEED(btn3) RT_NEED_LEN(btns, 3) RT_NEED_ON(btns, rt::Animator)
    RT_NEED_ON(btns, rt::UIButton) RT_NEED_CHILDREN(btns, 1) RT_NEED(recipet) RT_NEED(setBtn)
    RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {
constexpr int kMixingScene = 3;
// Where the three buttons come to rest, in canvas units.
constexpr rt::Vec3 kBtn1Rest{-461, 240, 0};
constexpr rt::Vec3 kBtn2Rest{0, 239, 0};
constexpr rt::Vec3 kBtn3Rest{451, 240, 0};
constexpr float kSlideSeconds = 1;
constexpr float kCardGrowSeconds = 1;
constexpr float kCardWait = 0.8f;
}  // namespace

void RecipeSelection::start() {
    applyCameraRule(engine());
    // Each slide starts when the one before it completes, so at 1 s each the buttons become usable
    // about 3 s after the start.
    rt::tween::moveLocalTo(*btn1, kBtn1Rest, kSlideSeconds).onComplete([this] {
        rt::tween::moveLocalTo(*btn2, kBtn2Rest, kSlideSeconds).onComplete([this] {
            rt::tween::moveLocalTo(*btn3, kBtn3Rest, kSlideSeconds).onComplete([this] {
                setButtonsUsable(btns, true);
            });
        });
    });
    engine().service<rt::Analytics>().report("LevelsSelection", "LevelSelectionStart",
                                             enteredLabel());
}

void RecipeSelection::BtnClicked(int index) {
    if (SettingHandler::isDrag) return;
    setBtn->setActive(false);
    AudioManager::instance->Play("Selection");
    // The index is captured by value because the callback runs after BtnClicked has returned. The
    // recipe is stored about 1 s after the tap and the scene opens 0.8 s later, at about 1.8 s.
    rt::tween::scaleTo(*recipet, 1, kCardGrowSeconds).onComplete([this, index] {
        invoke("RecipetWaiting", kCardWait);
        chosenRecipe() = index;
    });
    playBurst(*btns.at(static_cast<size_t>(index)));
    // Keeps a second tap from starting another growth with a different index.
    setButtonsUsable(btns, false);
}

void RecipeSelection::RecipetWaiting() {
    openScene(engine(), kMixingScene);
}

}  // namespace game
