// The web page's mixer front: clips that arrive after the game started.
#include "platform/backends/web/late_sound_mixer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records what reaches the real mixer; a voice plays until stopped.
class RecordingMixer final : public rt::Mixer {
  public:
    struct Start {
        std::string clip;
        float gain;
        bool loop;
    };
    struct Fade {
        rt::VoiceId voice;
        float gain, seconds;
        bool thenStop;
    };
    std::vector<Start> starts;
    std::vector<Fade> fades;
    std::set<rt::VoiceId> playing;
    bool paused = false;

    rt::VoiceId start(std::string_view clip, float gain, bool loop) override {
        starts.push_back({std::string(clip), gain, loop});
        // Counted after the push, so the first voice is 101 and the second 102; the cross-fade
        // test relies on these numbers.
        const auto voice = static_cast<rt::VoiceId>(100 + starts.size());
        playing.insert(voice);
        return voice;
    }
    void stop(rt::VoiceId voice) override { playing.erase(voice); }
    void setGain(rt::VoiceId, float) override {}
    // No time passes here, so a fade that ends in a stop removes the voice at once instead of
    // after its seconds.
    void fade(rt::VoiceId voice, float gain, float seconds, bool thenStop) override {
        fades.push_back({voice, gain, seconds, thenStop});
        if (thenStop) playing.erase(voice);
    }
    bool isPlaying(rt::VoiceId voice) const override { return playing.count(voice) > 0; }
    // A fixed length, so a test can tell that the answer came from this mixer.
    float clipLength(std::string_view) override { return 2.0f; }
    void pauseAll() override { paused = true; }
    void resumeAll() override { paused = false; }
};

// Puts the front over a recording mixer. A test makes a clip arrive by adding its name to the set,
// and the front finds out through the callback.
class LateSoundMixerTest : public testing::Test {
  protected:
    LateSoundMixerTest() {
        auto inner = std::make_unique<RecordingMixer>();
        // Taken before the move, since the front owns the recorder from then on; the pointer is
        // good for as long as the front lives.
        real = inner.get();
        mixer = std::make_unique<rt::LateSoundMixer>(std::move(inner), [this](std::string_view c) {
            ++asked;
            return here.count(std::string(c)) > 0;
        });
    }
    std::set<std::string> here{"click"};
    int asked = 0;
    RecordingMixer* real = nullptr;
    // Declared last and so destroyed first, while the set and the counter its callback uses still
    // exist.
    std::unique_ptr<rt::LateSoundMixer> mixer;
};

TEST_F(LateSoundMixerTest, AClipThatIsHerePlaysAtOnceAndIsAskedAboutOnlyOnce) {
    const rt::VoiceId voice = mixer->start("click", 0.5f, false);
    ASSERT_NE(voice, 0u);
    ASSERT_EQ(real->starts.size(), 1u);
    EXPECT_EQ(real->starts[0].clip, "click");
    EXPECT_TRUE(mixer->isPlaying(voice));
    mixer->stop(voice);
    EXPECT_FALSE(mixer->isPlaying(voice));
    EXPECT_TRUE(real->playing.empty());

    // Neither this second start nor the length query may ask again, so the count stays at the one
    // question from the first start.
    mixer->start("click", 1, false);
    EXPECT_FLOAT_EQ(mixer->clipLength("click"), 2.0f);
    EXPECT_EQ(asked, 1) << "a clip that has come stays come";
}

TEST_F(LateSoundMixerTest, AWaitingLoopStartsWhenItsClipArrivesWithItsLatestGain) {
    const rt::VoiceId music = mixer->start("menu_music", 0.8f, true);
    ASSERT_NE(music, 0u);
    EXPECT_TRUE(mixer->isPlaying(music))
        << "a waiting loop counts as playing, so no one restarts it";
    // The clip is still absent, so an update must leave the loop waiting and start nothing.
    mixer->update(0);
    EXPECT_TRUE(real->starts.empty());
    // There is no real voice to pass this to yet, so the front has to remember it: the later start
    // must use 0.3, not the 0.8 first asked for.
    mixer->setGain(music, 0.3f);

    here.insert("menu_music");
    // Adding the name to the set does nothing by itself; the update is what notices the arrival
    // and starts the loop.
    mixer->update(1);
    ASSERT_EQ(real->starts.size(), 1u);
    EXPECT_EQ(real->starts[0].clip, "menu_music");
    EXPECT_FLOAT_EQ(real->starts[0].gain, 0.3f);
    EXPECT_TRUE(real->starts[0].loop);
    EXPECT_EQ(mixer->waitingVoices(), 0);
    // The caller still holds the number it got while waiting, which must now lead to the voice the
    // recorder handed out.
    mixer->stop(music);
    EXPECT_TRUE(real->playing.empty()) << "our voice number reaches the real voice";
}

TEST_F(LateSoundMixerTest, ACrossFadeReachesTheRealMixerAndTheOutgoingVoiceIsNoLongerOurs) {
    here.insert("menu_music");
    here.insert("gameplay_music");
    const rt::VoiceId menu = mixer->start("menu_music", 0.8f, true);
    const rt::VoiceId game = mixer->start("gameplay_music", 0, true);
    // The order of the two starts above makes the menu voice 101 and the game voice 102 in the
    // recorder.
    mixer->fade(menu, 0, 0.5f, true);
    mixer->fade(game, 0.8f, 0.5f, false);
    ASSERT_EQ(real->fades.size(), 2u);
    EXPECT_EQ(real->fades[0].voice, 101u);
    EXPECT_TRUE(real->fades[0].thenStop);
    EXPECT_FLOAT_EQ(real->fades[0].seconds, 0.5f);
    EXPECT_EQ(real->fades[1].voice, 102u);
    EXPECT_FLOAT_EQ(real->fades[1].gain, 0.8f);
    EXPECT_FALSE(real->fades[1].thenStop);
    EXPECT_FALSE(mixer->isPlaying(menu)) << "stopped for the game at once";
    mixer->stop(menu);
    // The recorder would log a second fade even for a voice it has dropped, so the unchanged count
    // shows that the front itself no longer passes this number on.
    mixer->fade(menu, 0, 0.5f, true);
    EXPECT_EQ(real->fades.size(), 2u) << "its dying ramp is left alone";
}

TEST_F(LateSoundMixerTest, ALoopThatArrivesLateKeepsItsFade) {
    // Asked to rise from silence before its clip came: it rises over its whole fade on arrival.
    const rt::VoiceId rising = mixer->start("gameplay_music", 0, true);
    // Recorded against a waiting voice: the gain goes in as the fade's target, while the starting
    // gain must stay 0.
    mixer->fade(rising, 0.8f, 0.5f, false);
    // Asked to die away before its clip came: it never starts.
    const rt::VoiceId leaving = mixer->start("menu_music", 0.8f, true);
    mixer->fade(leaving, 0, 0.5f, true);
    EXPECT_FALSE(mixer->isPlaying(leaving));

    here.insert("gameplay_music");
    here.insert("menu_music");
    mixer->update(1);
    // Both clips have arrived, yet one start is expected, as the loop that was faded out has been
    // given up.
    ASSERT_EQ(real->starts.size(), 1u);
    EXPECT_EQ(real->starts[0].clip, "gameplay_music");
    EXPECT_FLOAT_EQ(real->starts[0].gain, 0) << "from silence";
    ASSERT_EQ(real->fades.size(), 1u);
    EXPECT_FLOAT_EQ(real->fades[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(real->fades[0].seconds, 0.5f);
    EXPECT_TRUE(mixer->isPlaying(rising));
}

// Each case gets its own front and recorder, and the three flags choose which steps run between
// the request and the arrival.
TEST(LateSoundMixer, WhatShouldNotSoundLateNeverDoes) {
    struct Case {
        const char* what;
        bool loop;
        bool stopBeforeArrival;
        bool pausedAtArrival;
    };
    const Case cases[] = {
        {"a one-shot that is not here is dropped", false, false, false},
        {"a loop stopped while waiting never starts", true, true, false},
        {"a loop that arrives while paused waits for the resume", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool arrived = false;
        auto inner = std::make_unique<RecordingMixer>();
        RecordingMixer* real = inner.get();
        // The flag is captured by reference, so setting it later is what makes the clip arrive.
        rt::LateSoundMixer mixer(std::move(inner), [&](std::string_view) { return arrived; });

        const rt::VoiceId voice = mixer.start("gameplay_music", 1, c.loop);
        if (!c.loop) {
            // Zero stands for no voice: a one-shot is not kept waiting, as it would sound long
            // after its cause.
            EXPECT_EQ(voice, 0u);
        }
        if (c.stopBeforeArrival) mixer.stop(voice);
        if (c.pausedAtArrival) mixer.pauseAll();
        arrived = true;
        mixer.update(1);
        // Holds for the three cases alike, though the paused loop is still waiting and the other
        // two are gone.
        EXPECT_TRUE(real->starts.empty());
        if (c.pausedAtArrival) {
            mixer.resumeAll();
            // The start is checked after a resume and a further update, since waiting loops are
            // looked at on updates.
            mixer.update(2);
            EXPECT_EQ(real->starts.size(), 1u) << "the resume lets it start";
        }
    }
}

}  // namespace
