#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

// The back key in the main menu asks whether to leave the game.
class ExitPopUp final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> ExitPopBg;     // the popup with its two buttons
    rt::Ref<rt::GameObject> blackTexture;  // the dimming layer behind it
    std::vector<rt::Ref<rt::GameObject>> arrayOfButtonsToHide;

    void start() override;
    // Runs at time scale 0 too, so the key works while the game is paused.
    void update() override;

    void YesButton();
    void NoButton();
};

}  // namespace game
