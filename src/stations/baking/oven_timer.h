#pragma once

// The switch and timer that the cake oven and the donut fryer share. Once the child has
// tapped the blue switch:
//   1. the switch's collider goes off, the red lamp dims and the green one lights;
//   2. the switch turns to -50 degrees (1 s); then the steam (and the oil's bubbles) start
//      and the timer dial slides in (1 s, "Back Swipe");
//   3. the needle turns a quarter round (10 s); as it starts, the product fades in (7 s)
//      and the switch turns back (10 s);
//   4. when the switch is back: steam and bubbles stop, the lamps swap back, the dial
//      slides away (1 s) and the raw thing fades out (7 s); then the station's own end.
// From the tap to the end takes 1 + 1 + 10 = 12 s. The twins differ only in the table
// below: which sprites fade, whether the oil bubbles, and what each does at the end. A
// dial with TimerSounds (timer_sounds.h) hums from step 2, ticks through step 3 and dings
// at step 4.

#include <functional>

#include "platform/core/ref.h"

namespace rt {
class GameObject;
class ParticleEffect;
}  // namespace rt

namespace game {

struct OvenTimer {
    rt::Ref<rt::GameObject> btnBlue;
    rt::Ref<rt::GameObject> red;
    rt::Ref<rt::GameObject> green;
    rt::Ref<rt::GameObject> clock;
    rt::Ref<rt::GameObject> needle;
    rt::Ref<rt::ParticleEffect> steam;
    rt::Ref<rt::ParticleEffect> bubble;   // the fryer's oil; none in the oven
    rt::Ref<rt::GameObject> comesIn;      // fades to opaque while the needle turns
    rt::Ref<rt::GameObject> goesOut;      // fades away once the time is up
    std::function<void()> whenDone;       // the station's own steps when the time is up
    std::function<void()> whenClockGone;  // after the dial has left; may be empty
};

// Runs the timer from the tap on the switch (step 1 above) to its end. The timer is the
// controller's own and must outlive the run, which reads it until the dial has gone.
void runOvenTimer(const OvenTimer& timer);

}  // namespace game
