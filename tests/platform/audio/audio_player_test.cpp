// Sound players on the headless mixer: restart on play, the listener volume,
// unscaled clip lengths, the record of plays and stops, and what ends a voice.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/headless_mixer.h"
#include "platform/core/engine.h"
#include "platform/services/recording_ads.h"
#include "platform/services/settings.h"

namespace {

using Kind = rt::HeadlessMixer::EventKind;

// Fixture for the tests below: they make players with player(), move time on with run() and then
// read what the mixer recorded. Nothing waits for real time here, because each step of the clock
// is a call to engine.frame().
class AudioTest : public testing::Test {
  protected:
    void SetUp() override {
        engine.log().setEcho(false);
        mixer = engine.module<rt::Audio>().headlessMixer();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
        // mixer without checking it for null.
        ASSERT_NE(mixer, nullptr);
        // The lengths are whole numbers of 1/16 s frames (4, 16 and 64), so a test can say on
        // which frame a clip is over.
        mixer->setClipLength("click", 0.25f);
        mixer->setClipLength("egg_cracking", 1.0f);
        mixer->setClipLength("music", 4.0f);
    }

    // Makes an object with one player on it and sets its fields, but does not start it, so a test
    // can still change the player before calling play(). The reference is to a component of an
    // engine object and must not be used once that object is freed.
    rt::AudioPlayer& player(const char* name, const char* clip, bool loop = false, float volume = 1,
                            rt::GameObject* parent = nullptr) {
        auto& p = engine.createObject(name, scene, parent).addComponent<rt::AudioPlayer>();
        p.clip = clip;
        p.loop = loop;
        p.volume = volume;
        return p;
    }
    // Frames of 1/16 s: exact in binary, so clip ends fall on known frames.
    void run(double seconds, float step = 0.0625f) {
        // Adding 0.5 before the cast rounds to the nearest whole frame, so a quotient just under a
        // whole number does not lose one: 0.625 / 0.0625 gives 10 frames.
        const auto frames = static_cast<int>(seconds / step + 0.5);
        for (int i = 0; i < frames; ++i) engine.frame(step);
    }
    // Unscaled time, so that the moments taken here stay comparable with the mixer's event times
    // when a test changes timeScale.
    double now() const { return engine.time().unscaledTime; }
    // Reduces the record to its kinds, so that one comparison checks the whole history: an extra,
    // absent or misplaced event fails it.
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const auto& e : mixer->events()) out.push_back(e.kind);
        return out;
    }

    // The engine must be declared before scene, whose initialiser calls it: members are
    // initialised in the order of their declaration.
    rt::Engine engine;
    rt::Scene& scene = engine.createEmptyScene(0, "audio");
    // Not owned by the fixture: SetUp borrows it from the audio module.
    rt::HeadlessMixer* mixer = nullptr;
};

// The clip lasts 1 s and is played at 0 and again at 0.625 s. At 1.25 s the first play would be
// over, so a sounding voice must be the second one, which is due to end at 1.625 s; the last seven
// frames go to 1.6875 s, just past it.
TEST_F(AudioTest, AudioPlayer_PlayRestartsAPlayingClipInsteadOfLayeringIt) {
    auto& crack = player("Egg", "egg_cracking");
    crack.play();
    run(0.625);
    crack.play();
    EXPECT_EQ(mixer->playingCount(), 1);
    // 1.25 s after the first play: only the restarted voice can still sound.
    run(0.625);
    EXPECT_TRUE(crack.isPlaying());
    run(0.4375);
    EXPECT_FALSE(crack.isPlaying());
    // The restart shows as a Stop of the first voice followed by a new Play; End is recorded only
    // for the voice that reached the end of its clip.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::Stop, Kind::Play, Kind::End}));
    EXPECT_DOUBLE_EQ(mixer->events()[3].time, mixer->events()[2].time + 1.0);
}

// The four players loop, so none runs out during the test and a gain of zero can only come from
// the listener. Their volumes all differ, which would show up a gain given to the wrong voice.
TEST_F(AudioTest, AudioListener_VolumeZeroSilencesAllButPlayersThatIgnoreIt) {
    struct Case {
        const char* name;
        float volume;
        bool ignoresListener;
    };
    const Case cases[] = {{"Music", 0.6f, true},
                          {"Click", 1.0f, true},
                          {"Mixing", 0.8f, false},
                          {"Fry", 0.5f, false}};
    std::vector<rt::AudioPlayer*> players;
    for (const Case& c : cases) {
        auto& p = player(c.name, "music", true, c.volume);
        p.ignoreListenerVolume = c.ignoresListener;
        p.play();
        players.push_back(&p);
    }
    auto& audio = engine.module<rt::Audio>();
    audio.setListenerVolume(0);
    // At once, without waiting for a frame.
    for (size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_FLOAT_EQ(mixer->gainOf(players[i]->voice()),
                        cases[i].ignoresListener ? cases[i].volume : 0.0f);
    }
    // A voice started while the listener is silent starts silent.
    auto& late = player("Late", "click");
    late.play();
    // An event carries the gain its voice had on starting, and the last event is the Play of this
    // late click.
    EXPECT_FLOAT_EQ(mixer->events().back().gain, 0.0f);

    // With the listener back at 1 each voice returns to its own volume, 0.8 for "Mixing" for
    // instance, so the silence must not have overwritten the players' volumes.
    audio.setListenerVolume(1);
    for (size_t i = 0; i < players.size(); ++i)
        EXPECT_FLOAT_EQ(mixer->gainOf(players[i]->voice()), cases[i].volume) << cases[i].name;
    // A volume written straight into the field reaches the voice by the next frame.
    players[2]->volume = 0.3f;
    run(0.0625);
    EXPECT_FLOAT_EQ(mixer->gainOf(players[2]->voice()), 0.3f);
}

class AudioTimeScaleTest : public AudioTest, public testing::WithParamInterface<float> {};

// Runs once for each time scale. After 15 frames, 0.9375 s, the 1 s clip must still sound, and
// after two more, 1.0625 s, it must be over, even at scale 0, where game time stands still.
TEST_P(AudioTimeScaleTest, AudioPlayer_NonLoopingClipEndsAfterItsLengthOfUnscaledTime) {
    engine.time().timeScale = GetParam();
    auto& crack = player("Egg", "egg_cracking");
    crack.play();
    const double started = now();
    run(0.9375);
    EXPECT_TRUE(crack.isPlaying());
    run(0.125);
    EXPECT_FALSE(crack.isPlaying());
    // Fatal on a mismatch, because the next line reads the second event.
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::End}));
    EXPECT_DOUBLE_EQ(mixer->events()[1].time, started + 1.0);
}

// Normal speed, a stopped game and a slowed one.
INSTANTIATE_TEST_SUITE_P(TimeScales, AudioTimeScaleTest, testing::Values(1.0f, 0.0f, 0.25f));

// Coming round to its start again records nothing for a loop: after 80 frames of a four-frame clip
// the record holds the Play and the Stop alone, with no End between them.
TEST_F(AudioTest, AudioPlayer_LoopingClipPlaysUntilStopped) {
    auto& music = player("Music", "click", true);
    music.play();
    run(5);  // twenty lengths of the clip
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::Stop}));
    EXPECT_TRUE(mixer->events()[0].loop);
}

TEST_F(AudioTest, HeadlessMixer_RecordsPlaysAndStopsInTheOrderTheyHappen) {
    std::vector<std::string> heard;
    // The listener holds heard by reference while the mixer outlives the test body, so no event
    // may come after the body returns. By then the click has ended and the other two voices have
    // been stopped.
    mixer->setEventListener([&](const rt::HeadlessMixer::Event& e) {
        heard.push_back(std::string(rt::toString(e.kind)) + " " + e.clip);
    });
    auto& click = player("Click", "click", false, 0.5f);
    auto& crack = player("Egg", "egg_cracking");
    auto& loop = player("Mixing", "music", true);

    click.play();
    const double t0 = now();
    run(0.125);
    loop.play();
    crack.play();
    // The music and the crack start in the same frame, so their times are equal and only the order
    // of the record tells which came first.
    const double t1 = now();
    run(0.5);  // the click (0.25 s) ends meanwhile
    loop.stop();
    const double t2 = now();
    crack.stop();

    const std::vector<std::string> expected = {"play click", "play music", "play egg_cracking",
                                               "end click",  "stop music", "stop egg_cracking"};
    EXPECT_EQ(heard, expected);
    const auto& ev = mixer->events();
    ASSERT_EQ(ev.size(), expected.size());
    // The end of the click is expected at its start plus its length, t0 + 0.25, which lies between
    // t1 (t0 + 0.125) and t2 (t0 + 0.625).
    const double times[] = {t0, t1, t1, t0 + 0.25, t2, t2};
    for (size_t i = 0; i < ev.size(); ++i) EXPECT_DOUBLE_EQ(ev[i].time, times[i]) << heard[i];
    EXPECT_FLOAT_EQ(ev[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(ev[2].gain, 1.0f);
}

// Five ways of taking a player out of play, each of which must silence its loop and record one
// Stop. The lambdas capture nothing, so they convert to plain function pointers and get what they
// need as arguments.
TEST_F(AudioTest, AudioPlayer_StopsWhenDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* what;
        void (*act)(rt::Engine&, rt::GameObject& holder, rt::AudioPlayer&);
    };
    const Case cases[] = {
        {"player disabled",
         [](rt::Engine&, rt::GameObject&, rt::AudioPlayer& p) { p.setEnabled(false); }},
        {"object deactivated",
         [](rt::Engine&, rt::GameObject&, rt::AudioPlayer& p) { p.gameObject().setActive(false); }},
        {"parent deactivated",
         [](rt::Engine&, rt::GameObject& holder, rt::AudioPlayer&) { holder.setActive(false); }},
        {"player destroyed",
         [](rt::Engine& e, rt::GameObject&, rt::AudioPlayer& p) { e.destroy(p); }},
        {"object destroyed",
         [](rt::Engine& e, rt::GameObject&, rt::AudioPlayer& p) { e.destroy(p.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mixer is shared by all the cases, so the record is emptied for kinds() to show this
        // case alone.
        mixer->clearEvents();
        auto& holder = engine.createObject("Holder", scene);
        auto& p = player("Loop", "music", true, 1, &holder);
        p.play();
        c.act(engine, holder, p);
        run(0.0625);  // destroyed things are freed at the end of the frame
        // Asks by clip name and not through p, which two of the cases have destroyed by now.
        EXPECT_FALSE(mixer->isClipPlaying("music"));
        EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::Stop}));
        // No case destroys the holder itself, so it is still there to be removed, and one more
        // frame frees it with whatever is left under it before the next case.
        engine.destroy(holder);
        run(0.0625);
    }
}

// Both players loop, so neither can fall silent by running out: what parts them is that only the
// music's object was kept. The machine belongs to the old scene, so it is looked up by clip name
// and not through its player.
TEST_F(AudioTest, AudioPlayer_OnAKeptObjectPlaysOnAcrossSceneLoads) {
    auto& music = player("AudioManager", "music", true);
    engine.keepAcrossLoads(music.gameObject());
    auto& machine = player("Machine", "click", true);
    music.play();
    machine.play();
    engine.createEmptyScene(1, "next");
    run(0.125);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(mixer->isClipPlaying("click"));
}

TEST_F(AudioTest, AudioPlayer_PlayOnAwakeStartsWhenTheObjectIsActivated) {
    auto& object = engine.createObject("Menu", scene);
    // Deactivated before the player is added, so that clip, loop and playOnAwake can be set before
    // anything could start it.
    object.setActive(false);
    auto& p = object.addComponent<rt::AudioPlayer>();
    p.clip = "music";
    p.loop = true;
    p.playOnAwake = true;
    run(0.0625);
    EXPECT_FALSE(p.isPlaying());
    object.setActive(true);
    // No frame has run since setActive(true), so the start must come from the activation itself.
    EXPECT_TRUE(p.isPlaying());
    // A disabled player cannot be played by code.
    p.setEnabled(false);
    p.play();
    EXPECT_FALSE(p.isPlaying());
}

// The 1 s clip plays for 0.5 s, is held for 2 s and then goes on. At 0.9375 s of its own time it
// must still sound, and at 1.0625 s it must be over.
TEST_F(AudioTest, Audio_PauseAllHoldsVoicesWhereTheyAre) {
    auto& crack = player("Egg", "egg_cracking");
    crack.play();
    const double started = now();
    run(0.5);
    auto& audio = engine.module<rt::Audio>();
    audio.hold(rt::SoundHold::Away, true);
    run(2);  // minimised: a clip does not end behind the player's back
    EXPECT_TRUE(crack.isPlaying());
    audio.hold(rt::SoundHold::Away, false);
    run(0.4375);
    EXPECT_TRUE(crack.isPlaying());
    run(0.125);
    EXPECT_FALSE(crack.isPlaying());
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::Play, Kind::End}));
    // The time held is added to the end, which comes 3 s after the start; the hold itself leaves
    // no event in the record.
    EXPECT_DOUBLE_EQ(mixer->events()[1].time, started + 1.0 + 2.0);
}

// A host under an interstitial: no frames run, but the wall clock (the mixer's) goes on.
class HeldSound : public AudioTest {
  protected:
    // The base SetUp runs first, then its mixer is replaced by one that reads wall as its clock.
    // The raw pointer is taken before ownership moves to the audio module, and the clip lengths
    // are set again because they were given to the other mixer.
    void SetUp() override {
        AudioTest::SetUp();
        auto owned = std::make_unique<rt::HeadlessMixer>(engine.log(), [this] { return wall; });
        mixer = owned.get();
        mixer->setClipLength("music", 4.0f);
        mixer->setClipLength("oven_loop", 2.0f);
        engine.module<rt::Audio>().setMixer(std::move(owned));
    }
    // Passes of a host's loop of 1/16 s each: a frame, or only the pass under the card.
    void passes(double seconds, bool covered) {
        for (int i = 0; i < static_cast<int>(seconds * 16 + 0.5); ++i) {
            // The wall goes on in both kinds of pass and before hostPass, so the pass that first
            // sees the card still lets the voices sound up to that moment. The frame comes last,
            // after the hold has been set or lifted.
            wall += 0.0625;
            engine.module<rt::Audio>().hostPass(covered);
            if (!covered) engine.frame(0.0625f);
        }
    }
    double wall = 0;
};

// The oven rises to 0.5 in 0.5 s, so it stands near 0.25 when the card comes after 0.25 s. Both
// its gain and the positions of the two loops must be picked up from there, not from where the
// wall clock has got to.
TEST_F(HeldSound, UnderAnInterstitialEveryLoopIsSilentWhereItStandsAndGoesOnFromThereAfter) {
    auto& music = player("Music", "music", /*loop=*/true, 0.8f);
    auto& oven = player("Oven", "oven_loop", /*loop=*/true, 0.5f);
    music.play();
    passes(1.25, false);
    oven.fadeIn(0.5f);  // a loop rising when the card comes
    passes(0.25, false);
    const float ovenBefore = mixer->gainOf(oven.voice());
    ASSERT_NEAR(ovenBefore, 0.25f, 0.01f);

    passes(0.0625, true);  // the host's next pass sees the card
    const double musicAt = mixer->positionOf(music.voice());
    const double ovenAt = mixer->positionOf(oven.voice());
    // 1.25 + 0.25 s of open passes, plus the 0.0625 s by which the wall moved before the hold
    // began.
    ASSERT_NEAR(musicAt, 1.5625, 1e-9);
    passes(3, true);
    EXPECT_TRUE(engine.module<rt::Audio>().heldFor(rt::SoundHold::Covered));
    EXPECT_TRUE(music.isPlaying()) << "the game sees its music playing all along";
    EXPECT_EQ(mixer->gainOf(music.voice()), 0.0f);
    EXPECT_EQ(mixer->gainOf(oven.voice()), 0.0f);
    EXPECT_DOUBLE_EQ(mixer->positionOf(music.voice()), musicAt) << "three seconds later";
    EXPECT_DOUBLE_EQ(mixer->positionOf(oven.voice()), ovenAt);

    passes(0.0625, false);  // the card has closed
    EXPECT_FALSE(engine.module<rt::Audio>().held());
    EXPECT_FLOAT_EQ(mixer->gainOf(music.voice()), 0.8f);
    // The fade moves with frames, and none ran under the card; the first one after it adds 0.0625
    // at a rate of 1 per second.
    EXPECT_NEAR(mixer->gainOf(oven.voice()), ovenBefore + 0.0625f, 0.01f) << "its rise goes on";
    passes(0.5, false);
    EXPECT_FLOAT_EQ(mixer->gainOf(oven.voice()), 0.5f);
    // Only the last 0.5 s counts: in the pass that lifted the hold the wall had moved on before
    // hostPass, so that sixteenth still belongs to the hold.
    EXPECT_DOUBLE_EQ(mixer->positionOf(music.voice()), musicAt + 0.5);
}

// Each reason for a hold is kept by itself, and sound returns only when none is left. Lifting the
// second one works at once, with no pass in between.
TEST_F(HeldSound, TheCardAndTheWindowAwayHoldTogetherUntilBothHaveGone) {
    auto& music = player("Music", "music", /*loop=*/true);
    music.play();
    auto& audio = engine.module<rt::Audio>();
    passes(0.5, true);
    audio.hold(rt::SoundHold::Away, true);
    passes(0.5, false);  // the card closes while the window is away
    EXPECT_TRUE(audio.held());
    EXPECT_EQ(mixer->gainOf(music.voice()), 0.0f);
    audio.hold(rt::SoundHold::Away, false);
    EXPECT_FALSE(audio.held());
    EXPECT_FLOAT_EQ(mixer->gainOf(music.voice()), 1.0f);
}

TEST_F(HeldSound, TheAdsServiceTellsOfItsCardWhateverTheHostSees) {
    auto& music = player("Music", "music", /*loop=*/true);
    music.play();
    rt::Settings settings(engine.log());
    auto owned = std::make_unique<rt::RecordingAds>(settings);
    // Taken before the move, since the engine owns the service from provide() on and the test
    // still has to drive it.
    rt::RecordingAds& ads = *owned;
    engine.provide<rt::Ads>(std::move(owned));
    ads.initialise();
    ads.setInterstitialReady(true);
    ads.showInterstitial();
    // The passes say "not covered", so the hold checked next must come from the ads service and
    // must not be cleared by the host's answer.
    passes(0.5, false);  // a host with no overlay of its own
    EXPECT_TRUE(engine.module<rt::Audio>().heldFor(rt::SoundHold::Covered));
    EXPECT_EQ(mixer->gainOf(music.voice()), 0.0f);
    ads.closeInterstitial();
    passes(0.0625, false);
    EXPECT_FLOAT_EQ(mixer->gainOf(music.voice()), 1.0f);
}

}  // namespace
