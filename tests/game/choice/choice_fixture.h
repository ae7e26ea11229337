#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/headless/test_host.h"
#include "platform/effects/animator.h"
#include "platform/render/ui.h"
#include "platform/services/recording_analytics.h"
#include "shell/shared_state.h"

namespace game::testing_choice {

// A fresh start of the app on the real scene files.
class ChoiceFixture : public ::testing::Test {
  protected:
    ChoiceFixture() { resetSharedState(); }
    ~ChoiceFixture() override { resetSharedState(); }

    // The labels reported in this run, in order (ad events left out).
    std::vector<std::string> reportedLabels() const {
        std::vector<std::string> labels;
        for (const auto& event : host.analytics().events())
            if (event.kind == rt::AnalyticsEvent::Kind::Report) labels.push_back(event.label);
        return labels;
    }

    int timesPlayed(std::string_view clip) const {
        const auto clips = host.playedClips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }

    // Whether a choice button takes taps and waits animated for one.
    bool usable(std::string_view path) const {
        return host.component<rt::UIButton>(path).enabled() &&
               host.component<rt::Animator>(path).enabled();
    }

    rt::TestHost host;
};

}  // namespace game::testing_choice
