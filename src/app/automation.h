#pragma once

// The automation of a run: a script and/or the guide (and the child monkey) play the game
// one engine frame at a time, and the trace hears what the game does.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/automation_hooks.h"
#include "app/script.h"
#include "app/script_player.h"
#include "app/trace.h"
#include "guide/guide.h"
#include "platform/audio/mixer.h"
#include "platform/core/module.h"

namespace rt {
class Engine;
}  // namespace rt

namespace game {

struct AutomationConfig {
    std::vector<ScriptLine> script;
    std::string scriptName;
    bool autoplay = false;
    unsigned seed = 1;
    std::optional<int> product, recipe;
    int loops = 0;
    // Takes a picture of the next drawn frame into the file; null where nothing is drawn.
    std::function<void(const std::filesystem::path&)> screenshot;
    std::optional<std::filesystem::path> shotsDir;  // a picture at every scene change
    std::optional<double> timeLimit;                // engine seconds
    // Random child play for this many seconds in each scene (after the script), then the
    // autoplay until the next scene.
    std::optional<double> monkeySeconds;
    std::optional<std::filesystem::path> record;  // the monkey's moves, as a script
    std::string replayCommand;  // how to replay a recorded run (printed when it fails)
    // The run ends well once it has left this many scenes (0: never so): a scene is left
    // when it opens the loading scene.
    int leave = 0;
};

// Plays a script and/or lets the guide play, one engine frame at a time (a module, so the
// same driver runs in the headless loop and in the window's), and writes the trace. Input
// it gives goes into rt::Input at the end of a frame and is routed in the next one, as a
// finger's would.
class Monkey;

class Automation final : public rt::Module {
  public:
    explicit Automation(rt::Engine& engine);
    ~Automation() override;

    void configure(AutomationConfig config);
    // Starts the trace; false when the file cannot be written.
    bool openTrace(const std::filesystem::path& file, Trace::Clock clock);
    Trace* trace() { return trace_.get(); }
    // Hooks the trace to the services, the log and scene loads (call once all are provided).
    void observe();
    // For the mixer: a wrapper that reports to the trace (and to nothing when not tracing).
    std::unique_ptr<rt::Mixer> wrapMixer(std::unique_ptr<rt::Mixer> mixer);
    // Watches the interstitial, for the trace; the headless loop calls it while the game is held.
    void pollAds();

    void advanceAnimation(float seconds) override;
    // One step of the driver. Normally it runs inside the frame (step 8, above); driven
    // from outside, the host calls drive() between frames instead, which the game cannot
    // tell apart: its input is routed in the next frame either way.
    void setDrivenFromOutside(bool outside) { drivenFromOutside_ = outside; }
    void drive();

    bool active() const { return !config_.script.empty() || config_.autoplay; }
    bool playing() const { return active() && !finished_; }
    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }
    const std::string& outcome() const { return outcome_; }
    int deliveries() const { return deliveries_; }
    // Where the game is drawn: how many textures the renderer holds, for the trace.
    void setTextureCounter(std::function<size_t()> counter) { textures_ = std::move(counter); }
    void setDrawCounter(std::function<DrawnFrames()> counter) { drawn_ = std::move(counter); }
    // Ends the run now (the time limit, the window closed).
    void finish(int code, std::string message);

  private:
    void tick();
    void onSceneLoaded(int buildIndex);
    void logLine(int level, const std::string& text);
    bool runSteps();
    void queueLine(const ScriptLine& line);
    void autoplayStep();
    // Queues the monkey's next move; false once its time is over.
    bool monkeyStep();
    void writeRecord() const;
    // A move of the monkey's cut short: its lines that did not play leave the record.
    void forgetUnplayedLines();
    double now() const;

    rt::Engine& engine_;
    std::function<size_t()> textures_;
    std::function<DrawnFrames()> drawn_;
    AutomationConfig config_;
    std::unique_ptr<Trace> trace_;
    ScriptPlayer player_;
    size_t nextLine_ = 0;
    int currentLine_ = 0;
    bool scriptDone_ = false;
    bool finished_ = false;
    int exitCode_ = 0;
    std::string outcome_;
    bool covering_ = false;
    bool drivenFromOutside_ = false;
    int errors_ = 0;  // error lines logged
    std::string firstError_;

    // Autoplay.
    std::mt19937 random_;
    int product_ = 0, recipe_ = 0;
    double settleUntil_ = 0;
    double sceneSince_ = 0;
    int lastStation_ = -1;  // the last scene that was not the loading scene
    int deliveries_ = 0;
    int shots_ = 0;
    double shotAt_ = -1;

    // The monkey.
    std::unique_ptr<Monkey> monkey_;
    double monkeyUntil_ = 0;           // its time in the scene ends
    bool monkeyMoves_ = false;         // the queued steps are the monkey's
    bool guideTookOver_ = false;       // the guide plays the rest of this scene
    std::vector<std::string> played_;  // its moves so far, as script lines
    std::vector<size_t> moveLines_;    // where the lines of its current move are in played_
    size_t moveLinesDone_ = 0;         // how many of them have finished
    int scenesLeft_ = 0;
    int loads_ = 0;          // scene loads so far
    int guidingSince_ = -1;  // a script's `guide` line plays until the load after this one
    GuideBuffers guide_;     // kept, so that asking the guide each frame allocates nothing
};

struct AppOptions;

// Makes the Automation module of `engine` from the command line: the script (read and
// parsed now, so a bad line stops the start), the autoplay, the trace and the pictures.
// Call once the services are provided. Returns why it cannot, if it cannot.
std::optional<std::string> setUpAutomation(rt::Engine& engine, const AppOptions& options,
                                           Trace::Clock clock,
                                           std::function<void(const std::filesystem::path&)> shot);

}  // namespace game
