#pragma once

// The feedback clips (an item grabbed, an item gliding home after a miss, a poke at the
// scenery, a tap on something not ready yet, a screen button's press, the cream spreading,
// the oven's hum and its timer, a tray arriving, a bubble popped) sound beside a station's
// own sounds. Tests of what a station plays leave them out with withoutFeedback(); the
// feedback has tests of its own.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace test {

inline constexpr std::array<std::string_view, 11> kFeedbackClips{
    "grab",     "miss", "poke", "not_yet", "press", "spread",
    "oven_hum", "tick", "ding", "pop_in",  "bubble"};

inline bool isFeedbackClip(std::string_view clip) {
    return std::find(kFeedbackClips.begin(), kFeedbackClips.end(), clip) != kFeedbackClips.end();
}

inline std::vector<std::string> withoutFeedback(std::vector<std::string> clips) {
    std::erase_if(clips, [](const std::string& clip) { return isFeedbackClip(clip); });
    return clips;
}

}  // namespace test
