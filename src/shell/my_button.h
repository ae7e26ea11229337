#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

// Makes a sprite with a 2D collider a button: pressing it sends `methodName` to
// `targetObject`, with `parameterInt` unless that is -1. It sends on the finger
// going down, plays nothing and tests no lock: the receiving handler does both. A button
// whose parent is still on its first move into place (a tray sliding in) does not answer
// yet; one on a tray that leaves again does.
class MyButton final : public rt::Component {
  public:
    static constexpr int kNoArgument = -1;

    rt::Ref<rt::GameObject> targetObject;
    std::string methodName;
    int parameterInt = kNoArgument;

    void onPress() override;
};

}  // namespace game
