#pragma once

// The one motion of every hint hand in the game: the hints a station switches on and the
// idle hint move alike, so a child learns one gesture.
//
// Plan: a cycle of four phases, its timings in one table per mode. The pose at a time of
// the cycle is read straight from the phases:
// - tap: down (the hand shrinks a little as the finger meets the spot), hold, up, rest;
// - glide: appear on the item (fade in, press), glide to the target (eased), hold (the
//   finger lifts), fade;
// - rub: as the glide, but the hold is a rub to and fro over the target.
// A pressed hand is drawn smaller, as a finger that meets the glass; lifted, it hovers a
// little off its spot, down and to the right. Positions are world points, so a caller
// may move the start or the target between frames (an item that moves) without a jump in
// the time.

#include <array>

#include "platform/core/field_codec.h"
#include "platform/core/math.h"

namespace game {

RT_ENUM(HintMode, tap, glide, rub)

struct HintPose {
    rt::Vec3 position{};  // where the fingertip is, in world units
    float scale = 1;      // of the hand's own size
    float alpha = 1;
};

// The four phases of a mode, in seconds, in their order in the cycle (see the plan).
struct HintTimings {
    std::array<float, 4> phases{};
    float cycle() const { return phases[0] + phases[1] + phases[2] + phases[3]; }
};

const HintTimings& hintTimings(HintMode mode);

// The pose at `t` seconds into a cycle (0 <= t < cycle; later times hold the cycle's end),
// for a hand that goes from `from` to `to`; a tap presses on `to` and ignores `from`.
HintPose hintPose(HintMode mode, float t, rt::Vec3 from, rt::Vec3 to);

}  // namespace game
