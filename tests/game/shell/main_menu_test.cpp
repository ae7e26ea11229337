// The main menu: its entrance, the first launch, consent and banner, and its four buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/shell/shell_test_support.h"
#include "platform/effects/animator.h"
#include "platform/render/ui.h"
#include "platform/services/recording_ads.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_device.h"
#include "platform/services/settings.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "shell/main_menu_manager.h"
#include "shell/parental_gate.h"
#include "shell/rate_us_script.h"
#include "shell/setting_handler.h"
#include "shell/store_link.h"

namespace game::testing_shell {
namespace {

// Launches the main menu and checks its entrance, what it stores and sends on starting, and where
// its buttons lead. Tests that watch the start itself use launch(), which leaves the entrance
// running; tests of the buttons mostly use launchPastEntrance(), because the buttons do not answer
// earlier. Stored settings that a test depends on are written before the launch, since the menu
// acts on them as it starts. Results are read from the scene's objects, from the recording
// services and from shared flags such as GameManager::stopEscacpe, which lets the back key work.
constexpr const char* kPolicyPanel = "PolicyPanel";
constexpr const char* kExitPopup = "ExitPopUp/ExitPopBg";

class MainMenuTest : public ShellTest {
  protected:
    bool shown(const char* path) const { return host.object(path).activeSelf(); }
    ParentalGate& gate() const { return host.component<ParentalGate>("RateUs/ParentalGate"); }
    void passGate() {
        // Reads the code from the gate and taps the matching keys in order, so the gate must
        // already be open with its present code.
        for (int digit : gate().code())
            host.click("RateUs/ParentalGate/Gate/Board/Key" + std::to_string(digit));
    }
};

TEST_F(MainMenuTest, TheEntranceEndsWithTheButtonsAwakeAndNotBefore) {
    launch();
    host.advance(1.5);
    // At 1.5 s the entrance is still running, so neither click may do anything: no load is started
    // and no panel opens.
    host.click("Canvas/Play");
    host.click("Canvas/Policy");
    EXPECT_FALSE(engine().hasPendingLoad());
    EXPECT_FALSE(shown(kPolicyPanel));
    EXPECT_FALSE(host.component<rt::Animator>("Title").enabled());
    // Brings the total to 2.1 s, by which time the entrance has ended and the objects rest at
    // their final places.
    host.advance(0.6);
    const rt::Vec3 title = host.object("Title").transform().position();
    EXPECT_NEAR(title.y, 0.4, 1e-4);
    const rt::Vec3 play = host.object("Canvas/Play").transform().localPosition();
    EXPECT_NEAR(play.x, 10, 1e-3);
    EXPECT_NEAR(play.y, -269, 1e-3);
    EXPECT_TRUE(host.component<rt::Animator>("Title").enabled());
    EXPECT_TRUE(host.component<rt::Animator>("Canvas/Play").enabled());
    for (const char* button :
         {"Canvas/Play", "Canvas/Rate", "Canvas/Policy", "SettingsPanel/setBtn"})
        EXPECT_TRUE(host.component<rt::UIButton>(button).enabled()) << button;
}

TEST_F(MainMenuTest, ATitleWithoutItsAnimatorStillEndsTheEntranceWithTheButtonsAwake) {
    launch();
    // Removes the component while the entrance is still running, so its last step finds no
    // animator on the title and must still go on to wake the buttons.
    engine().destroy(host.component<rt::Animator>("Title"));
    host.advance(2.1);
    EXPECT_TRUE(host.component<rt::UIButton>("Canvas/Play").enabled());
    EXPECT_TRUE(host.component<rt::Animator>("Canvas/Play").enabled());
}

TEST_F(MainMenuTest, KeepsTheScreenAwakeAndOneFingerAtATime) {
    launch();
    // Comparing the whole list fixes the number of calls as well as the value: one call, with
    // false.
    EXPECT_EQ(host.device().screenSleepSettings(), std::vector<bool>{false});
    EXPECT_EQ(host.device().multiTouchSettings(), std::vector<bool>{false});
}

TEST_F(MainMenuTest, FirstLaunchMarksTheDeviceAndKeepsTheBackKeyQuietUntilThePolicyIsConfirmed) {
    launch();
    EXPECT_EQ(host.settings().getInt("AdsPopUp"), 1);
    // False is what keeps the back key quiet here; confirming the policy below turns it on.
    EXPECT_FALSE(GameManager::stopEscacpe);
    host.pressBack();
    EXPECT_FALSE(shown(kExitPopup));
    // Waits out the entrance, since the policy button would ignore a click before that.
    host.advance(2.1);
    host.click("Canvas/Policy");
    EXPECT_TRUE(shown(kPolicyPanel));
    host.pressBack();
    EXPECT_FALSE(shown(kExitPopup));
    host.click("PolicyPanel/Board/Ok");
    EXPECT_FALSE(shown(kPolicyPanel));
    host.pressBack();
    EXPECT_TRUE(shown(kExitPopup));
}

TEST_F(MainMenuTest, OnLaterLaunchesTheBackKeyWorksAtOnce) {
    // With the mark already stored this counts as a later launch, and the back key works without
    // the policy being confirmed.
    host.settings().setInt("AdsPopUp", 1);
    launch();
    EXPECT_TRUE(GameManager::stopEscacpe);
    host.pressBack();
    EXPECT_TRUE(shown(kExitPopup));
}

TEST_F(MainMenuTest, StoresConsentZeroOnEveryVisitBeforeTheAdsAreSetUp) {
    // Starts from 1, so that the 0 below must have been written by the menu and cannot be the
    // value of a setting nobody stored.
    host.settings().setInt("ConsentSet", 1);
    launch();
    EXPECT_EQ(host.settings().getInt("ConsentSet"), 0);
    const auto& calls = host.ads().calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, rt::Ads::Call::Initialise);
    // The very first ad call already carries the flag, so the consent was settled before the ads
    // were set up.
    EXPECT_TRUE(calls[0].nonPersonalised);
    EXPECT_EQ(calls[1].call, rt::Ads::Call::ShowBanner);
    EXPECT_TRUE(calls[1].nonPersonalised);
    travelTo(kStage);
    // Put back to 1 so that the second visit has to store 0 again.
    host.settings().setInt("ConsentSet", 1);
    travelTo(kMainMenuScene);
    EXPECT_EQ(host.settings().getInt("ConsentSet"), 0);
    const auto& events = host.analytics().events();
    // Compares whole events, so the banner reports of the loading scenes, under the category
    // "Loading", are left out: one for the launch and one for the return.
    EXPECT_EQ(
        std::count(events.begin(), events.end(),
                   rt::AnalyticsEvent{rt::AnalyticsEvent::Kind::Ad, "MainMenu", "Banner", ""}),
        2);
}

TEST_F(MainMenuTest, PlayLeavesForTheProductChoiceWithItsSoundAndReport) {
    launchPastEntrance();
    host.click("Canvas/Play");
    EXPECT_FALSE(shown("SettingsPanel/setBtn"));
    EXPECT_EQ(LoadingScene::sceneInd, kProductChoiceScene);
    EXPECT_EQ(plays("playbtn"), 1);
    // Read before any time passes, for the loading scene sends a banner report of its own and this
    // one would no longer be the last.
    EXPECT_EQ(host.analytics().events().back(),
              (rt::AnalyticsEvent{rt::AnalyticsEvent::Kind::Report, "MainMenu", "PlayButtonClicked",
                                  "MainMenuPlayButton"}));
    EXPECT_TRUE(host.advanceUntilScene(kProductChoiceScene, 5));
}

TEST_F(MainMenuTest, TheRateButtonLeavesForTheStoreOnlyPastTheParentalGate) {
    launchPastEntrance();
    host.click("Canvas/Rate");
    EXPECT_TRUE(gate().isOpen());
    EXPECT_EQ(plays("click"), 1);
    // Opening the gate must not open the store; the address appears only after the code has been
    // entered.
    EXPECT_TRUE(host.device().openedUrls().empty());
    host.click("Canvas/Play");  // the gate covers the menu
    EXPECT_FALSE(engine().hasPendingLoad());
    // The gate's keypad lies over the play button, so that tap may have entered a digit:
    // close it and ask again for a fresh code.
    gate().Close();
    host.click("Canvas/Rate");
    ASSERT_TRUE(gate().isOpen());
    passGate();
    EXPECT_FALSE(gate().isOpen());
    EXPECT_EQ(host.device().openedUrls(), std::vector<std::string>{storeUrl()});
    EXPECT_EQ(host.settings().getInt("IsWeRated"), 0)
        << "only the prompt's button records a rating";
}

TEST_F(MainMenuTest, ThePolicyPanelOpensAndClosesWithAClick) {
    // On a later launch stopEscacpe is true from the start, so the false seen below comes from the
    // open panel.
    host.settings().setInt("AdsPopUp", 1);
    launchPastEntrance();
    host.click("Canvas/Policy");
    EXPECT_TRUE(shown(kPolicyPanel));
    EXPECT_FALSE(GameManager::stopEscacpe);
    host.click("PolicyPanel/Board/Ok");
    EXPECT_FALSE(shown(kPolicyPanel));
    EXPECT_TRUE(GameManager::stopEscacpe);
    // One click for opening the panel and one for closing it.
    EXPECT_EQ(plays("click"), 2);
}

TEST_F(MainMenuTest, NoneOfItsButtonsReactsWhileTheInputLockIsSet) {
    host.settings().setInt("AdsPopUp", 1);
    launchPastEntrance();
    host.click("Canvas/Policy");
    ASSERT_TRUE(shown(kPolicyPanel));
    // Set only after the panel is open, so that Ok has something to close and its failure to do so
    // can be seen.
    SettingHandler::isDrag = true;
    host.click("PolicyPanel/Board/Ok");
    EXPECT_TRUE(shown(kPolicyPanel));
    // The methods are called directly, past the buttons, so it is their own check of the lock that
    // is tested and not a click that failed to land.
    host.component<MainMenuManager>("MainMenu").Playbtn();
    host.component<MainMenuManager>("MainMenu").RateUs();
    host.component<MainMenuManager>("MainMenu").PrivacyPanel();
    EXPECT_FALSE(engine().hasPendingLoad());
    EXPECT_FALSE(gate().isOpen());
    // The one click is from opening the panel, before the lock was set.
    EXPECT_EQ(plays("click"), 1);
    EXPECT_EQ(plays("playbtn"), 0);
}

// A missing sprite, clip or animation shows up as a warning in the log.
TEST_F(MainMenuTest, TheMenuTheLoadingSceneAndTheirPopupsFindEverythingTheyDraw) {
    // A counter of 0 makes this launch show the rating prompt, which is one of the popups to be
    // drawn.
    RateUsScript::iterationCounter = 0;
    launch();
    host.advance(0.6);                      // the prompt comes up and holds the entrance
    host.click("RateUs/RateUsPopUp/Rate");  // the gate
    host.click("RateUs/ParentalGate/Gate/Board/Close");
    host.click("RateUs/RateUsPopUp/Later");
    // The entrance was held while the prompt was up, so it needs its full time now before the
    // policy button answers.
    host.advance(2.1);
    host.click("Canvas/Policy");
    host.click("PolicyPanel/Board/Ok");
    host.click("SettingsPanel/setBtn");
    host.click("SettingsPanel/Panel/Board/Close");
    host.pressBack();
    host.click("ExitPopUp/ExitPopBg/No");
    host.click("Canvas/Play");
    // Longer than the four seconds of the loading scene, so its pictures and those of the product
    // choice are looked up too.
    host.advance(4.5);
    ASSERT_EQ(host.activeScene(), kProductChoiceScene);
    // Anything above Info fails and prints its text, which names what was not found.
    for (const auto& line : host.log().lines())
        EXPECT_EQ(line.level, rt::LogLevel::Info) << line.text;
}

}  // namespace
}  // namespace game::testing_shell
