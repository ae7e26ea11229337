// The guide never presses while a scene is leaving: a press made then is handled after the
// next scene has opened, on whatever lies there under the old target. In a window the
// frames can fall so that the guide taps a loading bubble in the very frame the loading
// scene hands over, and the press chose the product choice's button under the bubble.
//
// The fixture asks for the product choice from the loading scene at each of its first
// frames in turn, the guide stepped between frames (as the window's timing can fall), and
// looks whether a finger is down as the product choice's first frame ends.
#include <gtest/gtest.h>

#include "app/headless_run.h"
#include "app/options.h"
#include "platform/input/input.h"
#include "shell/shared_state.h"

namespace game {
namespace {

constexpr int kLoadingScene = 1;
constexpr int kProductChoice = 8;

// Whether a finger was down at the end of the product choice's first frame, when the
// product choice was asked for `framesIn` frames after the loading scene opened.
bool pressedIntoTheNextScene(int framesIn) {
    resetSharedState();
    AppOptions options;
    options.mode = RunMode::Headless;
    options.scene = 0;
    options.online = false;
    options.seconds = 60;
    options.autoplay = true;
    options.product = 0;
    options.recipe = 0;
    auto run = HeadlessRun::start(options);
    if (!run) {
        ADD_FAILURE() << "the game did not start";
        return false;
    }
    run->driveAutomationBetweenFrames();
    rt::Engine& engine = run->engine();
    while (!run->over() && engine.activeSceneIndex() != kLoadingScene) run->step();
    for (int i = 0; i < framesIn && !run->over(); ++i) run->step();
    if (engine.activeSceneIndex() != kLoadingScene) {
        ADD_FAILURE() << "the loading scene ended within " << framesIn << " frames";
        return false;
    }
    // Asked for while the guide is about to look: it steps before the frame that loads.
    engine.loadScene(kProductChoice);
    run->step();
    EXPECT_EQ(engine.activeSceneIndex(), kProductChoice);
    return engine.module<rt::Input>().isPointerDown();
}

TEST(GuideSceneChange, NoPressMadeAsTheSceneLeavesReachesTheNextScene) {
    // The guide taps a bubble every half second or so: a second of frames meets its taps.
    int pressed = 0;
    for (int framesIn = 1; framesIn <= 60; ++framesIn)
        if (pressedIntoTheNextScene(framesIn)) {
            ++pressed;
            ADD_FAILURE() << "a press reached the product choice when it was asked for " << framesIn
                          << " frames into the loading scene";
        }
    EXPECT_EQ(pressed, 0);
}

}  // namespace
}  // namespace game
