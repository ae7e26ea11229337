// The screen buttons answer the finger going down: a soft press in the frame of the press,
// and their own sound on release as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/backends/headless/test_host.h"
#include "shell/shared_state.h"

namespace game::testing_shell {
namespace {

struct PressCase {
    const char* name;
    int scene;
    double wait;         // until the button takes presses
    const char* opener;  // a button that shows this one first, or null
    const char* button;
    const char* clickClip;  // what its handler plays on release
};

void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name;
}

class PressSound : public ::testing::TestWithParam<PressCase> {
  protected:
    PressSound() { resetSharedState(); }
    ~PressSound() override { resetSharedState(); }
    int plays(std::string_view clip) const {
        const auto clips = host.playedClips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    rt::TestHost host;
};

TEST_P(PressSound, AScreenButtonAnswersThePressAndItsHandlerTheRelease) {
    const PressCase& c = GetParam();
    host.loadScene(c.scene);
    host.advance(c.wait);
    if (c.opener) host.click(c.opener);
    const int clicks = plays(c.clickClip);
    host.press(c.button);
    EXPECT_EQ(plays("press"), 1) << "in the frame of the press";
    EXPECT_EQ(plays(c.clickClip), clicks) << "the handler waits for the release";
    host.release();
    EXPECT_EQ(plays(c.clickClip), clicks + 1);
    EXPECT_EQ(plays("press"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, PressSound,
    ::testing::Values(PressCase{"MenuPlay", 0, 2.5, nullptr, "Canvas/Play", "playbtn"},
                      PressCase{"GateKey", 0, 2.5, "Canvas/Rate",
                                "RateUs/ParentalGate/Gate/Board/Key5", "click"},
                      PressCase{"Product", 8, 0.5, nullptr, "Canvas/DonutButton", "selection"},
                      PressCase{"Recipe", 2, 3.5, nullptr, "Canvas/Row/LemonButton", "selection"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace game::testing_shell
