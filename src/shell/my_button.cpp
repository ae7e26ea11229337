#include "shell/my_button.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

namespace game {

// clang-format off
RT_REGISTER(MyButton,
    RT_FIELD(targetObject) RT_FIELD(methodName) RT_FIELD(parameterInt)
    RT_REQUIRE(rt::Collider2D)
    RT_NEED(targetObject) RT_NEED(methodName) RT_NEED_IN_SCENE(rt::Camera));
// clang-format on

void MyButton::onPress() {
    // Nothing on a tray answers before the tray has arrived: what it sets going expects
    // the tray where it stops. A tray that leaves again still answers (a second choice).
    if (const rt::GameObject* holder = gameObject().parent();
        holder && rt::tween::arriving(*holder))
        return;
    if (parameterInt == kNoArgument)
        engine().sendMessage(*targetObject, methodName);
    else
        engine().sendMessage(*targetObject, methodName, parameterInt);
}

}  // namespace game
