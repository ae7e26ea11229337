/*
 * Decides when to ask for a rating and carries the prompt from dimming to closing. A start counts
 * down or shows it; showing sets the input lock, fades, then pauses. Both buttons restore the time
 * scale and end in HideRateUs(), which releases the lock.
 */
#include "shell/rate_us_script.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/services/device.h"
#include "platform/services/settings.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/parental_gate.h"
#include "shell/setting_handler.h"
#include "shell/shared_state.h"
#include "shell/store_link.h"

namespace game {

// clang-format off
RT_REGISTER(RateUsScript,
    RT_FIELD(blackTexture) RT_FIELD(rateUsPopUp) RT_FIELD(isCounterBased)
    RT_FIELD(afterHowMuchIteration)
    RT_HANDLER(ShowRateUsPopUp) RT_HANDLER(rateUsButton) RT_HANDLER(WillRateUsLaterButton)
    RT_NEED(blackTexture) RT_NEED(rateUsPopUp) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

int RateUsScript::iterationCounter = 2;

// Must match the starting value above, or a reset would not equal a fresh run.
static const SharedStateReset resetRateUs{[] { RateUsScript::iterationCounter = 2; }};

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr rt::Color kDimmed{1, 1, 1, 0.5f};
constexpr rt::Color kClear{1, 1, 1, 0};
}  // namespace

void RateUsScript::start() {
    if (!isCounterBased) return;
    // From 2, two counted starts lower it to 1 and 0, and the third asks. If the prompt cannot
    // show, the count stays at 0 and the next counted start tries again.
    if (iterationCounter == 0)
        ShowRateUsPopUp();
    else
        --iterationCounter;
}

void RateUsScript::ShowRateUsPopUp() {
    if (engine().service<rt::Settings>().getInt("IsWeRated") != 0 ||
        !engine().service<rt::Device>().isReachable())
        return;
    // Locked before the fade, so the scene takes no taps while it is still dimming.
    SettingHandler::isDrag = true;
    blackTexture->raycastTarget = true;
    rt::tween::imageColor(*blackTexture, kDimmed, kFadeSeconds).onComplete([this] {
        rateUsPopUp->setActive(true);
        engine().time().timeScale = 0;
    });
}

void RateUsScript::HideRateUs() {
    SettingHandler::isDrag = false;
    blackTexture->raycastTarget = false;
    rt::tween::imageColor(*blackTexture, kClear, kFadeSeconds);
    rateUsPopUp->setActive(false);
}

void RateUsScript::rateUsButton() {
    AudioManager::instance->Play("Click");
    // The rest waits for a grown-up: until then the prompt stays up.
    ParentalGate::ask(engine(), [this] {
        engine().time().timeScale = 1;
        // Runs only after the gate is passed, so giving up there leaves the app unrated and the
        // prompt open.
        engine().service<rt::Settings>().setInt("IsWeRated", 1);
        openStorePage(engine());
        HideRateUs();
    });
}

void RateUsScript::WillRateUsLaterButton() {
    AudioManager::instance->Play("Click");
    engine().time().timeScale = 1;
    // The count is static, so this wait carries over into the scenes that follow.
    iterationCounter = afterHowMuchIteration;
    HideRateUs();
}

}  // namespace game
