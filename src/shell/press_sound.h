#pragma once

// A screen button (Play, a product, a recipe, a key of the grown-ups' gate) answers the
// finger going down with a soft sound, as the buttons of the stations do, which act on
// the press; what the button does on release still plays its own sound then.
//
// Plan: the input hands a screen button's press to its object only while the button is
// enabled and interactable, so the sound needs no test of its own; it goes through the
// audio manager, so the sound switch silences it like every other effect.

#include <string>

#include "platform/core/component.h"

namespace game {

class PressSound final : public rt::Component {
  public:
    std::string sound = "Press";  // a name of the audio manager

    void onPress() override;
};

}  // namespace game
