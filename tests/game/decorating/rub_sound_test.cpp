// The cream spreading: a loop from the cone's first touch of the product, louder the
// quicker the rub, softer when the finger rests, and stopped when the finger lifts or the
// icing is done, on the cake and on the donut.
#include <gtest/gtest.h>

#include <cmath>

#include "decorating_test_support.h"
#include "platform/audio/headless_mixer.h"
#include "shell/audio_manager.h"

namespace game::testing_decorating {
namespace {

class RubSoundTest : public IcingScene {
  protected:
    // The loop's voice gain now, or a negative number while it does not sound.
    float spreadGain() const {
        const auto& player = AudioManager::instance->sounds[spreadEntry()].source;
        return host.mixer().gainOf(player->voice());
    }
    size_t spreadEntry() const {
        const auto& sounds = AudioManager::instance->sounds;
        for (size_t i = 0; i < sounds.size(); ++i)
            if (sounds[i].name == "Spread") return i;
        ADD_FAILURE() << "no \"Spread\"";
        return 0;
    }
    // Holds the cone with its tip at `over`, rubbing `width` to and fro for `frames` frames.
    void holdOver(std::string_view cone, rt::Vec3 over, float width, int frames) {
        const rt::Vec3 grip = host.object(cone).transform().position() + rt::Vec3{0, 1.2f, 0};
        const rt::Vec3 finger = over + (grip - host.object(cone).transform().position());
        for (int i = 0; i < frames; ++i)
            host.moveTo(host.worldToScreen(
                finger + rt::Vec3{width * std::sin(static_cast<float>(++frame_) * 0.35f), 0, 0}));
    }
    int frame_ = 0;
};

TEST_F(RubSoundTest, TheLoopStartsOnTheProductFollowsTheRubAndStopsOnLift) {
    cakeUpToTheCone(0, 0);
    const char* cone = "ConePink";
    host.pressAt(host.screenPointOf(cone));
    holdOver(cone, {6, 3, 0}, 0.6f, 10);  // rubbed in the air beside the cake
    EXPECT_FALSE(host.mixer().isClipPlaying("spread"));

    holdOver(cone, {0.6f, -1, 0}, 0.6f, 30);  // over the cake
    EXPECT_TRUE(host.mixer().isClipPlaying("spread"));
    const float rubbing = spreadGain();
    EXPECT_GT(rubbing, 0.3f * AudioManager::instance->sounds[spreadEntry()].volum);

    holdOver(cone, {0.6f, -1, 0}, 0.0f, 30);  // the finger rests on the cake
    EXPECT_TRUE(host.mixer().isClipPlaying("spread")) << "a pause softens it, no cut";
    EXPECT_LT(spreadGain(), 0.2f * rubbing);

    holdOver(cone, {0.6f, -1, 0}, 0.6f, 20);
    EXPECT_GT(spreadGain(), 0.5f * rubbing) << "and it comes back with the rub";
    host.release();
    EXPECT_FALSE(host.mixer().isClipPlaying("spread"));
}

TEST_F(RubSoundTest, EveryRubOfCakeAndDonutSoundsUntilTheIcingIsDone) {
    for (const bool cakeToo : {true, false}) {
        SCOPED_TRACE(cakeToo ? "cake" : "donut");
        if (cakeToo)
            cakeUpToTheCone(1, 2);
        else
            donutUpToTheCone(1);
        const char* cone = cakeToo ? "ConeLemon" : "ConeChocolate";
        const size_t mark = host.playedClips().size();
        rub(cone, {0.6f, -1, 0});
        const auto clips = host.playedClips();
        EXPECT_NE(
            std::find(clips.begin() + static_cast<std::ptrdiff_t>(mark), clips.end(), "spread"),
            clips.end());
        host.advance(0.3);
        EXPECT_FALSE(host.mixer().isClipPlaying("spread")) << "the cone has flown off";
    }
}

}  // namespace
}  // namespace game::testing_decorating
