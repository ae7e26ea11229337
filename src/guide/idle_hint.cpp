#include "guide/idle_hint.h"

#include "dragdrop/hint_hand.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/services/ads.h"
#include "shell/setting_handler.h"

namespace game {

RT_REGISTER(IdleHint, RT_FIELD(idleSeconds) RT_FIELD(hand));

namespace {
// While nothing can be done (an animation plays), ask again this often, not every frame.
constexpr float kAskAgainSeconds = 0.25f;

HintMode modeOf(GuideAction::Kind kind) {
    switch (kind) {
        case GuideAction::Kind::Drag:
            return HintMode::glide;
        case GuideAction::Kind::Rub:
            return HintMode::rub;
        case GuideAction::Kind::Tap:
        case GuideAction::Kind::Click:
            break;
    }
    return HintMode::tap;
}
}  // namespace

void IdleHint::start() {
    buffers_.actions.reserve(16);
    buffers_.canvases.reserve(8);
    buffers_.reserveFor(engine());
    line_.reserve(96);
    if (!hand) {
        rt::GameObject& made = engine().createObject("Hand", gameObject().scene(), &gameObject());
        dressHintHand(made.addComponent<rt::Sprite>());
        hand = made.ref();
    }
    hand->setActive(false);
}

bool IdleHint::playHeld() const {
    if (SettingHandler::isDrag || engine().time().timeScale == 0) return true;
    const auto* ads = engine().findService<rt::Ads>();
    return ads && ads->interstitialCovering();
}

void IdleHint::hide() {
    showing_ = false;
    if (hand) hand->setActive(false);
}

bool IdleHint::pickAction() {
    for (const GuideAction& a : findActions(engine(), buffers_))
        if (a.priority >= GuideAction::kStep) {
            action_ = a;  // a copy keeps both sides' room for the next time
            return true;
        }
    return false;
}

// Whether a station shows a hand of its own. Asked at every idle frame; what it finds changes
// only with the tree.
bool IdleHint::stationHandOut() {
    const std::uint64_t now = rt::Engine::treeGeneration();
    if (handAskedAt_ != now) {
        handOut_ = engine().findObjectOfType<HintHand>() != nullptr;
        handAskedAt_ = now;
    }
    return handOut_;
}

// The same motion as every indicator's hand, between the points a finger would touch.
void IdleHint::place(float t) {
    const HintMode mode = modeOf(action_.kind);
    if (!action_.object || (mode != HintMode::tap && !action_.onto)) {
        hide();
        return;
    }
    const rt::Vec3 from = hintPointOf(engine(), *action_.object);
    const rt::Vec3 to = mode == HintMode::tap ? from : hintPointOf(engine(), *action_.onto);
    placeHintHand(hand->transform(), hintPose(mode, t, from, to));
}

void IdleHint::update() {
    const auto& input = engine().module<rt::Input>();
    // A tap can start and end between two frames, so a moved pointer counts as a touch too.
    const rt::Vec2 pointer = input.pointerPosition();
    const bool touched =
        input.isPointerDown() || pointer.x != lastPointer_.x || pointer.y != lastPointer_.y;
    lastPointer_ = pointer;
    if (touched || playHeld()) {
        idle_ = 0;
        nextAsk_ = 0;
        hide();
        return;
    }
    idle_ += engine().time().unscaledDeltaTime;
    if (idle_ < idleSeconds) return;
    // One hand at a time: a hint that the station shows already says what to do next.
    if (stationHandOut()) {
        hide();
        return;
    }

    const float cycle = hintTimings(modeOf(action_.kind)).cycle();
    if (!showing_ || cycle_ >= cycle) {
        if (!showing_ && idle_ < nextAsk_) return;
        // A new cycle shows what is possible now: the last one may have become stale.
        cycle_ = 0;
        if (!pickAction()) {
            nextAsk_ = idle_ + kAskAgainSeconds;
            hide();
            return;
        }
        if (!showing_) {
            action_.describeInto(line_);
            line_.insert(0, "hint: ");
            engine().log().info(line_);
        }
        showing_ = true;
        hand->setActive(true);
    }
    place(cycle_);
    cycle_ += engine().time().unscaledDeltaTime;
}

bool IdleHintInstaller::isStation(int buildIndex) {
    return (buildIndex >= 3 && buildIndex <= 7) || (buildIndex >= 10 && buildIndex <= 13);
}

void IdleHintInstaller::sceneLoaded() {
    rt::Scene* scene = engine_.activeScene();
    if (!scene || !isStation(scene->buildIndex())) return;
    rt::GameObject& object = engine_.createObject("IdleHint", *scene);
    object.addComponent<IdleHint>();
}

}  // namespace game
