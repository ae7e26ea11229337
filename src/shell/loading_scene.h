#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/ui.h"

namespace game {

// The scene between every two scenes: a bar that fills in 2 + 2 seconds, an
// interstitial at the half-way mark when one is due, the switch between menu
// and gameplay music, then the scene in `sceneInd`.
class LoadingScene final : public rt::Component {
  public:
    rt::Ref<rt::UIImage> fillBar;
    rt::Ref<rt::GameObject> loadingAd;  // shown when an ad will follow
    rt::Ref<rt::GameObject> loading;    // the plain panel

    // The build index this loading scene opens; set through openScene().
    static int sceneInd;

    void start() override;
    // A target that did not open (not built yet, or it does not validate) must not leave
    // the child before a full bar for good: it is reported, and the child goes back to
    // the product choice (or, failing that, the main menu).
    void update() override;
    // The first half of the bar.
    void FillBarFilling();
    // The second half of the bar, then the music switch and the target scene.
    void ComplateLoading();

  private:
    void requestInterstitialIfDue();

    bool opening_ = false;  // the target has been asked for
};

}  // namespace game
