#pragma once

// A picture of a treat the child made, drawn from its look (TreatLook) with the same sprites.
//
// Plan: the object's own sprite is the stand-in, the recipe's stock picture, shown while no
// look is known (a scene opened on its own). Its children are the layers: given a look, the
// stand-in steps aside and each child takes one layer's image, placement, pivot, size and
// tint, drawn in the look's order from the stand-in's sorting order up; children left over
// draw nothing. The object's own transform places and scales the whole picture.

#include "platform/core/component.h"
#include "treats/treat_look.h"

namespace game {

class TreatPicture final : public rt::Component {
  public:
    // The look, or the stand-in again for an empty one.
    void show(const TreatLook& look);
    bool showsLook() const { return showsLook_; }

  private:
    bool showsLook_ = false;
};

}  // namespace game
