#pragma once

// Scenery that answers a poke: a cupcake on a shelf, the title, the window, the bowl.
//
// Plan: a press on the object's collider, unless the input lock is set, starts a short
// wiggle (a rock that dies away and a small swell) written into the transform's
// feedback pose, and plays a soft sound by name through the audio manager. A poke
// during a wiggle starts it again. Panels above the scenery catch the touch before it
// gets here, so under a panel nothing answers; the wiggle runs in scaled time, so a
// paused game stands still.

#include <string>

#include "platform/core/component.h"

namespace game {

class Wiggle final : public rt::Component {
  public:
    std::string sound = "Poke";  // a name of the audio manager; empty plays none
    float degrees = 9;           // the first swing
    float seconds = 0.6f;        // until it rests

    bool isWiggling() const { return elapsed_ >= 0; }

    void onPress() override;
    void update() override;
    void onDisable() override;

  private:
    float elapsed_ = -1;  // < 0: at rest
};

}  // namespace game
