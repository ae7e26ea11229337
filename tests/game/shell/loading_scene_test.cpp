// The loading scene between every two scenes: ad pacing, the panel it shows, the
// banner, the music switch, the sounds it cuts and the camera it sets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>

#include "game/shell/shell_test_support.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/headless_mixer.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/ui.h"
#include "platform/services/recording_ads.h"
#include "platform/services/recording_analytics.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "shell/scene_flow.h"
#include "shell/shared_state.h"

namespace game::testing_shell {
namespace {

using Call = rt::Ads::Call;

// Makes trips through the loading scene and reads what happened from the recorded ads, reports,
// log lines and mixer events. A trip puts the target into LoadingScene::sceneInd, loads the
// loading scene, may ask for an interstitial when the bar is half full at two seconds, and opens
// the target after four. GameManager::sceneCounter paces the ads and GameManager::homeBtn forces
// one; both carry over between trips, so the counts a test expects depend on its earlier trips.
// The last test builds its own host, over assets whose main menu cannot open.
class LoadingSceneTest : public ShellTest {
  protected:
    size_t interstitials() const { return host.ads().count(Call::ShowInterstitial); }
    // Counts only ad reports of the category "Loading". The main menu reports its banner under its
    // own category, which would otherwise be mixed in.
    size_t adReports(const char* adEvent) const {
        size_t n = 0;
        for (const auto& e : host.analytics().events())
            if (e.kind == rt::AnalyticsEvent::Kind::Ad && e.category == "Loading" &&
                e.event == adEvent)
                ++n;
        return n;
    }
    bool shown(const char* panel) const { return host.object(panel).activeSelf(); }
    // The home button lies inside the settings panel, so that is opened first. The ASSERT leaves
    // only this helper when it fails; the calling test would go on.
    void openHomeFromStage() {
        host.click("SettingsPanel/setBtn");
        host.click("SettingsPanel/Panel/Board/Home");
        host.advanceFrames(1);
        ASSERT_EQ(host.activeScene(), kLoadingScene);
    }
};

TEST_F(LoadingSceneTest, EveryThirdLoadingSceneRequestsAnInterstitialAtTheHalfWayMark) {
    launch();
    // Running totals after each trip: they rise at the third, sixth and ninth loading scene and
    // stand still between them.
    const size_t expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (int trip = 0; trip < 9; ++trip) {
        SCOPED_TRACE("loading scene " + std::to_string(trip + 1));
        // Trips alternate between a stage and the main menu, so the pacing is seen to count
        // loading scenes whatever their target.
        const int target = trip % 2 == 0 ? kStage : kMainMenuScene;
        openScene(engine(), target);
        host.advanceFrames(1);
        host.advance(1.9);
        // At 1.9 s the total must still be the previous trip's. For the third trip that is
        // expected[1] = 0, and it becomes expected[2] = 1 once 2.1 s have passed; the first trip
        // has no predecessor, hence the special case.
        EXPECT_EQ(interstitials(), trip == 0 ? 0u : expected[trip - 1])
            << "before the half-way mark";
        host.advance(0.2);
        EXPECT_EQ(interstitials(), expected[trip]);
        EXPECT_EQ(adReports("Interstitial"), expected[trip]);
        ASSERT_TRUE(host.advanceUntilScene(target, 3));
    }
    // Nine trips but three lines: the message goes with the interstitials, not with the loading
    // scenes.
    EXPECT_EQ(logged("loading..."), 3u);
}

TEST_F(LoadingSceneTest, HomeButtonAlwaysRequestsOneAndLeavesThePacingAlone) {
    launch();
    travelTo(kStage);  // the first loading scene: counter 0 -> 1
    ASSERT_EQ(GameManager::sceneCounter, 1);
    openHomeFromStage();
    EXPECT_TRUE(shown("Canvas/LoadingAd"));
    // Just past the half-way mark at 2 s, where the interstitial is asked for.
    host.advance(2.1);
    EXPECT_EQ(interstitials(), 1u);
    // The flag is used up by this one trip; left set, it would force an ad on the next ordinary
    // trip as well.
    EXPECT_FALSE(GameManager::homeBtn);
    EXPECT_EQ(GameManager::sceneCounter, 1);
    ASSERT_TRUE(host.advanceUntilScene(kMainMenuScene, 3));
    // The next ordinary trip goes on counting from where it was: 1 -> 2, no ad.
    travelTo(kStage);
    EXPECT_EQ(interstitials(), 1u);
    EXPECT_EQ(GameManager::sceneCounter, 2);
}

// Which panel the loading scene shows: the ad panel only when an ad will follow and
// the device is online; offline the interstitial is still asked for.
struct PanelCase {
    const char* name;
    bool reachable;
    bool home;  // opened by the home button
    bool due;   // the pacing makes this one the third
    const char* panel;
};

// Lets GoogleTest print the case's name on a failure instead of the struct's bytes.
void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadingPanel : public LoadingSceneTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(LoadingPanel, ShowsTheAdPanelOnlyWhenOnlineAndAnAdFollows) {
    const PanelCase& c = GetParam();
    launch();
    // Reachability, the home flag and the counter are all put in place before the loading scene
    // opens, since its choice of panel is checked one frame later.
    host.setReachable(c.reachable);
    if (c.home) GameManager::homeBtn = true;
    // Starting from the maximum makes this very trip the due one, without two real trips before
    // it.
    if (c.due) GameManager::sceneCounter = GameManager::maxSceneCounter;
    openScene(engine(), kStage);
    host.advanceFrames(1);
    // Works out the panel that must stay hidden, so that a scene showing both at once fails too.
    const char* other =
        std::string_view(c.panel) == "Canvas/Loading" ? "Canvas/LoadingAd" : "Canvas/Loading";
    EXPECT_TRUE(shown(c.panel));
    EXPECT_FALSE(shown(other));
    host.advance(2.1);
    EXPECT_EQ(interstitials(), c.home || c.due ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, LoadingPanel,
    ::testing::Values(PanelCase{"OnlineNothingDue", true, false, false, "Canvas/Loading"},
                      PanelCase{"OnlineDue", true, false, true, "Canvas/LoadingAd"},
                      PanelCase{"OfflineDue", false, false, true, "Canvas/Loading"},
                      PanelCase{"OnlineHome", true, true, false, "Canvas/LoadingAd"},
                      PanelCase{"OfflineHome", false, true, false, "Canvas/Loading"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LoadingSceneTest, FillsHalfInTwoSecondsAndOpensTheTargetAfterFour) {
    launch();
    openScene(engine(), kStage);
    host.advanceFrames(1);
    auto& fill = host.component<rt::UIImage>("Canvas/Bar/Fill");
    // The tolerance of 0.02 leaves room for the frame that has already run before this first
    // reading.
    EXPECT_NEAR(fill.fillAmount, 0, 0.02);
    host.advance(1);
    EXPECT_NEAR(fill.fillAmount, 0.25, 0.02);  // linear, not eased
    host.advance(2);
    // Three of the four seconds have passed, 3 / 4 = 0.75.
    EXPECT_NEAR(fill.fillAmount, 0.75, 0.02);
    EXPECT_EQ(host.activeScene(), kLoadingScene);
    // Brings the total to 4.1 s, just past the full bar.
    host.advance(1.1);
    EXPECT_EQ(host.activeScene(), kStage);
}

TEST_F(LoadingSceneTest, KeepsTheBannerForTheMainMenuAndHidesItForAnyOtherScene) {
    launch();
    travelTo(kStage);
    EXPECT_EQ(host.ads().count(Call::HideBanner), 1u);
    EXPECT_FALSE(host.ads().bannerVisible());
    travelTo(kMainMenuScene);
    // Still the one from the trip to the stage: the trip back to the menu adds no hide.
    EXPECT_EQ(host.ads().count(Call::HideBanner), 1u);
    // Shown by every loading scene and by the menu itself, each with its report.
    EXPECT_EQ(host.ads().count(Call::ShowBanner), 4u);
    // Of the four showings, two come from the main menu, at launch and on the return, and are
    // reported under another category; the two loading scenes account for these.
    EXPECT_EQ(adReports("Banner"), 2u);
}

TEST_F(LoadingSceneTest, SwitchesBetweenMenuAndGameplayMusic) {
    launch();
    ASSERT_TRUE(playing(kMenuMusic));
    travelTo(kStage);
    EXPECT_FALSE(playing(kMenuMusic));
    EXPECT_TRUE(playing(kGameplayMusic));
    travelTo(kStage + 1);  // gameplay music goes on, not restarted
    EXPECT_EQ(plays("gameplay_music"), 1);
    travelTo(kMainMenuScene);
    EXPECT_TRUE(playing(kMenuMusic));
    EXPECT_FALSE(playing(kGameplayMusic));
}

TEST_F(LoadingSceneTest, TheTwoMusicsCrossFadeInsteadOfSnapping) {
    launch();
    auto& mixer = host.mixer();
    // Goes through the whole list and keeps the latest stop of the clip; null means it was never
    // stopped, which the ASSERT below catches.
    const auto lastStop = [&](std::string_view clip) {
        const rt::HeadlessMixer::Event* found = nullptr;
        for (const auto& e : mixer.events())
            if (e.kind == rt::HeadlessMixer::EventKind::Stop && e.clip == clip) found = &e;
        return found;
    };
    // The order of the pair matters: the second trip starts in the stage where the first one
    // ended, with the gameplay music playing and ready to be faded out.
    for (const auto& [target, from, to] :
         {std::tuple{kStage, kMenuMusic, kGameplayMusic},
          std::tuple{kMainMenuScene, kGameplayMusic, kMenuMusic}}) {
        SCOPED_TRACE("to scene " + std::to_string(target));
        travelTo(target);
        const auto* out = lastStop(audio().sounds[static_cast<size_t>(from)].clip);
        ASSERT_NE(out, nullptr);
        EXPECT_FLOAT_EQ(out->fadeSeconds, 0.5f) << "the outgoing music dies away";
        // The incoming music rose from silence over the same half second.
        const rt::AudioPlayer& incoming = audio().source(to);
        // On arrival the new track is still under a tenth of its full volume; half a second later
        // it must have reached it.
        EXPECT_LT(mixer.gainOf(incoming.voice()), 0.1f * incoming.effectiveVolume());
        host.advance(0.5);
        EXPECT_NEAR(mixer.gainOf(incoming.voice()), incoming.effectiveVolume(), 1e-4);
        bool roseFromSilence = false;
        // Matched by voice, so only plays on the incoming track's present voice count. The play
        // must begin at gain 0 and no earlier than the outgoing track's stop.
        for (const auto& e : mixer.events())
            if (e.kind == rt::HeadlessMixer::EventKind::Play && e.voice == incoming.voice())
                roseFromSilence = e.gain == 0 && e.time >= out->time;
        EXPECT_TRUE(roseFromSilence);
    }
}

TEST_F(LoadingSceneTest, MusicSwitchedOffStaysOffThroughEveryChangeOfScene) {
    launch();
    travelTo(kStage);
    host.click("SettingsPanel/setBtn");
    // MusicOn is what shows while the music plays, and clicking it turns the music off; from then
    // on MusicOff is the one that shows.
    host.click("SettingsPanel/Panel/Board/Music/MusicOn");
    host.click("SettingsPanel/Panel/Board/Close");
    // The targets include stages and the menu, so each of the two tracks gets a turn at which it
    // would normally start.
    for (int target : {kStage + 1, kMainMenuScene, kStage}) {
        travelTo(target);
        EXPECT_FALSE(playing(kMenuMusic)) << "in scene " << target;
        EXPECT_FALSE(playing(kGameplayMusic)) << "in scene " << target;
        // and the next scene's panel tells the truth
        EXPECT_TRUE(host.object("SettingsPanel/Panel/Board/Music/MusicOff").activeSelf());
        EXPECT_FALSE(host.object("SettingsPanel/Panel/Board/Music/MusicOn").activeSelf());
    }
}

TEST_F(LoadingSceneTest, CutsTheSoundThatLeftTheSceneButNotTheMusic) {
    launchPastEntrance();
    host.click("Canvas/Play");
    ASSERT_EQ(plays("playbtn"), 1);
    // The clip must still be sounding when the scene is left; had it ended by itself, the check
    // after the change would pass without anything being cut.
    ASSERT_TRUE(host.mixer().isClipPlaying("playbtn"));
    host.advanceFrames(1);  // the loading scene starts
    ASSERT_EQ(host.activeScene(), kLoadingScene);
    EXPECT_FALSE(host.mixer().isClipPlaying("playbtn"));
    EXPECT_TRUE(playing(kMenuMusic));
    // Cut, but not snapped off: it dies away over a quarter of a second.
    const auto& events = host.mixer().events();
    // Searches from the end, so it finds the latest stop of the clip.
    const auto stop = std::find_if(events.rbegin(), events.rend(), [](const auto& e) {
        return e.kind == rt::HeadlessMixer::EventKind::Stop && e.clip == "playbtn";
    });
    ASSERT_NE(stop, events.rend());
    EXPECT_NEAR(stop->fadeSeconds, 0.25f, 0.01f);
}

TEST_F(LoadingSceneTest, SetsTheGameAspectWhileTheMainMenuKeepsItsCamera) {
    launch();
    // No code sets the menu's camera: it has the aspect its scene gives it, on any window.
    engine().module<rt::Screen>().resize(2400, 1080);
    // The window is now 2400 / 1080, about 2.22, so a camera that followed the window would not
    // match.
    EXPECT_FLOAT_EQ(rt::Camera::main(engine())->aspect(), 1.7708334f);
    openScene(engine(), kStage);
    host.advanceFrames(1);
    EXPECT_FLOAT_EQ(rt::Camera::main(engine())->aspect(), kGameAspect);
}

TEST_F(LoadingSceneTest, OpensWhateverSceneIndexItHolds) {
    launch();
    // Writes the index and loads the loading scene itself, without openScene, to show that the
    // static alone decides where the trip ends.
    LoadingScene::sceneInd = kStage + 3;
    engine().loadScene(kLoadingScene);
    EXPECT_TRUE(host.advanceUntilScene(kStage + 3, 5));
    EXPECT_EQ(LoadingScene::sceneInd, kStage + 3);  // never cleared
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST_F(LoadingSceneTest, ATargetThatDoesNotOpenIsReportedAndTheChildGoesToTheProductChoice) {
    launch();
    constexpr int kNoSuchScene = 14;
    openScene(engine(), kNoSuchScene);
    host.advanceFrames(1);
    ASSERT_EQ(host.activeScene(), kLoadingScene);
    host.advance(4.1);
    ASSERT_TRUE(host.advanceUntilScene(kProductChoiceScene, 1))
        << "not left on a full bar for good";
    // Exactly one line: the failed target is given up at once and not tried again on later frames.
    EXPECT_EQ(logged("scene 14 could not be opened; going to scene 8"), 1u);
    // The fallback also replaces the stored target, so the index that could not be opened is no
    // longer held.
    EXPECT_EQ(LoadingScene::sceneInd, kProductChoiceScene);
}

// The shell's scenes with a main menu that does not validate, for the last way out: even
// the main menu cannot open.
const std::filesystem::path& assetsWithABrokenMenu() {
    namespace fs = std::filesystem;
    // A static local, so the copy is made once in a process, on the first call. The process id in
    // the name keeps test processes running side by side out of each other's folder.
    static const fs::path dir = [] {
        const fs::path out =
            fs::temp_directory_path() / ("tb_shell_broken_menu_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left; the copy below does not
        // overwrite and would throw on files already there.
        fs::remove_all(out);
        fs::copy(shellAssets(), out, fs::copy_options::recursive);
        // The array and the object are left unclosed, so the text cannot be parsed. The temporary
        // stream is destroyed at the end of the statement, which writes the file out before the
        // path is returned.
        std::ofstream(out / "scenes" / "main_menu.jsonc", std::ios::trunc) << R"({"objects": [)";
        return out;
    }();
    // Removes the folder when the process ends. Statics are destroyed in reverse order of
    // construction, and this one is built after dir, so dir still holds its path when the
    // destructor uses it.
    static const struct Cleanup {
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup;
    return dir;
}

// Needs a host with other assets, so it does without the fixture and resets the shared state
// itself at both ends.
TEST(LoadingSceneLastWayOut, WhenNotEvenTheMainMenuOpensItSaysSoOnceAndStays) {
    resetSharedState();
    rt::TestHostOptions options;
    options.assets = assetsWithABrokenMenu();
    rt::TestHost host(options);
    LoadingScene::sceneInd = kMainMenuScene;
    host.loadScene(kLoadingScene);
    host.advance(4.1);
    host.advance(2);  // a hundred frames more with nowhere to go
    // A count of 1 after the extra two seconds shows that the scene does not repeat the attempt
    // and its message on every frame.
    EXPECT_EQ(host.log().count("scene 0 could not be opened; nowhere left to go"), 1u);
    EXPECT_EQ(host.activeScene(), kLoadingScene);
    resetSharedState();
}

}  // namespace
}  // namespace game::testing_shell
