#include "shell/wiggle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "shell/audio_manager.h"
#include "shell/setting_handler.h"

namespace game {

RT_REGISTER(Wiggle, RT_FIELD(sound) RT_FIELD(degrees) RT_FIELD(seconds) RT_FIELD(blink)
                        RT_FIELD(blinkSeconds));

namespace {
constexpr float kSwings = 2.5f;  // back-and-forth rocks within the wiggle
constexpr float kSwell = 0.06f;
// How far inside the view's edge a carried prop must be to answer: more than a frame of
// the station's slides, which move it after this check and before the next touch.
constexpr float kViewMargin = 0.25f;
}  // namespace

void Wiggle::start() {
    showBlink(false);
    keepTouchOnTheView();
}

void Wiggle::onPress() {
    if (SettingHandler::isDrag) return;
    elapsed_ = 0;
    showBlink(true);
    if (!sound.empty() && AudioManager::instance) AudioManager::instance->Play(sound);
}

void Wiggle::update() {
    keepTouchOnTheView();
    if (elapsed_ < 0) return;
    elapsed_ += engine().time().deltaTime;
    if (elapsed_ >= blinkSeconds) showBlink(false);
    const float t = seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
    const float fade = (1 - t) * (1 - t);
    rt::Pose& feel = transform().feel();
    feel.rotation = degrees * fade * std::sin(2 * std::numbers::pi_v<float> * kSwings * t);
    const float swell = 1 + kSwell * std::sin(std::numbers::pi_v<float> * t);
    feel.scale = {swell, swell};
    if (t >= 1) {
        elapsed_ = -1;
        feel = {};
    }
}

void Wiggle::onDisable() {
    elapsed_ = -1;
    transform().feel() = {};
    showBlink(false);
}

void Wiggle::showBlink(bool on) {
    if (rt::GameObject* eyes = blink.get(); eyes && eyes->activeSelf() != on) eyes->setActive(on);
}

// Only a collider kept for the finger is switched: one a station uses (a drop target that
// also rocks) stays as the station sets it.
void Wiggle::keepTouchOnTheView() {
    rt::Collider2D* collider = getComponent<rt::Collider2D>();
    if (!collider || !collider->touchOnly) return;
    if (!touchParked_ && !collider->enabled()) return;  // switched off by the scene's own data
    const rt::Camera* camera = rt::Camera::main(engine());
    if (!camera) return;
    const rt::Vec3 eye = camera->transform().position();
    const float halfHeight = camera->halfHeight - kViewMargin;
    const float halfWidth = camera->halfHeight * camera->aspect() - kViewMargin;
    const rt::WorldShape2D shape = collider->worldShape();
    const bool onView = shape.min.x >= eye.x - halfWidth && shape.max.x <= eye.x + halfWidth &&
                        shape.min.y >= eye.y - halfHeight && shape.max.y <= eye.y + halfHeight;
    if (onView == collider->enabled()) return;
    collider->setEnabled(onView);
    touchParked_ = !onView;
}

}  // namespace game
