#include "shell/press_sound.h"

#include "platform/core/registry.h"
#include "platform/render/ui.h"
#include "shell/audio_manager.h"

namespace game {

RT_REGISTER(PressSound, RT_FIELD(sound) RT_REQUIRE(rt::UIButton) RT_NEED(sound));

void PressSound::onPress() {
    if (AudioManager::instance) AudioManager::instance->Play(sound);
}

}  // namespace game
