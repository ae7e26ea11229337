#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/input.h"

namespace game {

// Makes a sprite with a 2D collider a button: pressing it sends `methodName` to
// `targetObject`, with `parameterInt` unless that is -1. It sends on the finger going down
// and tests no lock: the receiving handler does that and plays its own sound.
//
// When it cannot send it answers instead, with the small "not this one" shake and boop
// (not_yet.h): a press on it while its collider is off and it shows (greyed, or not ready
// yet), and a press while the tray or panel holding it is still on its first move into
// place, since what it sets going expects the tray where it stops. A holder that carries
// TapsWhileArriving lets its buttons send during that move too (the stations where that
// strands nothing); one that leaves again always lets them send (a second choice).
class MyButton final : public rt::Component, public rt::RefusedPressListener {
  public:
    static constexpr int kNoArgument = -1;

    rt::Ref<rt::GameObject> targetObject;
    std::string methodName;
    int parameterInt = kNoArgument;

    void onPress() override;
    bool answersRefusedPress(rt::Vec2 world) const override;
    void onRefusedPress() override;
};

// On a tray or panel: its tap buttons send while it is still sliding in (see MyButton).
class TapsWhileArriving final : public rt::Component {};

}  // namespace game
