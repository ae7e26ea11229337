/*
 * Plays the named sound for an accepted press, and hands a refused one to the shared helpers,
 * which first check that the button can be seen.
 */
#include "shell/press_sound.h"

#include "platform/core/registry.h"
#include "platform/render/ui.h"
#include "shell/audio_manager.h"
#include "shell/not_yet.h"

namespace game {

RT_REGISTER(PressSound, RT_FIELD(sound) RT_REQUIRE(rt::UIButton) RT_NEED(sound));

void PressSound::onPress() {
    if (AudioManager::instance) AudioManager::instance->Play(sound);
}

bool PressSound::answersRefusedPress(rt::Vec2 world) const {
    return seenAt(*this, world);
}

void PressSound::onRefusedPress() {
    answerNotYet(gameObject());
}

}  // namespace game
