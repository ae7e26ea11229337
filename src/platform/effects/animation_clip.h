#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace rt {

// What a track animates: the pose offset of its target (see Pose).
enum class ClipProperty : std::uint8_t { Position, Rotation, Scale, Alpha };
// After its last key, a clip starts again (Loop) or stays on it (Hold).
enum class ClipWrap : std::uint8_t { Loop, Hold };
// How a segment goes from one key to the next. Step keeps the first value
// until the next key.
enum class ClipEase : std::uint8_t { Linear, InQuad, OutQuad, InOutQuad, InOutSine, OutBack, Step };

float applyEase(ClipEase ease, float u);

struct ClipKey {
    float time = 0;
    // Position: x, y, z; scale: x, y; rotation (degrees) and alpha: x.
    Vec3 value{};
    ClipEase ease = ClipEase::Linear;  // of the segment that starts at this key
};

struct ClipTrack {
    std::string target;  // a child by path from the animated object; empty = the object
    ClipProperty property = ClipProperty::Position;
    std::vector<ClipKey> keys;  // at least one, strictly increasing times

    // Clamped to the first and last key outside their span.
    Vec3 evaluate(float time) const;
};

// One keyframed animation, from assets/animations/NAME.jsonc (format in
// docs/animation.md).
struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; at least the last key's time
    ClipWrap wrap = ClipWrap::Loop;
    std::vector<ClipTrack> tracks;

    // Where in the clip a player `elapsed` seconds in is: wrapped or held.
    float timeAt(float elapsed) const;
};

// Clip data that does not make sense. what() lists every problem, each
// prefixed with the file and the field ("animations/pulse.jsonc:
// tracks[0].keys[1].time: ...").
class ClipError : public std::runtime_error {
  public:
    explicit ClipError(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::vector<std::string> problems_;
};

// Parses clip JSON (comments allowed); `file` names the source in errors.
AnimationClip parseAnimationClip(std::string_view text, std::string name, std::string_view file);

}  // namespace rt
