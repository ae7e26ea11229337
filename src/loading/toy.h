#pragma once

// A screen button of the loading room that only plays (the cupcake, the picture of the way
// in, a bubble): what it does, it does as the finger goes down (a wiggle, a pop), so its
// click on release comes here and does nothing more.

#include "platform/core/component.h"

namespace game {

class Toy final : public rt::Component {
  public:
    void Poked() {}
};

}  // namespace game
