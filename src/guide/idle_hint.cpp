#include "guide/idle_hint.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/services/ads.h"
#include "shell/setting_handler.h"

namespace game {

RT_REGISTER(IdleHint, RT_FIELD(idleSeconds) RT_FIELD(hand));

namespace {
constexpr int kHandOrder = 900;     // above every station sprite, held items included
constexpr float kTapCycle = 1.2f;   // one press: down, hold, up, rest
constexpr float kDragCycle = 2.4f;  // one glide: appear, glide, hold, fade
constexpr float kRubCycle = 3.6f;   // appear, glide, rub to and fro, fade
constexpr float kRubReach = 0.7f;   // world units either side of the target
constexpr float kRubHertz = 1.5f;
constexpr float kHandScale = 0.8f;
// While nothing can be done (an animation plays), ask again this often, not every frame.
constexpr float kAskAgainSeconds = 0.25f;
}  // namespace

void IdleHint::start() {
    buffers_.actions.reserve(16);
    buffers_.canvases.reserve(8);
    line_.reserve(96);
    if (!hand) {
        rt::GameObject& made = engine().createObject("Hand", gameObject().scene(), &gameObject());
        auto& sprite = made.addComponent<rt::Sprite>();
        sprite.image = kHandImage;
        sprite.sortingOrder = kHandOrder;
        sprite.pivot = {0.4f, 0.97f};  // the fingertip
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

rt::Vec3 IdleHint::worldPointOf(const rt::GameObject& object) const {
    const rt::Camera* camera = rt::Camera::main(engine());
    if (!camera) return object.transform().position();
    return camera->screenToWorld(touchPoint(engine(), object));
}

void IdleHint::place(float t) {
    const bool glides =
        action_.kind == GuideAction::Kind::Drag || action_.kind == GuideAction::Kind::Rub;
    if (!action_.object || (glides && !action_.onto)) {
        hide();
        return;
    }
    rt::Transform& h = hand->transform();
    auto* sprite = hand->getComponent<rt::Sprite>();
    const rt::Vec3 from = worldPointOf(*action_.object);
    float scale = kHandScale;
    float alpha = 1;
    rt::Vec3 at = from;
    if (action_.kind == GuideAction::Kind::Rub) {
        // Appear on the item, glide over the target, rub to and fro there, fade, again.
        const rt::Vec3 to = worldPointOf(*action_.onto);
        const float u = std::clamp((t - 0.3f) / 0.9f, 0.0f, 1.0f);
        const float e = u * u * (3 - 2 * u);
        at = from + (to - from) * e;
        if (t > 1.2f) at.x += kRubReach * std::sin((t - 1.2f) * kRubHertz * 2 * 3.14159265f);
        if (t < 0.3f) scale = kHandScale * (1.1f - 0.1f * t / 0.3f);
        if (t > 3.2f) alpha = std::max(0.0f, 1 - (t - 3.2f) / 0.4f);
    } else if (action_.kind == GuideAction::Kind::Drag) {
        // Appear on the item, glide to the target (eased), rest there, fade, again.
        const rt::Vec3 to = worldPointOf(*action_.onto);
        const float u = std::clamp((t - 0.4f) / 1.3f, 0.0f, 1.0f);
        const float e = u * u * (3 - 2 * u);
        at = from + (to - from) * e;
        if (t < 0.4f) scale = kHandScale * (1.1f - 0.1f * t / 0.4f);
        if (t > 2.0f) alpha = std::max(0.0f, 1 - (t - 2.0f) / 0.4f);
    } else {
        // A press: the hand dips and shrinks a little, as a finger pressing down.
        const float press = std::sin(std::clamp(t / 0.6f, 0.0f, 1.0f) * 3.14159265f);
        scale = kHandScale * (1 - 0.12f * press);
        at.y -= 0.15f * press;
    }
    h.setPosition(at);
    h.setLocalScale({scale, scale, 1});
    if (sprite) sprite->color.a = alpha;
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

    const float cycle = action_.kind == GuideAction::Kind::Rub    ? kRubCycle
                        : action_.kind == GuideAction::Kind::Drag ? kDragCycle
                                                                  : kTapCycle;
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
