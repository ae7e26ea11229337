#pragma once

// A headless run of the game, one frame at a time: the engine wired as the game program
// wires it (content folders, the idle hint, settings and analytics in memory or in
// --data-dir, a recording device, headless ads and mixer, the automation), the first
// scene loaded, then steps of 1/60 s of the run's clock. While an interstitial covers the
// game a step runs no frame, as on a phone.

#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/core/engine.h"

namespace rt {
class RecordingDevice;
}

namespace game {

class Automation;
class HeadlessAds;

class HeadlessRun {
  public:
    static constexpr double kStep = 1.0 / 60.0;

    // Everything set up and the first scene loaded; null, with the reason on stderr, when
    // the game cannot start.
    static std::unique_ptr<HeadlessRun> start(const AppOptions& options);
    ~HeadlessRun();

    // The script or autoplay has ended, or the game quit.
    bool over() const;
    // One step of the run's clock; false when an interstitial held the game and no frame ran.
    bool step() {
        if (!beginStep()) return false;
        runFrame();
        return true;
    }
    // The two halves of a step: the clock, the ads and (driven from outside) the
    // automation; then, when beginStep() says so, the frame.
    bool beginStep();
    void runFrame();
    // Ends the run (if the game quit by itself) and returns the exit status.
    int finish();

    rt::Engine& engine() { return engine_; }
    Automation& automation() { return *automation_; }
    // Steps the automation between frames instead of inside them, so that what a frame
    // costs is the game's alone (the allocation tests count frames one by one).
    void driveAutomationBetweenFrames();

  private:
    HeadlessRun() = default;
    bool setUp(const AppOptions& options);

    // The trace's clock outlives the engine: the engine's destructor stops the last sounds,
    // and the trace writes their stops with the clock's time.
    double clock_ = 0;
    rt::Engine engine_;
    Automation* automation_ = nullptr;
    rt::RecordingDevice* device_ = nullptr;
    HeadlessAds* ads_ = nullptr;
    bool driveBetween_ = false;
};

}  // namespace game
