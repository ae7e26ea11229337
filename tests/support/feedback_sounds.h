#pragma once

// The touch feedback clips (an item grabbed, an item gliding home after a miss, a poke at
// the scenery) sound beside a station's own sounds. Tests of what a station plays leave
// them out with withoutFeedback(); the feedback has tests of its own.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace test {

inline constexpr std::array<std::string_view, 3> kFeedbackClips{"grab", "miss", "poke"};

inline bool isFeedbackClip(std::string_view clip) {
    return std::find(kFeedbackClips.begin(), kFeedbackClips.end(), clip) != kFeedbackClips.end();
}

inline std::vector<std::string> withoutFeedback(std::vector<std::string> clips) {
    std::erase_if(clips, [](const std::string& clip) { return isFeedbackClip(clip); });
    return clips;
}

}  // namespace test
