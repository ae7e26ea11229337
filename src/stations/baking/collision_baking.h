#pragma once

#include "dragdrop/drop_target.h"
#include "platform/core/ref.h"

namespace game {

class BakingManager;
class DonutBakingManager;
class Drag_Baking;

// The drop targets of the baking and frying scenes: the oven takes the filled cake mould,
// the fryer the raw donut, and the catcher's target the catcher, which lifts the fried
// donut onto the tray. Each takes its item for good and hands the station back to its
// controller by enabling the next thing to tap.
class CollisionBaking final : public DropTarget {
  public:
    void onTriggerEnter(rt::Collider2D& other) override;

  protected:
    void findControllers() override;

  private:
    void ovenColl(Drag_Baking& item);
    void donutColl(Drag_Baking& item);
    void catcherColl(Drag_Baking& item);

    rt::Ref<BakingManager> mainScript;
    rt::Ref<DonutBakingManager> donutScript;
};

}  // namespace game
