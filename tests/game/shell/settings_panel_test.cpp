// The settings and pause panel: it freezes the scene, hushes the effects, stops and
// restarts the machine loops, switches music and effects, and leads home.
#include <gtest/gtest.h>

#include <ostream>

#include "game/shell/shell_test_support.h"
#include "platform/audio/audio.h"
#include "platform/tween/tweens.h"
#include "shell/game_manager.h"
#include "shell/setting_handler.h"

namespace game::testing_shell {
namespace {

// Paths of objects under the panel's root. The same paths are clicked in the stage and in the main
// menu, so both scenes must keep this layout.
constexpr const char* kSetBtn = "SettingsPanel/setBtn";
constexpr const char* kClose = "SettingsPanel/Panel/Board/Close";
constexpr const char* kHome = "SettingsPanel/Panel/Board/Home";
// Each switch is a pair of buttons of which the one named after the current state is shown.
// Clicking MusicOn therefore turns the music off and brings up MusicOff; the Sound pair works the
// same way.
constexpr const char* kMusicOn = "SettingsPanel/Panel/Board/Music/MusicOn";
constexpr const char* kMusicOff = "SettingsPanel/Panel/Board/Music/MusicOff";
constexpr const char* kSoundOn = "SettingsPanel/Panel/Board/Sound/SoundOn";
constexpr const char* kSoundOff = "SettingsPanel/Panel/Board/Sound/SoundOff";

class SettingsPanelTest : public ShellTest {
  protected:
    // A fatal failure inside travelTo() ends only that method, but as it happens during SetUp,
    // gtest then skips the test body.
    void SetUp() override {
        launch();
        travelTo(kStage);
    }
    bool shown(const char* path) const { return host.object(path).activeSelf(); }
    // The volume over everything heard, apart from the gain of a single voice: 0 while the panel
    // is open, 1 otherwise.
    float listener() { return engine().module<rt::Audio>().listenerVolume(); }
};

TEST_F(SettingsPanelTest, OpeningPausesLocksAndHushesClosingUndoesItAll) {
    host.click(kSetBtn);
    EXPECT_TRUE(shown("SettingsPanel/Panel"));
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(SettingHandler::isDrag);
    // This flag runs opposite to isDrag: it is true in normal play and false while the panel is
    // open.
    EXPECT_FALSE(GameManager::stopEscacpe);
    EXPECT_EQ(listener(), 0);
    host.click(kClose);
    EXPECT_FALSE(shown("SettingsPanel/Panel"));
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_TRUE(GameManager::stopEscacpe);
    EXPECT_EQ(listener(), 1);
}

TEST_F(SettingsPanelTest, AHalfWayTweenStandsStillAndResumesFromTheSamePoint) {
    rt::GameObject& mover = host.object("Mover");
    int completed = 0;
    // Linear easing makes the numbers below simple: 8 units in 2 s is 4 units a second, so x is
    // about 4 after the first second.
    rt::tween::moveTo(mover, {8, 2, 0}, 2).ease(rt::Ease::Linear).onComplete([&] { ++completed; });
    host.advance(1);
    host.click(kSetBtn);
    // Read after the click, so that any movement up to the pause is already included; from here on
    // x must not change.
    const float paused = mover.transform().position().x;
    ASSERT_NEAR(paused, 4, 0.3);
    host.advance(3);
    // Compared exactly, because even one small step during these 3 s would mean the tween still
    // runs under the pause.
    EXPECT_EQ(mover.transform().position().x, paused);
    host.click(kClose);
    const float resumed = mover.transform().position().x;
    // One frame at 4 units a second is 4/60, about 0.067. A larger jump would mean the paused 3 s
    // were caught up on closing.
    EXPECT_NEAR(resumed, paused, 4.0f / 60 + 1e-4f) << "at most the closing frame's step";
    host.advance(0.5);
    // Half a second of running time adds 2 units, to about 6, so the tween must not have completed
    // yet.
    EXPECT_NEAR(mover.transform().position().x, resumed + 2, 0.15);
    EXPECT_EQ(completed, 0);
    host.advance(0.5);
    EXPECT_EQ(mover.transform().position().x, 8);
    EXPECT_EQ(completed, 1);
}

TEST_F(SettingsPanelTest, WhileOpenTheMusicAndTheClicksAreHeardAndEveryOtherEffectIsSilent) {
    host.click(kSetBtn);
    // Played before the sound switch is touched: once effects are off, Play records no event at
    // all and there would be no gain to look at.
    audio().Play("Collision");
    host.click(kSoundOn);  // the switch's own click
    const auto& events = host.mixer().events();
    // -1 stands for "never played", which keeps a missing Play event apart from one started at
    // gain 0. Later events overwrite earlier ones, so the last play of each clip counts.
    float collision = -1, click = -1;
    for (const auto& e : events) {
        if (e.kind != rt::HeadlessMixer::EventKind::Play) continue;
        if (e.clip == "collision") collision = e.gain;
        if (e.clip == "click") click = e.gain;
    }
    EXPECT_EQ(collision, 0);
    EXPECT_GT(click, 0);
    EXPECT_GT(host.mixer().gainOf(audio().source(kGameplayMusic).voice()), 0);
}

// The machine and fryer loops: stopped when the panel opens, started again from the
// beginning when it closes, unless the effects were switched off meanwhile.
struct LoopCase {
    // Becomes the end of the test's name, where gtest takes no spaces, hence "Fryer" and not "Fry
    // Sound".
    const char* name;
    // The name given to Play and Stop; the mixer's events carry the clip name below instead.
    const char* sound;
    const char* clip;
    // Position of the sound in the audio manager, as playing() expects it.
    int entry;
};

// gtest finds this overload by the argument's type and prints the case's name in failure messages.
void PrintTo(const LoopCase& c, std::ostream* out) {
    *out << c.name;
}

class LoopAcrossThePanel : public SettingsPanelTest,
                           public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopAcrossThePanel, StopsWithThePanelAndStartsAgainFromTheBeginning) {
    const LoopCase& c = GetParam();
    audio().Play(c.sound);
    host.advance(1);
    host.click(kSetBtn);
    EXPECT_FALSE(playing(c.entry));
    EXPECT_FALSE(host.mixer().isClipPlaying("click")) << "the opening click goes with it";
    EXPECT_TRUE(playing(kGameplayMusic));
    host.click(kClose);
    EXPECT_TRUE(playing(c.entry));
    // One Play from the test and one from closing the panel make 2.
    EXPECT_EQ(plays(c.clip), 2) << "a fresh start, not a resume";
    // Opening and closing again with nothing running changes nothing more.
    audio().Stop(c.sound);
    // The loop is now stopped, so a note kept from the first opening must not start it again here.
    host.click(kSetBtn);
    host.click(kClose);
    EXPECT_FALSE(playing(c.entry));
}

TEST_P(LoopAcrossThePanel, StaysStoppedWhenTheEffectsWereSwitchedOffInThePanel) {
    const LoopCase& c = GetParam();
    audio().Play(c.sound);
    host.click(kSetBtn);
    host.click(kSoundOn);
    host.click(kClose);
    EXPECT_FALSE(playing(c.entry));
    // Only the test's own Play counts: closing with the effects off must not add a second.
    EXPECT_EQ(plays(c.clip), 1);
}

INSTANTIATE_TEST_SUITE_P(Shell, LoopAcrossThePanel,
                         ::testing::Values(LoopCase{"Machine", "Mixing", "mixing", kMixingLoop},
                                           LoopCase{"Fryer", "Fry Sound", "fry_sound", kFryLoop}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsPanelTest, EffectsSwitchedOffStaySilentInLaterScenesWhileTheMusicPlays) {
    host.click(kSetBtn);
    host.click(kSoundOn);
    EXPECT_TRUE(shown(kSoundOff));
    EXPECT_FALSE(shown(kSoundOn));
    host.click(kClose);
    // Taken after the panel's own clicks, so that only the "Click" requested below could raise it.
    const int clicksSoFar = plays("click");
    // Index 9 opens the same stage file afresh, so the switch's state has to outlive the scene it
    // was set in.
    travelTo(kStage + 1);
    audio().Play("hit5");
    audio().Play("Click");
    EXPECT_EQ(plays("hit5"), 0);
    EXPECT_EQ(plays("click"), clicksSoFar);
    EXPECT_TRUE(playing(kGameplayMusic));
    EXPECT_TRUE(shown(kSoundOff)) << "the next scene's panel shows the switch off";
    // and on again
    host.click(kSetBtn);
    host.click(kSoundOff);
    host.click(kClose);
    audio().Play("hit5");
    // Exactly 1: the request refused while the effects were off is not made up for later.
    EXPECT_EQ(plays("hit5"), 1);
}

TEST_F(SettingsPanelTest, TheMusicSwitchActsOnTheCurrentScenesTrack) {
    host.click(kSetBtn);
    host.click(kMusicOn);
    EXPECT_FALSE(playing(kGameplayMusic));
    EXPECT_TRUE(shown(kMusicOff));
    host.click("SettingsPanel/Panel/Board/Music/MusicOff");
    EXPECT_TRUE(playing(kGameplayMusic));
    // Switching on must start the track of the open scene only, not both music entries.
    EXPECT_FALSE(playing(kMenuMusic));
    EXPECT_TRUE(shown(kMusicOn));
    host.click(kClose);

    travelTo(kMainMenuScene);
    host.advance(2.1);  // the menu's settings button wakes with the entrance
    host.click(kSetBtn);
    // The music was switched back on before leaving the stage, so MusicOn is the button shown
    // here.
    host.click(kMusicOn);
    EXPECT_FALSE(playing(kMenuMusic));
    host.click(kMusicOff);
    EXPECT_TRUE(playing(kMenuMusic));
    EXPECT_FALSE(playing(kGameplayMusic));
}

TEST_F(SettingsPanelTest, HomeLeavesUnpausedAndUnlockedThroughTheLoadingScene) {
    host.click(kSetBtn);
    host.click(kHome);
    EXPECT_TRUE(GameManager::homeBtn);
    // Checked before another frame runs: the click itself must undo the pause, the lock and the
    // hush, so none of them reaches the next scene.
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_EQ(listener(), 1);
    host.advanceFrames(1);
    EXPECT_EQ(host.activeScene(), kLoadingScene);
    EXPECT_TRUE(host.advanceUntilScene(kMainMenuScene, 5));
}

TEST_F(SettingsPanelTest, ItsButtonsWorkWhileTheInputLockIsSetBySomeoneElse) {
    // Opening the panel sets this same lock, so its buttons have to ignore it or Close could never
    // be pressed.
    SettingHandler::isDrag = true;
    host.click(kSetBtn);
    EXPECT_TRUE(shown("SettingsPanel/Panel"));
    host.click(kClose);
    EXPECT_FALSE(shown("SettingsPanel/Panel"));
}

}  // namespace
}  // namespace game::testing_shell
