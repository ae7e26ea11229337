// The rate-us prompt of the main menu, which counts its starts, and the parental gate
// in front of its rate button.
#include <gtest/gtest.h>

#include "game/shell/shell_test_support.h"
#include "platform/render/ui.h"
#include "platform/services/recording_device.h"
#include "platform/services/settings.h"
#include "shell/parental_gate.h"
#include "shell/rate_us_script.h"
#include "shell/setting_handler.h"
#include "shell/store_link.h"

namespace game::testing_shell {
namespace {

constexpr const char* kPrompt = "RateUs/RateUsPopUp";

// Drives the prompt through counted menu starts. The counter carries over from one menuStart to
// the next within a test, so the order and number of calls matter; setting it to 0 makes the very
// next start due.
class RateUsTest : public ShellTest {
  protected:
    // One counted start of the main menu; true when the prompt came up.
    bool menuStart() {
        launch();
        host.advance(0.6);
        return host.object(kPrompt).activeSelf();
    }
    rt::UIImage& dim() const { return host.component<rt::UIImage>("RateUs/blackTexture"); }
    ParentalGate& gate() const { return host.component<ParentalGate>("RateUs/ParentalGate"); }
    void tapKey(int digit) {
        host.click("RateUs/ParentalGate/Gate/Board/Key" + std::to_string(digit));
    }
    // Enters the digits in the order of the current code, since a wrong one makes the gate start
    // over with a new code.
    void passGate() {
        for (int digit : gate().code()) tapKey(digit);
    }
    // What closing the prompt must restore together: running time, no input lock, and a layer that
    // lets taps through. The layer's colour is left out because its fade needs more time.
    void expectResumed() {
        EXPECT_FALSE(host.object(kPrompt).activeSelf());
        EXPECT_EQ(engine().time().timeScale, 1);
        EXPECT_FALSE(SettingHandler::isDrag);
        EXPECT_FALSE(dim().raycastTarget);
    }
};

TEST_F(RateUsTest, ComesUpOnTheThirdCountedStartDimmedPausedAndLocked) {
    EXPECT_FALSE(menuStart());
    EXPECT_FALSE(menuStart());
    // The counter is left as the fixture set it, so this runs the whole wait: two silent starts,
    // then the prompt.
    EXPECT_TRUE(menuStart());
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(SettingHandler::isDrag);
    EXPECT_TRUE(dim().raycastTarget);
    EXPECT_EQ(dim().color, (rt::Color{1, 1, 1, 0.5f}));
}

TEST_F(RateUsTest, WhileUpNothingBehindTheDimmingLayerCanBeReached) {
    host.settings().setInt("AdsPopUp", 1);
    RateUsScript::iterationCounter = 0;
    ASSERT_TRUE(menuStart());
    SettingHandler::isDrag = false;  // even without the lock, the layer catches the taps
    host.click("SettingsPanel/setBtn");
    EXPECT_FALSE(host.object("SettingsPanel/Panel").activeSelf());
}

TEST_F(RateUsTest, LaterResumesAndAsksAgainOnTheThirdCountedStartAfterIt) {
    RateUsScript::iterationCounter = 0;
    ASSERT_TRUE(menuStart());
    host.click("RateUs/RateUsPopUp/Later");
    expectResumed();
    // The layer stopped catching taps at once, but its alpha reaches 0 only as time advances.
    host.advance(0.6);
    EXPECT_EQ(dim().color.a, 0);  // faded out, since the time runs again
    EXPECT_FALSE(menuStart());
    EXPECT_FALSE(menuStart());
    EXPECT_TRUE(menuStart());
}

TEST_F(RateUsTest, OfflineAtTheDueStartShowsNothingAndTheNextStartTriesAgain) {
    RateUsScript::iterationCounter = 0;
    host.setReachable(false);
    EXPECT_FALSE(menuStart());
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(engine().time().timeScale, 1);
    // The counter stays at 0 when the prompt is held back, so the start remains due and the next
    // one online shows it without two more starts.
    EXPECT_EQ(RateUsScript::iterationCounter, 0);
    host.setReachable(true);
    EXPECT_TRUE(menuStart());
}

TEST_F(RateUsTest, TheRateButtonOpensTheStoreOnlyPastTheGateAndThePromptNeverComesBack) {
    RateUsScript::iterationCounter = 0;
    ASSERT_TRUE(menuStart());
    host.click("RateUs/RateUsPopUp/Rate");
    EXPECT_TRUE(gate().isOpen());
    EXPECT_TRUE(host.device().openedUrls().empty());
    EXPECT_EQ(engine().time().timeScale, 0) << "still paused while a grown-up is asked";
    passGate();
    EXPECT_EQ(host.device().openedUrls(), std::vector<std::string>{storeUrl()});
    EXPECT_EQ(host.settings().getInt("IsWeRated"), 1);
    expectResumed();
    // Six starts cover two full rounds of three, so a prompt that was merely postponed would show
    // up here.
    for (int start = 0; start < 6; ++start) EXPECT_FALSE(menuStart()) << "start " << start;
}

TEST_F(RateUsTest, NeverComesUpOnADeviceThatHasRated) {
    host.settings().setInt("IsWeRated", 1);
    // With the counter at 0 this start would be due, so only the stored rating can keep the prompt
    // away.
    RateUsScript::iterationCounter = 0;
    EXPECT_FALSE(menuStart());
    EXPECT_FALSE(SettingHandler::isDrag);
}

TEST_F(RateUsTest, AWrongDigitStartsTheGateAgainAndClosingItKeepsThePromptUp) {
    RateUsScript::iterationCounter = 0;
    ASSERT_TRUE(menuStart());
    host.click("RateUs/RateUsPopUp/Rate");
    // Taken before the wrong key, because the gate then changes its code and the second digit of
    // the old one is still needed.
    const auto first = gate().code();
    tapKey(first[0]);
    EXPECT_TRUE(host.object("RateUs/ParentalGate/Gate/Board/Dots/On1").activeSelf());
    // The result lies in 1 to 9 and differs from the digit: 4 gives 5, and 9 wraps round to 1.
    tapKey(first[1] % 9 + 1);  // anything but the second digit
    // The first dot going dark shows that the correct first digit was dropped as well, not just
    // the wrong one.
    EXPECT_FALSE(host.object("RateUs/ParentalGate/Gate/Board/Dots/On1").activeSelf());
    EXPECT_TRUE(gate().isOpen());
    // The words on show are the new code's.
    for (size_t i = 0; i < ParentalGate::kCodeLength; ++i) {
        // Words are numbered from 1 and digits from 0, so Word1 shows code()[0]; a 7 there needs
        // the image popups/gate/word_7.
        const std::string word = "RateUs/ParentalGate/Gate/Board/Word" + std::to_string(i + 1);
        EXPECT_EQ(host.component<rt::UIImage>(word).image,
                  "popups/gate/word_" + std::to_string(gate().code()[i]));
    }
    host.click("RateUs/ParentalGate/Gate/Board/Close");
    EXPECT_FALSE(gate().isOpen());
    EXPECT_TRUE(host.device().openedUrls().empty());
    // Closing the gate only goes back one step: the prompt is still up and the game still paused,
    // unlike after Later.
    EXPECT_TRUE(host.object(kPrompt).activeSelf());
    EXPECT_EQ(engine().time().timeScale, 0);
}

TEST_F(RateUsTest, ASceneThatDoesNotCountNeitherCountsNorShows) {
    launch();
    // The launch itself is the one counted start, which gives the value that both journeys below
    // must leave alone.
    ASSERT_EQ(RateUsScript::iterationCounter, 1);
    travelTo(kStage);  // carries the prompt without counting
    travelTo(kStage + 1);
    EXPECT_EQ(RateUsScript::iterationCounter, 1);
}

}  // namespace
}  // namespace game::testing_shell
