#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/ui.h"

namespace game {

// Now and then asks to rate the app: after a number of counted scene starts it
// dims the screen, shows the prompt and pauses. Never offline, never once rated.
class RateUsScript final : public rt::Component {
  public:
    rt::Ref<rt::UIImage> blackTexture;  // the dimming layer; catches touches while up
    rt::Ref<rt::GameObject> rateUsPopUp;
    bool isCounterBased = false;
    int afterHowMuchIteration = 2;  // where the later button restarts the count

    // Counted scene starts still to pass before the prompt shows; for the whole run.
    static int iterationCounter;

    void start() override;

    void ShowRateUsPopUp();
    void rateUsButton();
    void WillRateUsLaterButton();

  private:
    void HideRateUs();
};

}  // namespace game
