#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/ui.h"

namespace game {

// The main menu: the entrance of the title and the play button, the first-launch
// marker, ad consent and banner, and the play, rate and privacy-policy buttons.
class MainMenuManager final : public rt::Component {
  public:
    rt::Ref<rt::GameObject>
        play;  // with an animator and a UI button, both off until the entrance ends
    rt::Ref<rt::GameObject> playPolicyPanel;
    rt::Ref<rt::UIButton> SettinBtn;
    rt::Ref<rt::GameObject> exitPanel;
    rt::Ref<rt::GameObject> title;  // with an animator, off until the entrance ends
    rt::Ref<rt::UIButton> RateBTN;
    rt::Ref<rt::UIButton> policyPanel;

    void start() override;

    void Playbtn();
    void RateUs();
    void PrivacyPanel();
    void PolicyOk();

  private:
    void entranceDone();
};

}  // namespace game
