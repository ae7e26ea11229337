#pragma once

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace game {

// The buttons of the choice screens each carry an animator and a UI button,
// and hold their burst on their first child.

// Plays the burst on the button's first child.
void playBurst(rt::GameObject& button);

// Enables or disables the animator and the UI button of every button, in order.
void setButtonsUsable(const std::vector<rt::Ref<rt::GameObject>>& buttons, bool usable);

}  // namespace game
