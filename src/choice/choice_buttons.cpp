#include "choice/choice_buttons.h"

#include <stdexcept>
#include <string>

#include "platform/core/type_name.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/ui.h"

namespace game {

namespace {
// A part the scene must give the button; its absence is a fault of the scene
// data, reported through the engine's fault barrier rather than a crash.
template <class T>
T& part(const rt::GameObject& object) {
    if (T* component = object.getComponent<T>()) return *component;
    throw std::runtime_error("\"" + object.path() + "\" has no " + rt::demangle(typeid(T)));
}
}  // namespace

void playBurst(rt::GameObject& button) {
    if (button.childCount() == 0)
        throw std::runtime_error("\"" + button.path() + "\" has no burst child");
    part<rt::ParticleEffect>(*button.child(0)).play();
}

void setButtonsUsable(const std::vector<rt::Ref<rt::GameObject>>& buttons, bool usable) {
    for (const auto& button : buttons) {
        part<rt::Animator>(*button).setEnabled(usable);
        part<rt::UIButton>(*button).setEnabled(usable);
    }
}

}  // namespace game
