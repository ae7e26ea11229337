#pragma once

// Feedback clips sound beside a station's own sounds: the touch feedback (an item grabbed,
// an item gliding home after a miss, a poke at the scenery) and the sounds of the child's
// work (a tap on something not ready yet, a screen button's press, the cream spreading,
// the oven's hum and its timer, a tray arriving, a bubble popped). Tests of what a station
// plays leave them out with withoutFeedback(), or only the work sounds with
// withoutWorkSounds(); the feedback has tests of its own.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace test {

inline constexpr std::array<std::string_view, 3> kTouchClips{"grab", "miss", "poke"};
inline constexpr std::array<std::string_view, 8> kWorkClips{
    "not_yet", "press", "spread", "oven_hum", "tick", "ding", "pop_in", "bubble"};

inline bool isWorkClip(std::string_view clip) {
    return std::find(kWorkClips.begin(), kWorkClips.end(), clip) != kWorkClips.end();
}

inline bool isFeedbackClip(std::string_view clip) {
    return isWorkClip(clip) ||
           std::find(kTouchClips.begin(), kTouchClips.end(), clip) != kTouchClips.end();
}

inline std::vector<std::string> withoutFeedback(std::vector<std::string> clips) {
    std::erase_if(clips, [](const std::string& clip) { return isFeedbackClip(clip); });
    return clips;
}

inline std::vector<std::string> withoutWorkSounds(std::vector<std::string> clips) {
    std::erase_if(clips, [](const std::string& clip) { return isWorkClip(clip); });
    return clips;
}

}  // namespace test
