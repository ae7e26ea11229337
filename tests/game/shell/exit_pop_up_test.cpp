// The exit confirmation of the back key in the main menu.
#include <gtest/gtest.h>

#include "game/shell/shell_test_support.h"
#include "platform/input/input.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_device.h"
#include "platform/services/settings.h"
#include "shell/game_manager.h"
#include "shell/rate_us_script.h"
#include "shell/setting_handler.h"

namespace game::testing_shell {
namespace {

// Drives the main menu with a simulated back key and button clicks, and reads the outcome from the
// active flags of the popup and of the dark texture behind it. Each test starts past the menu's
// entrance, opens the popup or tries to, and then follows one answer: No brings the menu back, Yes
// asks the device to quit. The rest cover the states in which the key is ignored, an open settings
// or policy panel, and those in which it must still work, the input lock and a paused game.
constexpr const char* kPopup = "ExitPopUp/ExitPopBg";
constexpr const char* kDim = "ExitPopUp/blackTexture";

class ExitPopUpTest : public ShellTest {
  protected:
    // The setting has to be stored before the launch: on a first launch the menu leaves
    // GameManager::stopEscacpe false, and the back key would open nothing in these tests.
    void SetUp() override {
        host.settings().setInt("AdsPopUp", 1);  // not the first launch
        launchPastEntrance();
    }
    bool shown(const char* path) const { return host.object(path).activeSelf(); }
};

TEST_F(ExitPopUpTest, AHeldBackKeyOpensThePopupOnce) {
    auto& input = engine().module<rt::Input>();
    input.keyDown(rt::Key::Back);
    // The key stays down over five frames, so the counts of 1 below show that holding it neither
    // reports nor clicks again.
    host.advanceFrames(5);
    input.keyUp(rt::Key::Back);
    host.advanceFrames(1);
    EXPECT_TRUE(shown(kPopup));
    EXPECT_TRUE(shown(kDim));
    EXPECT_EQ(logged("Exit Button Pressed"), 1u);
    EXPECT_EQ(plays("click"), 1);
    host.pressBack();  // already up: nothing more
    EXPECT_EQ(logged("Exit Button Pressed"), 1u);
    EXPECT_EQ(plays("click"), 1);
    for (const char* hidden :
         {"Canvas/Play", "Canvas/Rate", "Canvas/Policy", "SettingsPanel/setBtn"})
        EXPECT_FALSE(shown(hidden)) << hidden;
}

TEST_F(ExitPopUpTest, NoRestoresExactlyTheListedObjectsAndTheKeyCanOpenItAgain) {
    host.object("Canvas/Rate").setActive(false);  // listed, hidden before the popup
    host.object("Title").setActive(false);        // not listed
    host.pressBack();
    // No switches on a fixed list of four objects whatever they were before: Rate, hidden by hand
    // above, comes back visible, while Title is not on the list and stays hidden.
    host.click("ExitPopUp/ExitPopBg/No");
    EXPECT_FALSE(shown(kPopup));
    EXPECT_FALSE(shown(kDim));
    for (const char* listed :
         {"Canvas/Play", "Canvas/Rate", "Canvas/Policy", "SettingsPanel/setBtn"})
        EXPECT_TRUE(shown(listed)) << listed;
    EXPECT_FALSE(shown("Title"));
    EXPECT_FALSE(shown("PolicyPanel"));
    // True is the state in which the back key opens the popup, so the second press below depends
    // on it.
    EXPECT_TRUE(GameManager::stopEscacpe);
    host.pressBack();
    EXPECT_TRUE(shown(kPopup));
}

TEST_F(ExitPopUpTest, YesQuitsAndReports) {
    host.pressBack();
    host.click("ExitPopUp/ExitPopBg/Yes");
    EXPECT_TRUE(host.device().quitRequested());
    EXPECT_EQ(host.analytics().events().back(),
              (rt::AnalyticsEvent{rt::AnalyticsEvent::Kind::Report, "MainMenu", "QuitedGame",
                                  "Quit Game From Main Menu"}));
}

TEST_F(ExitPopUpTest, TheBackKeyDoesNothingWhileTheSettingsOrPolicyPanelIsOpen) {
    host.click("SettingsPanel/setBtn");
    host.pressBack();
    EXPECT_FALSE(shown(kPopup));
    // The settings panel is closed first, so that the policy panel alone accounts for the second
    // press being ignored.
    host.click("SettingsPanel/Panel/Board/Close");
    host.click("Canvas/Policy");
    host.pressBack();
    EXPECT_FALSE(shown(kPopup));
}

TEST_F(ExitPopUpTest, TheKeyAndBothButtonsWorkWhileTheInputLockIsSet) {
    // The same flag stops the menu's Play, Rate and Policy handlers; the popup's way in and both
    // its answers must not depend on it.
    SettingHandler::isDrag = true;
    host.pressBack();
    ASSERT_TRUE(shown(kPopup));
    host.click("ExitPopUp/ExitPopBg/No");
    EXPECT_FALSE(shown(kPopup));
    EXPECT_TRUE(shown("Canvas/Play"));
    host.pressBack();
    host.click("ExitPopUp/ExitPopBg/Yes");
    EXPECT_TRUE(host.device().quitRequested());
}

TEST_F(ExitPopUpTest, WorksWhileTheRateUsPromptHasTheGamePaused) {
    // A counter of 0 makes the second launch show the prompt. It has set timeScale to 0 by 0.6 s,
    // so the popup has to open without any scaled time passing.
    RateUsScript::iterationCounter = 0;
    launch();  // a counted start that shows the prompt
    host.advance(0.6);
    ASSERT_EQ(engine().time().timeScale, 0);
    host.pressBack();
    EXPECT_TRUE(shown(kPopup));
}

}  // namespace
}  // namespace game::testing_shell
