#pragma once

#include "dragdrop/drop_target.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace game {

class Drag_Mixing;
class MixingManager;

// A drop target of the mixing bowl, one per ingredient: it cracks the eggs, melts the
// butter, pours the flour and beats the batter, then switches itself off, switches on the
// next target and gives the station back to the MixingManager.
class CollisionMixing final : public DropTarget {
  public:
    void onTriggerEnter(rt::Collider2D& other) override;

    // Fades the batter in; called 1 s after each of the bowl's contents starts to fade out.
    void DelayMixture();

  protected:
    void findControllers() override;

  private:
    void eggsColl(Drag_Mixing& item);
    // `number` is the egg's place in the count (1 to 3), fixed at its contact.
    void eggCracks(rt::Ref<rt::GameObject> egg, rt::Ref<rt::GameObject> shell,
                   rt::Ref<rt::GameObject> liquid, int number);
    void eggsDone();
    void butterColl(Drag_Mixing& item);
    void butterMelts(rt::Ref<rt::GameObject> cube, int number);
    void bakeBoxColl(Drag_Mixing& item);
    rt::Routine DelayBakingParticle(rt::Ref<rt::GameObject> temp);
    void beaterColl(Drag_Mixing& item);
    void beatingDone();
    // The grid slides back with the next button unlocked.
    void gridComesBack(bool moveIndicator);

    rt::Ref<MixingManager> mainScript;
};

}  // namespace game
