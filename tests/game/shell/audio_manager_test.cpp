// The audio manager: the list every other scene relies on, play and stop by name,
// the mute flag, the music, and the one manager of the run.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "game/shell/shell_test_support.h"
#include "platform/core/json.h"

namespace game::testing_shell {
namespace {

class AudioManagerTest : public ShellTest {
  protected:
    void SetUp() override { launch(); }
};

TEST_F(AudioManagerTest, HoldsEveryNameTheGameUsesWithACookedClip) {
    // Every name played or stopped anywhere in the game, spelt as the callers spell it.
    const std::set<std::string> used = {
        "Back Swipe", "Back Swipe Obj", "Click", "Collision", "Egg ", "Egg Cracking", "Fry Sound",
        "Mixing", "Playbtn", "Selection", "Side Btn", "Task Complete ", "hit1", "hit2", "hit3",
        "hit4", "hit5", "hit6", "hit7",
        // touch feedback: the drag kit's grab and miss, the scenery's poke and the props' voices
        "Grab", "Miss", "Poke", "Clink", "Rustle", "Snort", "Bong",
        // the customer's, when its treat is paid for
        "Cheer",
        // sound while the child works: the refusal, the screen buttons' press, the rub, the
        // oven and its timer, the trays arriving, the loading room's bubbles
        "Not Yet", "Press", "Spread", "Oven Hum", "Tick", "Ding", "Pop In", "Bubble"};
    const auto& sounds = audio().sounds;
    ASSERT_EQ(sounds.size(), 37u);
    std::set<std::string> named;
    for (size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i) + " \"" + sounds[i].name + "\"");
        EXPECT_GT(host.mixer().clipLength(sounds[i].clip), 0.0f)
            << "no cooked clip " << sounds[i].clip;
        EXPECT_TRUE(named.insert(sounds[i].name).second) << "named twice";
        EXPECT_GT(sounds[i].volum, 0.0f);
    }
    for (const auto& name : used) EXPECT_EQ(named.count(name), 1u) << "\"" << name << "\" missing";
}

TEST_F(AudioManagerTest, TheFixedPositionsHoldWhatTheGameAddressesByPosition) {
    const auto& s = audio().sounds;
    EXPECT_TRUE(s[kMenuMusic].loop && s[kMenuMusic].playOnAwake);
    EXPECT_TRUE(s[kGameplayMusic].loop);
    EXPECT_EQ(s[kClickSound].name, "Click");
    EXPECT_EQ(s[kMixingLoop].name, "Mixing");
    EXPECT_EQ(s[kFryLoop].name, "Fry Sound");
    // Only the music, the two machine loops and the two loops that their own components
    // stop by name (the cream spreading, the oven's hum) repeat: a loop among the other
    // effects would run until the next loading scene.
    for (size_t i = 0; i < s.size(); ++i) {
        const bool mayLoop = i == kMenuMusic || i == kGameplayMusic || i == kMixingLoop ||
                             i == kFryLoop || s[i].name == "Spread" || s[i].name == "Oven Hum";
        EXPECT_EQ(s[i].loop, mayLoop) << s[i].name;
        EXPECT_EQ(s[i].playOnAwake, i == kMenuMusic) << s[i].name;
    }
    EXPECT_TRUE(playing(kMenuMusic));  // nothing else starts it at launch
}

TEST_F(AudioManagerTest, FollowsTheSoundIndexOfTheAssets) {
    // assets/sounds/sounds.jsonc documents the list; the prefab is what plays.
    std::ifstream file(std::string(TB_SOURCE_DIR) + "/assets/sounds/sounds.jsonc");
    std::stringstream text;
    text << file.rdbuf();
    const auto index = rt::parseJsonc(text.str())["sounds"];
    ASSERT_EQ(index.size(), audio().sounds.size());
    for (size_t i = 0; i < index.size(); ++i) {
        EXPECT_EQ(audio().sounds[i].name, index[i]["name"].get<std::string>()) << "entry " << i;
        EXPECT_EQ(audio().sounds[i].clip, index[i]["clip"].get<std::string>()) << "entry " << i;
    }
}

TEST_F(AudioManagerTest, ANameMatchesOnlyAsSpeltTrailingSpaceIncluded) {
    for (const char* wrong : {"Egg", "Task Complete", "click", "Fry sound"}) {
        host.log().clear();
        audio().Play(wrong);
        audio().Stop(wrong);
        const std::string line = std::string("Sound ") + wrong + " not found";
        EXPECT_EQ(host.errors(), (std::vector<std::string>{line, line}));
    }
    host.log().clear();
    audio().Play("Egg ");
    audio().Play("Task Complete ");
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(plays("egg"), 1);
    EXPECT_EQ(plays("task_complete"), 1);
}

TEST_F(AudioManagerTest, PlayingAClickThatStillSoundsRestartsIt) {
    audio().Play("Click");
    audio().Play("Click");
    EXPECT_EQ(plays("click"), 2);
    EXPECT_EQ(stops("click"), 1);
    EXPECT_EQ(host.mixer().playingCount(), 2);  // the menu music and one click
}

TEST_F(AudioManagerTest, MuteSilencesPlayButNotStopNorALoopAlreadyRunningNorTheMusic) {
    audio().Play("Mixing");
    audio().isSoundMute = true;
    audio().Play("hit3");
    audio().Play("Click");
    EXPECT_EQ(plays("hit3"), 0);
    EXPECT_EQ(plays("click"), 0);
    EXPECT_TRUE(playing(kMixingLoop));
    audio().Stop("Mixing");
    EXPECT_FALSE(playing(kMixingLoop));
    audio().BgController(false);
    audio().BgController(true);
    EXPECT_TRUE(playing(kMenuMusic));
}

TEST_F(AudioManagerTest, MusicSwitchPlaysTheCurrentScenesTrackOrStopsBoth) {
    audio().BgController(false);
    EXPECT_FALSE(playing(kMenuMusic));
    EXPECT_FALSE(playing(kGameplayMusic));
    audio().BgController(true);
    EXPECT_TRUE(playing(kMenuMusic));
    EXPECT_FALSE(playing(kGameplayMusic));
    travelTo(kStage);
    audio().BgController(false);
    audio().BgController(true);
    EXPECT_TRUE(playing(kGameplayMusic));
    EXPECT_FALSE(playing(kMenuMusic));
}

TEST_F(AudioManagerTest, KillAllSoundsLeavesBothMusicEntriesAsTheyAre) {
    audio().source(kGameplayMusic).play();
    audio().Play("Mixing");
    audio().Play("Fry Sound");
    audio().Play("Click");
    audio().KillAllSounds();
    EXPECT_TRUE(playing(kMenuMusic));
    EXPECT_TRUE(playing(kGameplayMusic));
    for (size_t i = kClickSound; i < audio().sounds.size(); ++i)
        EXPECT_FALSE(playing(static_cast<int>(i))) << audio().sounds[i].name;
}

TEST_F(AudioManagerTest, TheFirstManagerStaysForTheRunAndLaterOnesRemoveThemselves) {
    AudioManager* first = AudioManager::instance.get();
    audio().Play("Mixing");
    travelTo(kStage);  // the loading scene and the stage each carry a manager
    host.advanceFrames(1);
    int managers = 0;
    engine().forEachObject([&](rt::GameObject& o) {
        if (o.getComponent<AudioManager>()) ++managers;
    });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(AudioManager::instance.get(), first);
    EXPECT_EQ(plays("menu_music"), 1);  // no second manager started the music again
    audio().Play("Click");
    EXPECT_TRUE(playing(kClickSound));
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

}  // namespace
}  // namespace game::testing_shell
