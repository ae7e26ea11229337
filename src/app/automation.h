#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/core/math.h"
#include "platform/core/module.h"
#include "platform/services/ads.h"

namespace rt {
class Engine;
class GameObject;
class Input;
}  // namespace rt

namespace game {

// JSON lines, one per event: {"t":..,"frame":..,"type":"scene",...}. `t` is the run's
// clock in seconds (headless: fixed steps, including the time an interstitial holds the
// game; window: real seconds), `frame` the engine's frame count.
class Trace {
  public:
    using Clock = std::function<double()>;
    Trace(rt::Engine& engine, const std::filesystem::path& file, Clock clock);
    bool ok() const { return out_.good(); }
    // `fields` is a JSON object written after t, frame and type (may be "{}").
    void write(std::string_view type, const std::string& fieldsJson);

  private:
    rt::Engine& engine_;
    std::ofstream out_;
    Clock clock_;
};

// Passes every voice through to the real mixer and tells the trace what started and
// stopped, so the window (OpenAL) and the headless run trace sound the same way.
class TracingMixer final : public rt::Mixer {
  public:
    using Listener = std::function<void(bool started, std::string_view clip, bool loop)>;
    TracingMixer(std::unique_ptr<rt::Mixer> inner, Listener listener)
        : inner_(std::move(inner)), listener_(std::move(listener)) {}

    rt::VoiceId start(std::string_view clip, float gain, bool loop) override;
    void stop(rt::VoiceId voice) override;
    void setGain(rt::VoiceId voice, float gain) override { inner_->setGain(voice, gain); }
    // A fade that ends the voice is traced as its stop.
    void fade(rt::VoiceId voice, float gain, float seconds, bool thenStop) override;
    bool isPlaying(rt::VoiceId voice) const override { return inner_->isPlaying(voice); }
    float clipLength(std::string_view clip) override { return inner_->clipLength(clip); }
    void preload(std::string_view clip) override { inner_->preload(clip); }
    void update(double unscaledNow) override { inner_->update(unscaledNow); }
    void pauseAll() override { inner_->pauseAll(); }
    void resumeAll() override { inner_->resumeAll(); }

  private:
    // Tells the trace that the voice stops (if it still sounds) and lets go of its name.
    void forget(rt::VoiceId voice);

    std::unique_ptr<rt::Mixer> inner_;
    Listener listener_;
    std::vector<std::pair<rt::VoiceId, std::string>> voices_;
};

// The ads of a headless run: a banner as soon as they are initialised, and an
// interstitial that covers the game for a few seconds of the run's clock and closes by
// itself, ready again a second later, so the pacing shows in the trace as it would on
// a phone.
class HeadlessAds final : public rt::Ads {
  public:
    static constexpr double kCoverSeconds = 3;
    static constexpr double kReloadSeconds = 1;
    using Ads::Ads;
    // The run's clock moved on by `seconds` (called whether or not the game is held).
    void advance(double seconds);
    bool interstitialCovering() const override { return covering_ > 0; }
    bool bannerVisible() const override { return banner_; }

  protected:
    void onInitialise(const Request&) override { initialised_ = true; }
    void onShowBanner(const Request&) override { banner_ = initialised_; }
    void onHideBanner(const Request&) override { banner_ = false; }
    void onShowInterstitial(const Request&) override;

  private:
    bool initialised_ = false;
    bool banner_ = false;
    double covering_ = 0;  // seconds left on the screen
    double reload_ = 0;    // seconds until the next one is ready
};

// One line of a script, parsed.
struct ScriptLine {
    enum class Op {
        Tap,
        Touch,
        Press,
        Move,
        Release,
        Drag,
        Rub,
        Click,
        KeyBack,
        Wait,
        UntilScene,
        ExpectScene,
        Online,
        Offline,
        Screenshot
    };
    int number = 0;  // in the file, from 1
    Op op = Op::Wait;
    std::string path, onto;  // objects, or the screenshot's file
    double a = 0, b = 0;     // seconds, scene, timeout, or x y
};

// Parses a whole script; on the first bad line returns nothing and says why in `error`
// ("script.txt:7: drag needs PATH ONTO_PATH [SECONDS]").
std::optional<std::vector<ScriptLine>> parseScript(std::string_view text, std::string_view name,
                                                   std::string& error);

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
    // Random child play for this many seconds (after the script), then the autoplay.
    std::optional<double> monkeySeconds;
    std::optional<std::filesystem::path> record;  // the monkey's moves, as a script
    std::string replayCommand;  // how to replay a recorded run (printed when it fails)
    // The run ends well once its first scene opens the loading scene.
    bool oneScene = false;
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
    // Ends the run now (the time limit, the window closed).
    void finish(int code, std::string message);

  private:
    enum class StepResult { Next, Yield, Again, Fail };
    using Step = std::function<StepResult(std::string& error)>;

    void tick();
    void onSceneLoaded(int buildIndex);
    void logLine(int level, const std::string& text);
    bool runSteps();
    void queueLine(const ScriptLine& line);
    void autoplayStep();
    // Queues the monkey's next move; false once its time is over.
    bool monkeyStep();
    void writeRecord() const;
    double now() const;

    rt::GameObject* find(const std::string& path) const;
    rt::Vec2 pointOf(const std::string& path, std::string& error) const;
    rt::Vec2 worldToScreen(rt::Vec2 world) const;
    void down(rt::Vec2 pixel);
    void moveTo(rt::Vec2 pixel);
    void up();
    void queueTap(const std::string& path);
    void queueDrag(const std::string& path, const std::string& onto, double seconds);
    // Presses on PATH, takes the held object's pivot over ONTO (if given) and rubs back and
    // forth for `seconds`, or until the object no longer answers the finger.
    void queueRub(const std::string& path, const std::string& onto, double seconds,
                  bool untilTaken);

    rt::Engine& engine_;
    std::function<size_t()> textures_;
    rt::Input* input_ = nullptr;
    AutomationConfig config_;
    std::unique_ptr<Trace> trace_;
    std::deque<Step> steps_;
    size_t nextLine_ = 0;
    int currentLine_ = 0;
    bool scriptDone_ = false;
    bool finished_ = false;
    int exitCode_ = 0;
    std::string outcome_;
    rt::Vec2 pointer_{};
    bool covering_ = false;
    bool drivenFromOutside_ = false;
    int unbuiltScene_ = -1;  // the station the loading scene found missing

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
    double monkeyUntil_ = 0;
    bool monkeyMoves_ = false;         // the queued steps are the monkey's
    std::vector<std::string> played_;  // its moves so far, as script lines
    int firstScene_ = -1;
};

struct AppOptions;

// Makes the Automation module of `engine` from the command line: the script (read and
// parsed now, so a bad line stops the start), the autoplay, the trace and the pictures.
// Call once the services are provided. Returns why it cannot, if it cannot.
std::optional<std::string> setUpAutomation(rt::Engine& engine, const AppOptions& options,
                                           Trace::Clock clock,
                                           std::function<void(const std::filesystem::path&)> shot);

}  // namespace game
