// The automation's driver. Once per frame: end the run if its time is up, then run the
// queued steps; when they run dry, queue the script's next line, else the monkey's next
// move while its time lasts, else the guide's best action. Scene loads and log lines are
// heard on the way: they go to the trace, count deliveries and end runs that are done.
#include "app/automation.h"

#include <cstdio>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/monkey.h"
#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "guide/guide.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/services/device.h"
#include "shell/loading_scene.h"

namespace game {

namespace {

constexpr int kLoadingScene = 1;
constexpr int kProductChoice = 8;
constexpr double kSettleSeconds = 0.4;        // after an autoplay action, before the next
constexpr double kSceneLimitSeconds = 300;    // the autoplay gives up on a scene after this
constexpr double kGuideRubLimitSeconds = 30;  // the guide's rub ends sooner, once the item is taken

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

// The program's resident memory, from the system; 0 where it does not say.
long residentKilobytes() {
    // The second number in statm is the resident size in pages. With pages of 4096 bytes, 1000
    // resident pages give 1000 * 4 = 4000 KB.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// What a station scene is played with, as the record's scene line says it: which product and
// recipe a failing run was on, and what the long runs played.
std::string playedWith(int index) {
    const bool station = (index >= 3 && index <= 7) || (index >= 10 && index <= 13);
    if (!station) return "";
    const bool cake = MainSelectionManager::selectedProduct == 0;
    const int recipe = cake ? SelectionManager::mainIndex : DonutSelection::slectedDonut;
    return std::string(cake ? " (cake" : " (donut") + ", recipe " + std::to_string(recipe) + ")";
}

}  // namespace

Automation::Automation(rt::Engine& engine) : engine_(engine), player_(engine) {}

Automation::~Automation() = default;

void Automation::configure(AutomationConfig config) {
    config_ = std::move(config);
    random_.seed(config_.seed);
    product_ = config_.product ? *config_.product : static_cast<int>(random_() % 2);
    recipe_ = config_.recipe ? *config_.recipe : static_cast<int>(random_() % 3);
    scriptDone_ = config_.script.empty();
    player_.setScreenshot(config_.screenshot);
    // Started in a later scene, the run plays as if these had been chosen on the way there.
    if (config_.product) MainSelectionManager::selectedProduct = product_;
    if (config_.recipe) SelectionManager::mainIndex = DonutSelection::slectedDonut = recipe_;
    if (config_.monkeySeconds) {
        monkey_ = std::make_unique<Monkey>(config_.seed);
        config_.autoplay = true;
    }
}

bool Automation::openTrace(const std::filesystem::path& file, Trace::Clock clock) {
    trace_ = std::make_unique<Trace>(engine_, file, std::move(clock));
    return trace_->ok();
}

// Waits, timeouts and the time limit are measured on this one clock. Drags and rubs count frames
// instead, and the trace stamps its lines with the clock it was given.
double Automation::now() const {
    return engine_.time().unscaledTime;
}

void Automation::observe() {
    engine_.setSceneLoadListener([this](int index) { onSceneLoaded(index); });
    engine_.log().setListener(
        [this](const rt::LogLine& line) { logLine(static_cast<int>(line.level), line.text); });
    if (trace_) traceServices(engine_, *trace_);
}

// Without a trace the mixer is handed back as it came, so call this after openTrace(); called
// earlier, it would leave the sounds out of the trace.
std::unique_ptr<rt::Mixer> Automation::wrapMixer(std::unique_ptr<rt::Mixer> mixer) {
    if (!trace_) return mixer;
    return std::make_unique<TracingMixer>(
        std::move(mixer), [this](bool started, std::string_view clip, bool loop) {
            nlohmann::json f{{"clip", clip}};
            if (started) f["loop"] = loop;
            trace_->write(started ? "sound-play" : "sound-stop", f.dump());
        });
}

// Compares the cover with what the last poll saw and traces the change. A cover that opens and
// closes between two polls leaves no line.
void Automation::pollAds() {
    const auto* ads = engine_.findService<rt::Ads>();
    const bool covering = ads && ads->interstitialCovering();
    if (covering != covering_ && trace_)
        trace_->write(covering ? "interstitial-shown" : "interstitial-closed", "{}");
    covering_ = covering;
}

void Automation::onSceneLoaded(int index) {
    // The window's draw calls over the visit that has just ended.
    if (trace_ && drawn_)
        if (const DrawnFrames d = drawn_(); d.frames > 0)
            trace_->write("draw-calls", nlohmann::json{{"scene", d.scene},
                                                       {"frames", d.frames},
                                                       {"max", d.maxDrawCalls},
                                                       {"mean", d.meanDrawCalls},
                                                       {"maxQuads", d.maxQuads}}
                                            .dump());
    if (trace_) {
        // What is alive once the scene is there: the same at every visit of a scene, unless
        // something of an earlier visit was left over.
        size_t objects = 0;
        engine_.forEachObject([&](rt::GameObject&) { ++objects; });
        nlohmann::json f{
            {"index", index}, {"objects", objects}, {"live", engine_.objects().liveCount()}};
        if (textures_) f["textures"] = textures_();
        trace_->write("scene", f.dump());
    }
    ++loads_;
    if (index == kLoadingScene && lastStation_ >= 0 && config_.leave > 0 &&
        ++scenesLeft_ >= config_.leave)
        finish(0, "run: scene " + std::to_string(lastStation_) + " left for scene " +
                      std::to_string(LoadingScene::sceneInd) + " (" + std::to_string(scenesLeft_) +
                      (scenesLeft_ == 1 ? " scene" : " scenes") + " left)");
    sceneSince_ = now();
    // The monkey plays every scene for its time, then the guide takes it to the next.
    if (monkey_) {
        monkeyUntil_ = now() + *config_.monkeySeconds;
        guideTookOver_ = false;
        played_.push_back("# scene " + std::to_string(index) + playedWith(index));
    }
    if (config_.shotsDir) shotAt_ = now() + 0.75;  // once its entrance has begun
    if (index == kProductChoice && (lastStation_ == 7 || lastStation_ == 13)) {
        ++deliveries_;
        if (trace_) {
            nlohmann::json f{{"count", deliveries_}};
            if (const long kb = residentKilobytes(); kb > 0) f["memoryKb"] = kb;
            trace_->write("delivery", f.dump());
        }
        if (config_.autoplay && scriptDone_ && config_.loops > 0 && deliveries_ >= config_.loops)
            finish(0, "autoplay: " + std::to_string(deliveries_) + " deliveries done");
        // The next loop: the other product than the one delivered and a recipe by the seed,
        // unless they are fixed.
        if (!config_.product) product_ = MainSelectionManager::selectedProduct == 0 ? 1 : 0;
        if (!config_.recipe) recipe_ = static_cast<int>(random_() % 3);
    }
    if (index != kLoadingScene) lastStation_ = index;
}

void Automation::logLine(int level, const std::string& text) {
    if (trace_)
        trace_->write("log",
                      nlohmann::json{{"level", rt::toString(static_cast<rt::LogLevel>(level))},
                                     {"text", text}}
                          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (static_cast<rt::LogLevel>(level) != rt::LogLevel::Error || finished_) return;
    // An error line is a fault the child did not see (one caught by the engine's barrier, a
    // sound or a scene missing): the run fails, however well it ends. The monkey is there to
    // find those, so it stops at the first, with its replay.
    if (errors_++ == 0) firstError_ = text;
    if (monkey_) finish(1, "monkey: an error: " + text);
}

void Automation::finish(int code, std::string message) {
    if (finished_) return;
    finished_ = true;
    outcome_ = std::move(message);
    if (errors_ > 0 && !monkey_) {
        code = 1;
        outcome_ += "; but the game logged " + std::to_string(errors_) +
                    (errors_ == 1 ? " error line" : " error lines") + ", the first: " + firstError_;
    }
    exitCode_ = code;
    player_.liftFinger();
    writeRecord();
    if (monkey_ && code != 0) {
        std::fprintf(stderr, "monkey: replay with\n  %s\nthe script:\n",
                     config_.replayCommand.c_str());
        for (const std::string& line : played_) std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (trace_)
        trace_->write("end", nlohmann::json{{"status", code}, {"message", outcome_}}.dump());
    std::fprintf(code == 0 ? stdout : stderr, "%s\n", outcome_.c_str());
    std::fflush(code == 0 ? stdout : stderr);
    // The window closes with it; the headless loop reads finished().
    if (auto* device = engine_.findService<rt::Device>()) device->quit();
}

void Automation::advanceAnimation(float) {
    // With drivenFromOutside_ set, the outer loop calls drive() itself; running it here too would
    // advance the steps twice in a frame.
    if (!drivenFromOutside_) drive();
}

void Automation::drive() {
    pollAds();
    if (!finished_ && config_.timeLimit && now() >= *config_.timeLimit) {
        if (config_.script.empty() && !config_.autoplay)
            finish(0, "run: " + seconds(*config_.timeLimit) + " done");
        else
            finish(1, std::string(scriptDone_ ? "autoplay" : "script") +
                          ": not finished within the time limit of " + seconds(*config_.timeLimit));
    }
    if (finished_ || !active()) {
        if (shotAt_ >= 0 && now() >= shotAt_ && config_.screenshot && config_.shotsDir) {
            char name[64];
            std::snprintf(name, sizeof name, "%03d_scene_%d.png", shots_++,
                          engine_.activeSceneIndex());
            config_.screenshot(*config_.shotsDir / name);
            shotAt_ = -1;
        }
        return;
    }
    tick();
}

void Automation::tick() {
    if (shotAt_ >= 0 && now() >= shotAt_ && config_.screenshot && config_.shotsDir) {
        char name[64];
        std::snprintf(name, sizeof name, "%03d_scene_%d.png", shots_++, engine_.activeSceneIndex());
        config_.screenshot(*config_.shotsDir / name);
        shotAt_ = -1;
    }
    while (!finished_) {
        if (!runSteps()) return;  // waiting, or failed
        if (guidingSince_ >= 0) {
            // A script's `guide` line: the guide plays until the next scene has opened.
            if (loads_ == guidingSince_) {
                autoplayStep();
                if (player_.idle()) return;
                continue;
            }
            guidingSince_ = -1;
        }
        if (!scriptDone_) {
            if (nextLine_ >= config_.script.size()) {
                scriptDone_ = true;
                if (!config_.autoplay) {
                    finish(0, "script: " + config_.scriptName + " done");
                    return;
                }
                // The deliveries the script made count (a recorded monkey run that ended
                // with its last delivery, replayed).
                if (config_.loops > 0 && deliveries_ >= config_.loops) {
                    finish(0, "autoplay: " + std::to_string(deliveries_) + " deliveries done");
                    return;
                }
                continue;
            }
            queueLine(config_.script[nextLine_++]);
            continue;
        }
        if (monkeyStep()) continue;
        autoplayStep();
        if (player_.idle()) return;
    }
}

bool Automation::monkeyStep() {
    if (!monkey_) return false;
    if (now() >= monkeyUntil_) {
        // What the guide plays is no move of the monkey's, but a replay must know when the
        // guide took over: until the next scene, as a script's `guide` line plays it.
        if (!guideTookOver_) played_.push_back("guide");
        guideTookOver_ = true;
        return false;
    }
    moveLines_.clear();
    moveLinesDone_ = 0;
    for (std::string& text : monkey_->next(engine_)) {
        std::string error;
        auto lines = parseScript(text, "monkey", error);
        if (!lines || lines->size() != 1) {
            finish(1, "monkey: made a bad line \"" + text + "\": " + error);
            return false;
        }
        queueLine(lines->front());
        // Counts the move's lines as they finish, so a move cut short is recorded as played.
        player_.then([this](std::string&) {
            ++moveLinesDone_;
            return ScriptPlayer::StepResult::Next;
        });
        monkeyMoves_ = true;
        moveLines_.push_back(played_.size());
        played_.push_back(std::move(text));
    }
    return true;
}

void Automation::forgetUnplayedLines() {
    // The line that failed did nothing (a monkey's line can only fail at its press), and the
    // move's later lines never ran: a replay plays what did.
    for (size_t i = moveLines_.size(); i-- > moveLinesDone_;)
        played_.erase(played_.begin() + static_cast<std::ptrdiff_t>(moveLines_[i]));
    moveLines_.clear();
}

void Automation::writeRecord() const {
    if (!config_.record) return;
    std::ofstream out(*config_.record, std::ios::trunc);
    // Written behind a #, so parseScript() passes over it and the record can be given to --script
    // as it is.
    out << "# " << config_.replayCommand << "\n";
    for (const std::string& line : played_) out << line << '\n';
}

// Runs queued steps; true when the queue ran dry this frame and more may be queued.
bool Automation::runSteps() {
    for (;;) {
        std::string error;
        switch (player_.run(error)) {
            case ScriptPlayer::Run::Dry:
                return true;
            case ScriptPlayer::Run::Busy:
                return false;
            case ScriptPlayer::Run::Failed:
                // The monkey's moves are made a few frames before they play out; a thing it
                // aimed at may be gone by then (taken by its target, melted away, slid off the
                // window). A child would just touch where it was: that is no fault of the game.
                if (monkeyMoves_ && (error.rfind("no object at", 0) == 0 ||
                                     error.rfind(ScriptPlayer::kOffTheWindow, 0) == 0)) {
                    player_.liftFinger();
                    forgetUnplayedLines();
                    continue;
                }
                finish(1, scriptDone_ ? "autoplay: " + error
                                      : "script: " + config_.scriptName + ":" +
                                            std::to_string(currentLine_) + ": " + error);
                return false;
        }
    }
}

void Automation::queueLine(const ScriptLine& line) {
    currentLine_ = line.number;
    if (line.op == ScriptLine::Op::Guide) {
        guidingSince_ = loads_;
        return;
    }
    player_.play(line);
}

void Automation::autoplayStep() {
    monkeyMoves_ = false;
    if (now() < settleUntil_) return;
    // The scene is leaving: a press made now would be handled after the next scene has
    // opened, on whatever lies there under the old target (a window's frames can fall so
    // that a loading bubble's tap chose the other product). The guide looks again there.
    if (engine_.hasPendingLoad()) return;
    if (now() - sceneSince_ > kSceneLimitSeconds) {
        finish(1, "autoplay: stuck in scene " + std::to_string(engine_.activeSceneIndex()) +
                      " for " + std::to_string(static_cast<int>(kSceneLimitSeconds)) + " s");
        return;
    }
    const int scene = engine_.activeSceneIndex();
    const std::span<const GuideAction> actions = findActions(engine_, guide_);
    const GuideAction* chosen = nullptr;
    for (const GuideAction& a : actions) {
        // Menus, links and leaving are never played: the autoplay waits instead.
        if (a.priority < GuideAction::kWayOut) break;
        if (chosen && a.priority < chosen->priority) break;
        // The choices: the product in the product choice, the recipe in the recipe choices.
        if (a.handler == "BtnClicked" && a.hasArgument) {
            const int wanted = scene == kProductChoice ? product_ : recipe_;
            if (a.argument != wanted) continue;
        }
        if (!chosen) chosen = &a;
    }
    if (!chosen) return;
    if (trace_) trace_->write("guide", nlohmann::json{{"action", chosen->describe()}}.dump());
    const std::string path = objectPath(*chosen->object);
    if (chosen->kind == GuideAction::Kind::Drag)
        player_.drag(path, objectPath(*chosen->onto), kDefaultDragSeconds);
    else if (chosen->kind == GuideAction::Kind::Rub)
        player_.rub(path, objectPath(*chosen->onto), kGuideRubLimitSeconds, true);
    else
        player_.tap(path);
    // The game answers with an animation: let it start before looking again.
    player_.then([this](std::string&) {
        settleUntil_ = now() + kSettleSeconds;
        return ScriptPlayer::StepResult::Next;
    });
}

}  // namespace game
