#pragma once

#include "dragdrop/drop_target.h"
#include "platform/core/ref.h"

namespace game {

class FinalParcelManager;

// The coin target of the delivery scenes: it takes a coin the moment the held coin touches
// it, sends it flying into its slot while it shrinks away, and at the third coin (and at
// every one after) cheers and shows the next button a second later.
class CollisionFinalParcel final : public DropTarget {
  public:
    static constexpr int kCoinsToPay = 3;

    void onTriggerEnter(rt::Collider2D& other) override;

    // Shows the next button and hides the settings button; 1 s after a paying coin.
    void NextBtnDelay();

  protected:
    void findControllers() override;

  private:
    rt::Ref<FinalParcelManager> mainScript;
};

}  // namespace game
