#pragma once

// Scenery that answers a poke: a cupcake on a shelf, a jar, the window, the bowl, the pot.
//
// Plan: a press on the object's collider (or on its screen button, for a toy on a canvas:
// the loading room's cupcake), unless the input lock is set, starts a short
// wiggle (a rock that dies away and a small swell) written into the transform's
// feedback pose, plays a soft sound by name through the audio manager, and shows the
// `blink` object for a moment (the piggy bank's closed eyes). A poke during a wiggle
// starts it again. Panels above the scenery catch the touch before it gets here, so
// under a panel nothing answers; the wiggle runs in scaled time, so a paused game
// stands still.
//
// A touch-only collider answers only while it lies on the view: a prop that the station
// carries in from beyond the edge (the oven, the pot) would otherwise be touchable where
// a wide window shows the painted bleed but not the prop.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

class Wiggle final : public rt::Component {
  public:
    std::string sound = "Poke";     // a name of the audio manager; empty plays none
    float degrees = 9;              // the first swing
    float seconds = 0.6f;           // until it rests
    rt::Ref<rt::GameObject> blink;  // optional: shown for `blinkSeconds` from the poke
    float blinkSeconds = 0.2f;

    bool isWiggling() const { return elapsed_ >= 0; }

    void start() override;
    void onPress() override;
    void update() override;
    void onDisable() override;

  private:
    void keepTouchOnTheView();
    void showBlink(bool on);

    float elapsed_ = -1;        // < 0: at rest
    bool touchParked_ = false;  // the collider was switched off here, beyond the view
};

}  // namespace game
