/*
 * Picks out presses worth a refusal and gives the answer. seenAt is the test, with no effect of
 * its own; answerNotYet acts, with a shake where the object can shake and one sound. Neither keeps
 * state, and the input lock is read afresh from SettingHandler.
 */
#include "shell/not_yet.h"

#include <cmath>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/effects/press_effect.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "shell/audio_manager.h"
#include "shell/setting_handler.h"

namespace game {

namespace {
// Fainter than this, a thing is fading in or out and not there for the child yet.
constexpr float kShownAlpha = 0.2f;
}  // namespace

void answerNotYet(rt::GameObject& object) {
    if (SettingHandler::isDrag) return;
    if (auto* press = object.getComponent<rt::PressEffect>(); press && press->isActiveAndEnabled())
        press->refuse();
    if (AudioManager::instance) AudioManager::instance->Play(kNotYetSound);
}

bool seenAt(const rt::Component& component, rt::Vec2 world) {
    float alpha = 0;
    // An enabled sprite decides alone. The image counts only when there is no such sprite, and
    // with neither, alpha stays 0 and the press is turned down.
    if (const auto* sprite = component.getComponent<rt::Sprite>(); sprite && sprite->enabled())
        alpha = sprite->color.a;
    else if (const auto* image = component.getComponent<rt::UIImage>(); image && image->enabled())
        alpha = image->color.a;
    if (alpha < kShownAlpha) return false;
    const rt::Camera* camera = rt::Camera::main(component.engine());
    if (!camera) return false;
    const rt::Vec3 centre = camera->transform().position();
    // Half the width is aspect times half the height: with halfHeight 5 and aspect 1.6, x may lie
    // up to 8 from the centre, edge included.
    return std::fabs(world.x - centre.x) <= camera->aspect() * camera->halfHeight &&
           std::fabs(world.y - centre.y) <= camera->halfHeight;
}

}  // namespace game
