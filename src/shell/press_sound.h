#pragma once

// A screen button (Play, a product, a recipe, a key of the grown-ups' gate) answers the
// finger going down with a soft sound, as the buttons of the stations do, which act on
// the press; what the button does on release still plays its own sound then.
//
// Plan: the input hands a screen button's press to its object only while the button is
// enabled and interactable, so the sound needs no test of its own; it goes through the
// audio manager, so the sound switch silences it like every other effect. A press on the
// button while it takes none (still sliding in or waking up, or done with) is answered with
// the "not this one" shake and boop (not_yet.h) instead.

#include <string>

#include "platform/core/component.h"
#include "platform/input/input.h"

namespace game {

class PressSound final : public rt::Component, public rt::RefusedPressListener {
  public:
    std::string sound = "Press";  // a name of the audio manager

    void onPress() override;
    bool answersRefusedPress(rt::Vec2 world) const override;
    void onRefusedPress() override;
};

}  // namespace game
