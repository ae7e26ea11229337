// Keyframe clips and the two components that play them: evaluation and
// easing, loop and hold, poses that undo themselves, and errors in clip data.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/audio/temp_dir.h"
#include "platform/backends/rwops/rw_content.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/effects/animation_clip.h"
#include "platform/effects/animator.h"
#include "platform/effects/effects.h"

namespace {

using rt::AnimationClip;
using rt::Pose;

// Lid position rises 0 → 1 over a second; its child Knob turns 0 → 90; the
// object itself fades 1 → 0.
constexpr const char* kLidClip = R"({
    "wrap": "WRAP",
    "tracks": [
        { "target": "Lid", "property": "position",
          "keys": [ { "time": 0, "value": [0, 0] }, { "time": 1, "value": [0, 1] } ] },
        { "target": "Lid/Knob", "property": "rotation",
          "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 90 } ] },
        { "property": "alpha",
          "keys": [ { "time": 0, "value": 1 }, { "time": 1, "value": 0 } ] }
    ]
})";

// Puts "loop" or "hold" in the placeholder's place. The search is case sensitive, so it finds the
// value WRAP and passes over the field name "wrap".
std::string lidClip(const char* wrap) {
    std::string text = kLidClip;
    text.replace(text.find("WRAP"), 4, wrap);
    return text;
}

// Builds Box with a child Lid and a grandchild Knob, matching the tracks of the clip. A target is
// a path below the object that holds the component, and a track without one moves that object
// itself, here the alpha of Box.
class AnimatorTest : public testing::Test {
  protected:
    void SetUp() override {
        engine.log().setEcho(false);
        auto& clips = engine.module<rt::Effects>().clips();
        // Clips are added ready parsed under a name, so these tests read no content. The two
        // differ only in what happens at the end.
        clips.add(rt::parseAnimationClip(lidClip("loop"), "lid_loop", "lid_loop.jsonc"));
        clips.add(rt::parseAnimationClip(lidClip("hold"), "lid_hold", "lid_hold.jsonc"));
        box = &engine.createObject("Box", scene);
        lid = &engine.createObject("Lid", scene, box);
        knob = &engine.createObject("Knob", scene, lid);
    }

    // Added to the inactive box, then switched on, so the clip is set first.
    template <class C>
    C& add(const char* clip) {
        box->setActive(false);
        auto& c = box->addComponent<C>();
        c.clip = clip;
        box->setActive(true);
        return c;
    }
    // The step of 1/16 second is exact in binary, so many steps add up without drift. 0.25 seconds
    // make 4 frames and 2.25 make 36; the added 0.5 rounds to the nearest whole number before the
    // cast cuts it.
    void run(double seconds, float step = 0.0625f) {
        const auto frames = static_cast<int>(seconds / step + 0.5);
        for (int i = 0; i < frames; ++i) engine.frame(step);
    }
    // The clip's three values as they stand: lid height, knob angle, box alpha.
    void expectPose(float height, float angle, float alpha) const {
        // Reads the pose, which is kept apart from the local position and laid over it when
        // drawing.
        EXPECT_NEAR(lid->transform().pose().position.y, height, 1e-4f);
        EXPECT_NEAR(knob->transform().pose().rotation, angle, 1e-2f);
        EXPECT_NEAR(box->transform().pose().alpha, alpha, 1e-4f);
    }
    bool allAtRest() const {
        return box->transform().pose().isRest() && lid->transform().pose().isRest() &&
               knob->transform().pose().isRest();
    }

    rt::Engine engine;
    // Made from the engine during construction, so the engine has to be declared above it.
    rt::Scene& scene = engine.createEmptyScene(0, "anim");
    rt::GameObject* box = nullptr;
    rt::GameObject* lid = nullptr;
    rt::GameObject* knob = nullptr;
};

// Whichever way the component stops, the poses it set must return to rest at once, with no frame
// in between, and the transform must still hold what others wrote to it.
TEST_F(AnimatorTest, Animator_PoseIsUndoneWhenItStops) {
    struct Case {
        const char* how;
        std::function<void(rt::Engine&, rt::Animator&)> stop;
    };
    const Case cases[] = {
        {"disabled", [](rt::Engine&, rt::Animator& a) { a.setEnabled(false); }},
        {"object deactivated",
         [](rt::Engine&, rt::Animator& a) { a.gameObject().setActive(false); }},
        {"destroyed", [](rt::Engine& e, rt::Animator& a) { e.destroy(a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto& animator = add<rt::Animator>("lid_loop");
        // In the last case the component is destroyed inside the loop, and the reference would
        // then be dangling. The Ref tells afterwards whether there is still something to remove.
        const rt::Ref<rt::Animator> ref(animator);
        // A tween moves the lid meanwhile: the animator never writes the transform.
        lid->transform().setLocalPosition({0, 2, 0});
        run(0.25);
        // A quarter of the way through: height 0.25, angle 90 * 0.25 = 22.5, alpha 1 - 0.25 =
        // 0.75.
        expectPose(0.25f, 22.5f, 0.75f);
        // The drawn height is the transform's 2 plus the pose's 0.25. Box stands at the origin and
        // adds nothing.
        EXPECT_NEAR(lid->transform().drawnLocalToWorld().ty, 2.25f, 1e-4f);

        c.stop(engine, animator);
        EXPECT_TRUE(allAtRest());
        EXPECT_EQ(lid->transform().localPosition().y, 2.0f);
        run(0.25);  // and nothing writes the pose afterwards
        EXPECT_TRUE(allAtRest());
        // The second case leaves the box inactive, so it is switched on again for the next one.
        box->setActive(true);
        // Without this the animators of the first two cases would stay on the box and play along
        // with the next one.
        if (rt::Animator* left = ref.get()) engine.destroy(*left);
        run(0.0625);
    }
}

TEST_F(AnimatorTest, Animator_LoopsOrHoldsAtTheEnd) {
    struct Case {
        const char* clip;
        double after;
        float height;
    };
    // The clip lasts one second. After 2.25 seconds the loop is 0.25 into its third round, while
    // hold has stopped at the last key's 1. Halfway through, hold is at 0.5 like an ordinary clip.
    const Case cases[] = {
        {"lid_loop", 2.25, 0.25f},
        {"lid_hold", 2.25, 1.0f},
        {"lid_hold", 0.5, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " after " + std::to_string(c.after));
        auto& animator = add<rt::Animator>(c.clip);
        run(c.after);
        EXPECT_NEAR(lid->transform().pose().position.y, c.height, 1e-4f);
        // A held clip still counts as running after its end, unlike ClipAnimation, which stops
        // playing there.
        EXPECT_TRUE(animator.isRunning());
        engine.destroy(animator);
        run(0.0625);
    }
}

TEST_F(AnimatorTest, Animator_RestartsOnEnableAndFollowsScaledTime) {
    auto& animator = add<rt::Animator>("lid_hold");
    run(0.5);
    // With a time scale of 0 the frames go on but the clip gets no time, so after another second
    // it still stands at the half.
    engine.time().timeScale = 0;
    run(1);
    expectPose(0.5f, 45, 0.5f);
    engine.time().timeScale = 1;
    animator.setEnabled(false);
    animator.setEnabled(true);
    // Enabling puts the first key's pose in place at once, before a frame runs: lid down, knob at
    // 0, alpha 1.
    expectPose(0, 0, 1);
    run(0.25);
    // A quarter second counted from the restart, not from the 0.5 reached before.
    expectPose(0.25f, 22.5f, 0.75f);
}

// The wrap has another meaning for this component: a "loop" clip does not repeat but goes back to
// rest after one pass, and a "hold" clip keeps its last pose.
TEST_F(AnimatorTest, ClipAnimation_PlaysOnceThenRestsOrHolds) {
    struct Case {
        const char* clip;
        float heightAfterEnd;
    };
    for (const Case c : {Case{"lid_loop", 0}, Case{"lid_hold", 1}}) {
        SCOPED_TRACE(c.clip);
        auto& anim = add<rt::ClipAnimation>(c.clip);
        // Half a second without play() must leave no trace, neither playing nor posed.
        run(0.5);
        EXPECT_FALSE(anim.isPlaying()) << "plays only when asked";
        EXPECT_TRUE(allAtRest());

        anim.play();
        run(0.5);
        EXPECT_TRUE(anim.isPlaying());
        expectPose(0.5f, 45, 0.5f);
        // Half a second has been played already, so this reaches 1.5 seconds, past the clip's end
        // at 1.
        run(1);
        EXPECT_FALSE(anim.isPlaying());
        EXPECT_NEAR(lid->transform().pose().position.y, c.heightAfterEnd, 1e-4f);

        anim.play();  // from the start again
        expectPose(0, 0, 1);
        run(0.25);
        // Stopped partway, even the hold clip goes back to rest: only reaching the end holds the
        // pose.
        anim.stop();
        EXPECT_FALSE(anim.isPlaying());
        EXPECT_TRUE(allAtRest());
        engine.destroy(anim);
        run(0.0625);
    }
}

TEST_F(AnimatorTest, ClipAnimation_PlayOnAwakePlaysOnEveryActivation) {
    box->setActive(false);
    auto& anim = box->addComponent<rt::ClipAnimation>();
    // Both fields are set while the box is inactive, because switching it on is what starts the
    // clip.
    anim.clip = "lid_hold";
    anim.playOnAwake = true;
    box->setActive(true);
    EXPECT_TRUE(anim.isPlaying());
    // Long enough to pass the end, so the last pose is being held. Deactivating must undo a held
    // pose as well as a moving one.
    run(2);
    box->setActive(false);
    EXPECT_TRUE(allAtRest());
    box->setActive(true);
    EXPECT_TRUE(anim.isPlaying());
    expectPose(0, 0, 1);
}

TEST_F(AnimatorTest, Animator_MissingChildIsWarnedAndTheOtherTracksStillPlay) {
    // The frame after this lets the removal settle before the animator is added and looks for its
    // targets.
    engine.destroy(*knob);
    run(0.0625);
    add<rt::Animator>("lid_loop");
    run(0.5);
    EXPECT_NEAR(lid->transform().pose().position.y, 0.5f, 1e-4f);
    EXPECT_NEAR(box->transform().pose().alpha, 0.5f, 1e-4f);
    // An assertion, since back() on an empty list has no defined result.
    ASSERT_FALSE(engine.log().lines().empty());
    // The warning gives the target's whole path in quotes, so the faulty track can be found in the
    // clip.
    EXPECT_NE(engine.log().lines().back().text.find("\"Lid/Knob\""), std::string::npos);
}

// The keys lie at times 1 and 2, so the progress through the segment is the time less 1. An alpha
// track is used because its single value comes out in x.
TEST(AnimationClip, KeysAreInterpolatedWithTheirEase) {
    struct Case {
        const char* ease;
        float time;
        float value;
    };
    // At 1.5 the progress is 0.5: inQuad gives 0.5 * 0.5 = 0.25 and outQuad 1 - 0.25 = 0.75.
    // inOutQuad at 1.25 gives 2 * 0.25 * 0.25 = 0.125. Step keeps the first value until the next
    // key is reached, and outBack may overshoot 1. Before the first key and after the last, the
    // nearest key's value holds.
    const Case cases[] = {
        {"linear", 1.5f, 0.5f},       {"inQuad", 1.5f, 0.25f},   {"outQuad", 1.5f, 0.75f},
        {"inOutQuad", 1.25f, 0.125f}, {"inOutSine", 1.5f, 0.5f}, {"step", 1.9f, 0.0f},
        {"linear", 0.5f, 0.0f},       {"linear", 2.5f, 1.0f},    {"outBack", 1.5f, 1.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ease) + " at " + std::to_string(c.time));
        const std::string text =
            std::string(R"({"tracks": [{"property": "alpha", "ease": ")") + c.ease +
            R"(", "keys": [{"time": 1, "value": 0}, {"time": 2, "value": 1}]}]})";
        const AnimationClip clip = rt::parseAnimationClip(text, "fade", "fade.jsonc");
        EXPECT_NEAR(clip.tracks[0].evaluate(c.time).x, c.value, 1e-5f);
        // With no "length" in the data, the clip ends at its last key.
        EXPECT_FLOAT_EQ(clip.length, 2.0f);
    }
    // A per-key ease overrides the track's for the segment it starts.
    const AnimationClip mixed = rt::parseAnimationClip(
        R"({"tracks": [{"property": "rotation", "ease": "step", "keys": [
            {"time": 0, "value": 0, "ease": "linear"}, {"time": 1, "value": 10},
            {"time": 2, "value": 20}]}]})",
        "mixed", "mixed.jsonc");
    // The first key's own linear ease gives 5, halfway from 0 to 10.
    EXPECT_NEAR(mixed.tracks[0].evaluate(0.5f).x, 5.0f, 1e-5f);
    // The second key names no ease, so the track's step applies and 10 stays until time 2.
    EXPECT_NEAR(mixed.tracks[0].evaluate(1.5f).x, 10.0f, 1e-5f);
}

// An error must start with the file name and give the path to the field, with tracks and keys
// counted from zero: "tracks[0].keys[1].time" is the second key of the first track.
TEST(AnimationClip, BadDataNamesTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* error;
    };
    // A valid key that stands for KEY0 in the cases, so each text shows mainly its one mistake.
    // Its value is a plain number, which is itself the mistake for a position track.
    const char* key0 = R"({"time": 0, "value": 1})";
    // Some cases sit right at a limit. Two keys at time 1 fail because times must rise strictly. A
    // length of 0.5 fails because the last key is at 1, and a time written as the text "1" is not
    // taken for a number.
    const Case cases[] = {
        {"{", "parse error"},
        {"[]", "expected an object"},
        {R"({"tracks": []})", "tracks: expected a list of at least one track"},
        {R"({"tracs": []})", "tracs: unknown field"},
        {R"({"wrap": "bounce", "tracks": [{"property": "alpha", "keys": [KEY0]}]})",
         "wrap: \"bounce\" is not loop or hold"},
        {R"({"tracks": [{"property": "size", "keys": [KEY0]}]})",
         "tracks[0].property: \"size\" is not"},
        {R"({"tracks": [{"keys": [KEY0]}]})", "tracks[0].property: is required"},
        {R"({"tracks": [{"property": "alpha", "ease": "bouncy", "keys": [KEY0]}]})",
         "tracks[0].ease"},
        {R"({"tracks": [{"property": "alpha", "keys": []}]})",
         "tracks[0].keys: expected a list of at least one key"},
        {R"({"tracks": [{"property": "alpha", "keys": [KEY0, {"time": "1", "value": 0}]}]})",
         "tracks[0].keys[1].time: expected a number"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": 1, "value": 0}, {"time": 1, "value": 1}]}]})",
         "tracks[0].keys[1].time: must be later"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": -1, "value": 0}]}]})",
         "tracks[0].keys[0].time: must be zero or more"},
        {R"({"tracks": [{"property": "position", "keys": [KEY0]}]})",
         "tracks[0].keys[0].value: expected [x, y]"},
        {R"({"tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 2, 3]}]}]})",
         "tracks[0].keys[0].value"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": 0}]}]})",
         "tracks[0].keys[0].value: is required"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1, "v": 2}]}]})",
         "tracks[0].keys[0].v: unknown field"},
        {R"({"length": 0.5, "tracks": [{"property": "alpha", "keys": [KEY0, {"time": 1, "value": 0}]}]})",
         "length: is shorter than the last key"},
    };
    for (const Case& c : cases) {
        std::string json = c.json;
        // Replaces one placeholder at a time until none is found. It ends because the text put in
        // does not contain KEY0.
        for (size_t at; (at = json.find("KEY0")) != std::string::npos;) json.replace(at, 4, key0);
        SCOPED_TRACE(json);
        try {
            rt::parseAnimationClip(json, "pulse", "animations/pulse.jsonc");
            // Reached only if the parser did not throw. The failure is recorded and the loop goes
            // on to the other cases.
            ADD_FAILURE() << "accepted";
        } catch (const rt::ClipError& e) {
            const std::string what = e.what();
            // rfind with position 0 tries only the very start, so this asks whether the text
            // begins with the file name.
            EXPECT_EQ(what.rfind("animations/pulse.jsonc: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.error), std::string::npos) << what;
        }
    }
}

TEST(ClipLibrary, LoadsClipFilesOnceAndLogsABadOneOnce) {
    auto content = std::make_shared<rt::MemoryContent>();
    // The text holds a comment line on purpose: clip files may have them, so the parser has to
    // skip them.
    content->set("animations/wobble.jsonc", R"({
        // a gentle wobble
        "tracks": [{"property": "rotation", "ease": "inOutSine",
                    "keys": [{"time": 0, "value": -5}, {"time": 0.5, "value": 5}, {"time": 1, "value": -5}]}]
    })");
    content->set("animations/broken.jsonc",
                 R"({"tracks": [{"property": "alpha", "keys": [{"time": "soon", "value": 1}]}]})");
    rt::Engine engine;
    engine.log().setEcho(false);
    auto& clips = engine.module<rt::Effects>().clips();
    clips.setContent(content);

    const AnimationClip* wobble = clips.find("wobble");
    ASSERT_NE(wobble, nullptr);
    // The same pointer comes back, so the clip is kept and not parsed into a new object on each
    // call.
    EXPECT_EQ(clips.find("wobble"), wobble);
    EXPECT_FLOAT_EQ(wobble->length, 1.0f);

    for (const char* name : {"broken", "missing"}) {
        SCOPED_TRACE(name);
        // Emptied for each name, so the count below belongs to this name alone.
        engine.log().clear();
        EXPECT_EQ(clips.find(name), nullptr);
        // The second call must fail silently: the library remembers a failure too, or an object
        // asking for its clip again and again would flood the log.
        EXPECT_EQ(clips.find(name), nullptr);
        ASSERT_EQ(engine.log().lines().size(), 1u);
        const std::string& line = engine.log().lines()[0].text;
        EXPECT_EQ(line.rfind(clips.fileOf(name) + ": ", 0), 0u) << line;
    }
    // The log still holds the line of the last name in the loop, "missing".
    EXPECT_NE(engine.log().lines()[0].text.find(": missing"), std::string::npos);
    // An animator with a broken clip stays at rest.
    auto& scene = engine.createEmptyScene(0, "t");
    auto& object = engine.createObject("Broken", scene);
    object.setActive(false);
    object.addComponent<rt::Animator>().clip = "broken";
    object.setActive(true);
    engine.frame(0.0625f);
    EXPECT_TRUE(object.transform().pose().isRest());
}

// The clips the game ships must all parse: a broken one would leave its object
// still without a word until someone looked at the log.
TEST(AnimationClip, EveryShippedClipParses) {
    const std::filesystem::path dir =
        std::filesystem::path(TB_SOURCE_DIR) / "assets" / "animations";
    // A source tree without the folder is skipped, not failed.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no clips shipped yet";
    rt::Engine engine;
    engine.log().setEcho(false);
    auto& clips = engine.module<rt::Effects>().clips();
    // The content starts one level up, at assets, because the library itself puts "animations/" in
    // front of a clip's name.
    clips.setContent(std::make_shared<rt::RwContent>(dir.parent_path()));
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".jsonc") continue;
        ++checked;
        // Clips are named by their path below the folder, without the extension.
        const std::filesystem::path name = std::filesystem::relative(entry.path(), dir);
        try {
            // For a file ui/pop.jsonc below the folder this asks for "ui/pop"; generic_string
            // keeps forward slashes on each platform. load throws on a bad clip where find would
            // only log it, and catching inside the loop lets one run report each broken file.
            clips.load((name.parent_path() / name.stem()).generic_string());
        } catch (const rt::ClipError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // A folder in which no clip was found must not count as a pass.
    EXPECT_GT(checked, 0);
}

}  // namespace
