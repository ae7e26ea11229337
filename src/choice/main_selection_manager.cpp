/*
 * Turns a tap on a product button into a choice that outlasts the scene, then into the opening of
 * that product's recipe choice. BtnClicked keeps the index in a static and schedules LoadScene by
 * name; LoadScene takes no argument and reads the static again to pick the scene.
 */
#include "choice/main_selection_manager.h"

#include <string>

#include "choice/choice_buttons.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/animator.h"
#include "platform/render/ui.h"
#include "platform/services/analytics.h"
#include "shell/audio_manager.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"
#include "shell/shared_state.h"

namespace game {

// clang-format off
RT_REGISTER(MainSelectionManager,
    RT_FIELD(setBtn) RT_FIELD(btns)
    RT_HANDLER(BtnClicked) RT_HANDLER(LoadScene)
    RT_NEED(setBtn) RT_NEED_LEN(btns, 2) RT_NEED_ON(btns, rt::Animator)
    RT_NEED_ON(btns, rt::UIButton) RT_NEED_CHILDREN(btns, 1) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

int MainSelectionManager::selectedProduct = 0;

static const SharedStateReset resetProductChoice{[] { MainSelectionManager::selectedProduct = 0; }};

namespace {
constexpr int kCake = 0;
constexpr int kDonut = 1;
constexpr int kCakeChoiceScene = 2;
constexpr int kDonutChoiceScene = 9;
constexpr float kLoadDelay = 1;

void report(rt::Engine& engine, std::string_view label) {
    engine.service<rt::Analytics>().report("LevelsSelection", "LevelSelectionStart", label);
}
}  // namespace

void MainSelectionManager::start() {
    applyCameraRule(engine());
    report(engine(), "Main Selection Entered");
}

void MainSelectionManager::BtnClicked(int index) {
    if (SettingHandler::isDrag) return;
    // Stored before the wait, since LoadScene has only this static to go by.
    selectedProduct = index;
    setBtn->setActive(false);
    AudioManager::instance->Play("Selection");
    invoke("LoadScene", kLoadDelay);
    playBurst(*btns.at(static_cast<size_t>(index)));
    // Locks the product buttons for the 1 s wait, in which another tap would overwrite
    // selectedProduct and schedule LoadScene a second time.
    setButtonsUsable(btns, false);
}

// With index 1 this reports "Donut Selected" and opens scene 9; a value other than 0 or 1 is
// logged but opens nothing.
void MainSelectionManager::LoadScene() {
    engine().log().info(std::to_string(selectedProduct));
    if (selectedProduct == kCake) {
        report(engine(), "Cake Selected");
        openScene(engine(), kCakeChoiceScene);
    }
    if (selectedProduct == kDonut) {
        report(engine(), "Donut Selected");
        openScene(engine(), kDonutChoiceScene);
    }
}

}  // namespace game
