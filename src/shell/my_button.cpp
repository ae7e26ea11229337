#include "shell/my_button.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "shell/not_yet.h"

namespace game {

// clang-format off
RT_REGISTER(MyButton,
    RT_FIELD(targetObject) RT_FIELD(methodName) RT_FIELD(parameterInt)
    RT_REQUIRE(rt::Collider2D)
    RT_NEED(targetObject) RT_NEED(methodName) RT_NEED_IN_SCENE(rt::Camera));
RT_REGISTER(TapsWhileArriving, );
// clang-format on

namespace {
// The tray or panel holding the button that is still on its first move into place.
const rt::GameObject* arrivingHolder(const rt::GameObject& button) {
    const rt::Tweens& tweens = button.engine().module<rt::Tweens>();
    for (const rt::GameObject* o = button.parent(); o; o = o->parent())
        if (!o->hasArrived() && tweens.moves(*o)) return o;
    return nullptr;
}
}  // namespace

void MyButton::onPress() {
    if (const rt::GameObject* holder = arrivingHolder(gameObject());
        holder && !holder->getComponent<TapsWhileArriving>()) {
        // Answered where the child sees it; a touch in a wide window's edge, where it is
        // not drawn yet, stays unanswered.
        const rt::Camera* camera = rt::Camera::main(engine());
        const rt::Vec2 at = engine().module<rt::Input>().pointerPosition();
        if (camera && seenAt(*this, camera->screenToWorld(at).xy())) answerNotYet(gameObject());
        return;
    }
    if (parameterInt == kNoArgument)
        engine().sendMessage(*targetObject, methodName);
    else
        engine().sendMessage(*targetObject, methodName, parameterInt);
}

bool MyButton::answersRefusedPress(rt::Vec2 world) const {
    return seenAt(*this, world);
}

void MyButton::onRefusedPress() {
    answerNotYet(gameObject());
}

}  // namespace game
