/*
 * Plays a timed heating run as nested tween callbacks, each stage started by the start or
 * completion of an earlier one, so no step counter is kept here. Every stage reads the same
 * caller-owned OvenTimer through a pointer. The lamps and effects switched at the beginning are
 * switched back in timeIsUp, which then hands over to the station's callbacks.
 */
#include "stations/baking/oven_timer.h"

#include "platform/core/game_object.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "stations/baking/timer_sounds.h"
#include "stations/common/station_steps.h"

namespace game {

namespace {

constexpr rt::Color kLampOn{1, 1, 1, 1};
constexpr rt::Color kLampDim{1, 1, 1, 0.5f};
constexpr rt::Vec3 kSwitchOn{1, 1, -50};
constexpr rt::Vec3 kSwitchOff{1, 1, 1};
constexpr rt::Vec3 kNeedleEnd{1, 1, -90};
constexpr rt::Vec3 kClockShown{-6.88f, 2.68f, 0};
constexpr rt::Vec3 kClockGone{-15.18f, 2.52f, 0};
constexpr float kTimerSeconds = 10;
constexpr float kFadeSeconds = 7;

// An unset effect is skipped, so a station without bubbles can run the same steps.
void particles(const rt::Ref<rt::ParticleEffect>& effect, bool on) {
    if (!effect) return;
    if (on)
        effect->play();
    else
        effect->stop();
}

// The dial's sounds, when the scene gives it some.
TimerSounds* soundsOf(const OvenTimer* t) {
    return t->clock->getComponent<TimerSounds>();
}

void timeIsUp(const OvenTimer* t) {
    if (TimerSounds* sounds = soundsOf(t)) sounds->timeIsUp();
    particles(t->steam, false);
    particles(t->bubble, false);
    spriteOf(*t->red).color = kLampOn;
    spriteOf(*t->green).color = kLampDim;
    rt::tween::moveTo(*t->clock, kClockGone, 1).onComplete([t] {
        if (t->whenClockGone) t->whenClockGone();
    });
    // The fade only starts here: whenDone runs at once, with the raw sprite still visible for up
    // to 7 s, and whenClockGone follows about 1 s later.
    rt::tween::fadeSprite(spriteOf(*t->goesOut), 0, kFadeSeconds);
    if (t->whenDone) t->whenDone();
}

}  // namespace

void runOvenTimer(const OvenTimer& timer) {
    const OvenTimer* t = &timer;
    setCollider(*t->btnBlue, false);
    spriteOf(*t->red).color = kLampDim;
    spriteOf(*t->green).color = kLampOn;
    rt::tween::rotateLocalTo(*t->btnBlue, kSwitchOn, 1).onComplete([t] {
        if (TimerSounds* sounds = soundsOf(t)) sounds->heatOn();
        particles(t->steam, true);
        particles(t->bubble, true);
        rt::tween::moveTo(*t->clock, kClockShown, 1)
            .onStart([] { playSound("Back Swipe"); })
            .onComplete([t] {
                rt::tween::rotateLocalTo(*t->needle, kNeedleEnd, kTimerSeconds).onStart([t] {
                    if (TimerSounds* sounds = soundsOf(t)) sounds->needleStarts(kTimerSeconds);
                    // Opaque after 7 of the 10 s, so the product is fully shown 3 s before time is
                    // up.
                    rt::tween::fadeSprite(spriteOf(*t->comesIn), 1, kFadeSeconds);
                    // This turn, not the needle's, ends the run; both share kTimerSeconds to
                    // finish together.
                    rt::tween::rotateLocalTo(*t->btnBlue, kSwitchOff, kTimerSeconds)
                        .onComplete([t] { timeIsUp(t); });
                });
            });
    });
}

}  // namespace game
