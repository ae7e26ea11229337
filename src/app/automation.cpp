#include "app/automation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/monkey.h"
#include "app/options.h"
#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "dragdrop/draggable_item.h"
#include "guide/guide.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/settings.h"
#include "shell/loading_scene.h"

namespace game {

namespace {

constexpr int kLoadingScene = 1;
constexpr int kProductChoice = 8;
constexpr double kSettleSeconds = 0.4;      // after an autoplay action, before the next
constexpr double kSceneLimitSeconds = 300;  // the autoplay gives up on a scene after this
constexpr double kDefaultUntilTimeout = 60;
constexpr double kDefaultDragSeconds = 0.5;
constexpr double kDefaultRubSeconds = 2;
constexpr float kRubReach = 0.8f;  // world units either side of the object
constexpr float kRubHertz = 2;
constexpr double kGuideRubLimitSeconds = 30;  // the guide's rub ends sooner, once the item is taken

std::string jsonString(std::string_view s) {
    return nlohmann::json(std::string(s))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

// The program's resident memory, from the system; 0 where it does not say.
long residentKilobytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

bool number(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

// ---------------------------------------------------------------------------
// Trace

Trace::Trace(rt::Engine& engine, const std::filesystem::path& file, Clock clock)
    : engine_(engine), out_(file, std::ios::trunc), clock_(std::move(clock)) {}

void Trace::write(std::string_view type, const std::string& fieldsJson) {
    char head[96];
    std::snprintf(head, sizeof head, "{\"t\":%.4f,\"frame\":%llu,\"type\":", clock_(),
                  static_cast<unsigned long long>(engine_.time().frameCount));
    out_ << head << jsonString(type);
    // fieldsJson is "{...}": splice its members after ours.
    if (fieldsJson.size() > 2)
        out_ << ',' << std::string_view(fieldsJson).substr(1);
    else
        out_ << '}';
    out_ << '\n';
    out_.flush();
}

// ---------------------------------------------------------------------------
// Mixer and ads

rt::VoiceId TracingMixer::start(std::string_view clip, float gain, bool loop) {
    const rt::VoiceId id = inner_->start(clip, gain, loop);
    voices_.emplace_back(id, std::string(clip));
    if (voices_.size() > 256) voices_.erase(voices_.begin());
    if (listener_) listener_(true, clip, loop);
    return id;
}

void TracingMixer::forget(rt::VoiceId voice) {
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (it->first == voice) {
            // Only a voice still sounding is a stop worth telling.
            if (inner_->isPlaying(voice) && listener_) listener_(false, it->second, false);
            voices_.erase(it);
            break;
        }
}

void TracingMixer::stop(rt::VoiceId voice) {
    forget(voice);
    inner_->stop(voice);
}

void TracingMixer::fade(rt::VoiceId voice, float gain, float seconds, bool thenStop) {
    if (thenStop) forget(voice);
    inner_->fade(voice, gain, seconds, thenStop);
}

void HeadlessAds::advance(double seconds) {
    if (covering_ > 0) {
        covering_ -= seconds;
        if (covering_ <= 0) {
            covering_ = 0;
            reload_ = kReloadSeconds;
        }
    } else if (reload_ > 0) {
        reload_ = std::max(0.0, reload_ - seconds);
    }
}

void HeadlessAds::onShowInterstitial(const Request&) {
    if (!initialised_ || covering_ > 0 || reload_ > 0) return;
    covering_ = kCoverSeconds;
}

// ---------------------------------------------------------------------------
// Script

std::optional<std::vector<ScriptLine>> parseScript(std::string_view text, std::string_view name,
                                                   std::string& error) {
    std::vector<ScriptLine> lines;
    std::istringstream in{std::string(text)};
    std::string raw;
    int n = 0;
    auto bad = [&](const std::string& why) {
        error = std::string(name) + ":" + std::to_string(n) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++n;
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        ScriptLine line;
        line.number = n;
        const std::string& op = w[0];
        const size_t args = w.size() - 1;
        auto optionalSeconds = [&](size_t at, double fallback, double& out) {
            if (args < at) {
                out = fallback;
                return true;
            }
            return number(w[at], out) && out >= 0;
        };
        if (op == "tap" || op == "press" || op == "click") {
            if (args != 1) return bad(op + " needs one PATH");
            line.op = op == "tap"     ? ScriptLine::Op::Tap
                      : op == "press" ? ScriptLine::Op::Press
                                      : ScriptLine::Op::Click;
            line.path = w[1];
        } else if (op == "move" || op == "touch") {
            if (args != 2 || !number(w[1], line.a) || !number(w[2], line.b))
                return bad(op + " needs X Y (world units)");
            line.op = op == "move" ? ScriptLine::Op::Move : ScriptLine::Op::Touch;
        } else if (op == "release") {
            if (args != 0) return bad("release takes nothing");
            line.op = ScriptLine::Op::Release;
        } else if (op == "drag") {
            if (args < 2 || args > 3 || !optionalSeconds(3, kDefaultDragSeconds, line.a))
                return bad("drag needs PATH ONTO_PATH [SECONDS]");
            line.op = ScriptLine::Op::Drag;
            line.path = w[1];
            line.onto = w[2];
        } else if (op == "rub") {
            // An ONTO_PATH is a word that is not a number: the item is first taken there.
            double ignored = 0;
            const bool onto = args >= 2 && !number(w[2], ignored);
            const size_t secondsAt = onto ? 3 : 2;
            if (args < 1 || args > secondsAt ||
                !optionalSeconds(secondsAt, kDefaultRubSeconds, line.a))
                return bad("rub needs PATH [ONTO_PATH] [SECONDS]");
            line.op = ScriptLine::Op::Rub;
            line.path = w[1];
            if (onto) line.onto = w[2];
        } else if (op == "key") {
            if (args != 1 || w[1] != "back") return bad("key knows only: key back");
            line.op = ScriptLine::Op::KeyBack;
        } else if (op == "wait") {
            if (args != 1 || !number(w[1], line.a) || line.a < 0) return bad("wait needs SECONDS");
            line.op = ScriptLine::Op::Wait;
        } else if (op == "until-scene" || op == "expect-scene") {
            const bool until = op == "until-scene";
            if (args < 1 || args > (until ? 2u : 1u) || !number(w[1], line.a) || line.a < 0 ||
                line.a != std::floor(line.a) ||
                (until && !optionalSeconds(2, kDefaultUntilTimeout, line.b)))
                return bad(until ? "until-scene needs N [TIMEOUT]" : "expect-scene needs N");
            line.op = until ? ScriptLine::Op::UntilScene : ScriptLine::Op::ExpectScene;
        } else if (op == "online" || op == "offline") {
            if (args != 0) return bad(op + " takes nothing");
            line.op = op == "online" ? ScriptLine::Op::Online : ScriptLine::Op::Offline;
        } else if (op == "screenshot") {
            if (args != 1) return bad("screenshot needs FILE");
            line.op = ScriptLine::Op::Screenshot;
            line.path = w[1];
        } else {
            return bad("unknown command \"" + op + "\"");
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Automation

Automation::Automation(rt::Engine& engine) : engine_(engine) {
    input_ = &engine_.module<rt::Input>();
}

Automation::~Automation() = default;

void Automation::configure(AutomationConfig config) {
    config_ = std::move(config);
    random_.seed(config_.seed);
    product_ = config_.product ? *config_.product : static_cast<int>(random_() % 2);
    recipe_ = config_.recipe ? *config_.recipe : static_cast<int>(random_() % 3);
    scriptDone_ = config_.script.empty();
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

double Automation::now() const {
    return engine_.time().unscaledTime;
}

void Automation::observe() {
    engine_.setSceneLoadListener([this](int index) { onSceneLoaded(index); });
    engine_.log().setListener(
        [this](const rt::LogLine& line) { logLine(static_cast<int>(line.level), line.text); });
    if (!trace_) return;
    if (auto* analytics = engine_.findService<rt::Analytics>())
        analytics->setEventObserver([this](const rt::AnalyticsEvent& e) {
            nlohmann::json f{{"category", e.category}, {"event", e.event}};
            if (e.kind == rt::AnalyticsEvent::Kind::Report) f["label"] = e.label;
            trace_->write(e.kind == rt::AnalyticsEvent::Kind::Report ? "report" : "report-ad",
                          f.dump());
        });
    if (auto* ads = engine_.findService<rt::Ads>())
        ads->setCallObserver([this](const rt::Ads::Request& r) {
            trace_->write("ad", nlohmann::json{{"call", rt::toString(r.call)},
                                               {"nonPersonalised", r.nonPersonalised}}
                                    .dump());
        });
    if (auto* settings = engine_.findService<rt::Settings>())
        settings->setWriteObserver([this](std::string_view key, int value) {
            trace_->write("setting", nlohmann::json{{"key", key}, {"value", value}}.dump());
        });
    if (auto* device = engine_.findService<rt::Device>())
        device->setUrlObserver([this](std::string_view url) {
            trace_->write("url", nlohmann::json{{"url", url}}.dump());
        });
}

std::unique_ptr<rt::Mixer> Automation::wrapMixer(std::unique_ptr<rt::Mixer> mixer) {
    if (!trace_) return mixer;
    return std::make_unique<TracingMixer>(
        std::move(mixer), [this](bool started, std::string_view clip, bool loop) {
            nlohmann::json f{{"clip", clip}};
            if (started) f["loop"] = loop;
            trace_->write(started ? "sound-play" : "sound-stop", f.dump());
        });
}

void Automation::pollAds() {
    const auto* ads = engine_.findService<rt::Ads>();
    const bool covering = ads && ads->interstitialCovering();
    if (covering != covering_ && trace_)
        trace_->write(covering ? "interstitial-shown" : "interstitial-closed", "{}");
    covering_ = covering;
}

void Automation::onSceneLoaded(int index) {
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
    if (firstScene_ < 0) firstScene_ = index;
    if (config_.oneScene && index == kLoadingScene && firstScene_ != kLoadingScene)
        finish(0, "run: scene " + std::to_string(firstScene_) + " left for scene " +
                      std::to_string(LoadingScene::sceneInd));
    sceneSince_ = now();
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
    // A fault caught by the engine's barrier is a crash the child did not see: the monkey
    // is there to find those.
    if (monkey_ && static_cast<rt::LogLevel>(level) == rt::LogLevel::Error)
        finish(1, "monkey: an error: " + text);
    // The loading scene asked for a station that is not built yet: as far as the game goes.
    // The run ends at the driver's next step, so the game's frame stays the game's own.
    if (config_.autoplay && scriptDone_ && !finished_ &&
        text.find("has no scene yet") != std::string::npos && unbuiltScene_ < 0)
        unbuiltScene_ = LoadingScene::sceneInd;
}

void Automation::finish(int code, std::string message) {
    if (finished_) return;
    finished_ = true;
    exitCode_ = code;
    outcome_ = std::move(message);
    up();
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
    if (!drivenFromOutside_) drive();
}

void Automation::drive() {
    if (unbuiltScene_ >= 0 && !finished_)
        finish(0, "autoplay: reached the last built station; scene " +
                      std::to_string(unbuiltScene_) + " is not built yet (" +
                      std::to_string(deliveries_) + " deliveries)");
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
        if (!scriptDone_) {
            if (nextLine_ >= config_.script.size()) {
                scriptDone_ = true;
                if (!config_.autoplay) {
                    finish(0, "script: " + config_.scriptName + " done");
                    return;
                }
                continue;
            }
            queueLine(config_.script[nextLine_++]);
            continue;
        }
        if (monkeyStep()) continue;
        autoplayStep();
        if (steps_.empty()) return;
    }
}

bool Automation::monkeyStep() {
    if (!monkey_) return false;
    if (monkeyUntil_ <= 0) monkeyUntil_ = now() + *config_.monkeySeconds;
    if (now() >= monkeyUntil_) return false;
    for (std::string& text : monkey_->next(engine_)) {
        std::string error;
        auto lines = parseScript(text, "monkey", error);
        if (!lines || lines->size() != 1) {
            finish(1, "monkey: made a bad line \"" + text + "\": " + error);
            return false;
        }
        queueLine(lines->front());
        monkeyMoves_ = true;
        played_.push_back(std::move(text));
    }
    return true;
}

void Automation::writeRecord() const {
    if (!config_.record) return;
    std::ofstream out(*config_.record, std::ios::trunc);
    out << "# " << config_.replayCommand << "\n";
    for (const std::string& line : played_) out << line << '\n';
}

// Runs queued steps; true when the queue ran dry this frame and more may be queued.
bool Automation::runSteps() {
    while (!steps_.empty()) {
        std::string error;
        const StepResult r = steps_.front()(error);
        switch (r) {
            case StepResult::Next:
                steps_.pop_front();
                continue;
            case StepResult::Yield:
                steps_.pop_front();
                return false;
            case StepResult::Again:
                return false;
            case StepResult::Fail:
                steps_.clear();
                // The monkey's moves are made a few frames before they play out; a thing it
                // aimed at may be gone by then (taken by its target, melted away). A child
                // would just touch where it was: that is no fault of the game.
                if (monkeyMoves_ && error.rfind("no object at", 0) == 0) {
                    up();
                    continue;
                }
                finish(1, scriptDone_ ? "autoplay: " + error
                                      : "script: " + config_.scriptName + ":" +
                                            std::to_string(currentLine_) + ": " + error);
                return false;
        }
    }
    return true;
}

rt::GameObject* Automation::find(const std::string& path) const {
    if (rt::Scene* scene = engine_.activeScene())
        if (rt::GameObject* found = scene->findPath(path)) return found;
    return engine_.keptScene().findPath(path);
}

rt::Vec2 Automation::pointOf(const std::string& path, std::string& error) const {
    rt::GameObject* object = find(path);
    if (!object) {
        error =
            "no object at \"" + path + "\" in scene " + std::to_string(engine_.activeSceneIndex());
        return {};
    }
    return touchPoint(engine_, *object);
}

rt::Vec2 Automation::worldToScreen(rt::Vec2 world) const {
    const rt::Camera* camera = rt::Camera::main(engine_);
    return camera ? camera->worldToScreen({world.x, world.y, 0}) : rt::Vec2{};
}

void Automation::down(rt::Vec2 pixel) {
    pointer_ = pixel;
    input_->pointerDown(0, pixel);
}

void Automation::moveTo(rt::Vec2 pixel) {
    pointer_ = pixel;
    input_->pointerMove(0, pixel);
}

void Automation::up() {
    if (input_->isPointerDown()) input_->pointerUp(0, pointer_);
}

void Automation::queueTap(const std::string& path) {
    steps_.push_back([this, path](std::string& error) {
        const rt::Vec2 p = pointOf(path, error);
        if (!error.empty()) return StepResult::Fail;
        down(p);
        return StepResult::Yield;
    });
    steps_.push_back([this](std::string&) {
        input_->pointerUp(0, pointer_);
        return StepResult::Yield;
    });
}

void Automation::queueDrag(const std::string& path, const std::string& onto, double seconds) {
    auto from = std::make_shared<rt::Vec2>();
    auto frame = std::make_shared<int>(0);
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    auto to = std::make_shared<std::optional<rt::Vec2>>();
    steps_.push_back([this, path, onto, from, to](std::string& error) {
        *from = pointOf(path, error);
        if (error.empty()) *to = pointOf(onto, error);
        if (!error.empty()) return StepResult::Fail;
        down(*from);
        return StepResult::Yield;
    });
    steps_.push_back([this, onto, from, to, frame, frames](std::string& error) {
        // The target may move meanwhile (a tray sliding in): aim at where it is now. One
        // that goes away on the way (taken, moved elsewhere) keeps the last point it had.
        const rt::Vec2 there = pointOf(onto, error);
        if (error.empty())
            *to = there;
        else if (*to)
            error.clear();
        else
            return StepResult::Fail;
        const rt::Vec2 aim = **to;
        const float f = static_cast<float>(++*frame) / static_cast<float>(frames);
        moveTo(*from + (aim - *from) * f);
        return *frame >= frames ? StepResult::Yield : StepResult::Again;
    });
    // A few frames held over the target, so its trigger sees the item before the finger lifts.
    auto hold = std::make_shared<int>(0);
    steps_.push_back(
        [hold](std::string&) { return ++*hold >= 6 ? StepResult::Next : StepResult::Again; });
    steps_.push_back([this](std::string&) {
        input_->pointerUp(0, pointer_);
        return StepResult::Yield;
    });
}

void Automation::queueRub(const std::string& path, const std::string& onto, double seconds,
                          bool untilTaken) {
    // Where the finger rubs about (the middle of the swing) and how far the held object's
    // pivot is from the finger, so that over ONTO it is the pivot that lands there.
    auto centre = std::make_shared<rt::Vec2>();
    auto grab = std::make_shared<rt::Vec2>();
    auto frame = std::make_shared<int>(0);
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    const int glideFrames = onto.empty() ? 0 : 18;
    steps_.push_back([this, path, centre, grab](std::string& error) {
        *centre = pointOf(path, error);
        if (!error.empty()) return StepResult::Fail;
        const rt::Camera* camera = rt::Camera::main(engine_);
        if (camera)
            *grab = find(path)->transform().position().xy() - camera->screenToWorld(*centre).xy();
        down(*centre);
        return StepResult::Yield;
    });
    if (!onto.empty()) {
        auto from = std::make_shared<rt::Vec2>();
        steps_.push_back([this, onto, centre, grab, from, frame, glideFrames](std::string& error) {
            const rt::Vec2 there = pointOf(onto, error);
            if (!error.empty()) return StepResult::Fail;
            const rt::Camera* camera = rt::Camera::main(engine_);
            if (!camera) return StepResult::Next;
            if (*frame == 0) *from = *centre;
            const rt::Vec2 world = camera->screenToWorld(there).xy() - *grab;
            const rt::Vec2 goal = worldToScreen(world);
            const float f = static_cast<float>(++*frame) / static_cast<float>(glideFrames);
            moveTo(*from + (goal - *from) * f);
            if (*frame < glideFrames) return StepResult::Again;
            *centre = goal;
            *frame = 0;
            return StepResult::Yield;
        });
    }
    steps_.push_back([this, path, centre, frame, frames, untilTaken](std::string&) {
        const rt::Camera* camera = rt::Camera::main(engine_);
        const rt::Vec2 world = camera ? camera->screenToWorld(*centre).xy() : rt::Vec2{};
        const float t = static_cast<float>(++*frame) / 60.0f;
        const float dx = kRubReach * std::sin(t * kRubHertz * 2 * 3.14159265f);
        moveTo(worldToScreen({world.x + dx, world.y}));
        // The guide rubs until a target has taken the item (it no longer answers the finger).
        if (untilTaken) {
            const rt::GameObject* item = find(path);
            if (!item || !item->getComponent<DraggableItem>()) return StepResult::Yield;
        }
        return *frame >= frames ? StepResult::Yield : StepResult::Again;
    });
    steps_.push_back([this](std::string&) {
        input_->pointerUp(0, pointer_);
        return StepResult::Yield;
    });
}

void Automation::queueLine(const ScriptLine& line) {
    currentLine_ = line.number;
    using Op = ScriptLine::Op;
    switch (line.op) {
        case Op::Tap:
        case Op::Click:
            queueTap(line.path);
            break;
        case Op::Touch:
            steps_.push_back([this, x = line.a, y = line.b](std::string&) {
                down(worldToScreen({static_cast<float>(x), static_cast<float>(y)}));
                return StepResult::Yield;
            });
            steps_.push_back([this](std::string&) {
                input_->pointerUp(0, pointer_);
                return StepResult::Yield;
            });
            break;
        case Op::Press:
            steps_.push_back([this, path = line.path](std::string& error) {
                const rt::Vec2 p = pointOf(path, error);
                if (!error.empty()) return StepResult::Fail;
                down(p);
                return StepResult::Yield;
            });
            break;
        case Op::Move:
            steps_.push_back([this, x = line.a, y = line.b](std::string&) {
                moveTo(worldToScreen({static_cast<float>(x), static_cast<float>(y)}));
                return StepResult::Yield;
            });
            break;
        case Op::Release:
            steps_.push_back([this](std::string& error) {
                if (!input_->isPointerDown()) {
                    error = "release with no finger down";
                    return StepResult::Fail;
                }
                input_->pointerUp(0, pointer_);
                return StepResult::Yield;
            });
            break;
        case Op::Drag:
            queueDrag(line.path, line.onto, line.a);
            break;
        case Op::Rub:
            queueRub(line.path, line.onto, line.a, false);
            break;
        case Op::KeyBack:
            steps_.push_back([this](std::string&) {
                input_->keyDown(rt::Key::Back);
                return StepResult::Yield;
            });
            steps_.push_back([this](std::string&) {
                input_->keyUp(rt::Key::Back);
                return StepResult::Yield;
            });
            break;
        case Op::Wait: {
            auto until = std::make_shared<double>(-1);
            steps_.push_back([this, until, s = line.a](std::string&) {
                if (*until < 0) *until = now() + s - 1e-6;
                return now() >= *until ? StepResult::Next : StepResult::Again;
            });
            break;
        }
        case Op::UntilScene: {
            auto until = std::make_shared<double>(-1);
            steps_.push_back([this, until, n = static_cast<int>(line.a),
                              timeout = line.b](std::string& error) {
                if (*until < 0) *until = now() + timeout;
                if (engine_.activeSceneIndex() == n && !engine_.hasPendingLoad())
                    return StepResult::Next;
                if (now() < *until) return StepResult::Again;
                error = "scene " + std::to_string(n) + " did not come within " + seconds(timeout) +
                        " (still in scene " + std::to_string(engine_.activeSceneIndex()) + ")";
                return StepResult::Fail;
            });
            break;
        }
        case Op::ExpectScene:
            steps_.push_back([this, n = static_cast<int>(line.a)](std::string& error) {
                if (engine_.activeSceneIndex() == n) return StepResult::Next;
                error = "expected scene " + std::to_string(n) + ", in scene " +
                        std::to_string(engine_.activeSceneIndex());
                return StepResult::Fail;
            });
            break;
        case Op::Online:
        case Op::Offline:
            steps_.push_back([this, on = line.op == Op::Online](std::string&) {
                if (auto* device = engine_.findService<rt::Device>())
                    device->overrideReachability(on);
                return StepResult::Next;
            });
            break;
        case Op::Screenshot:
            steps_.push_back([this, file = line.path](std::string& error) {
                if (!config_.screenshot) {
                    error = "screenshot needs a window with GL; the headless mode draws nothing";
                    return StepResult::Fail;
                }
                config_.screenshot(file);
                return StepResult::Yield;
            });
            break;
    }
}

void Automation::autoplayStep() {
    monkeyMoves_ = false;
    if (now() < settleUntil_) return;
    if (now() - sceneSince_ > kSceneLimitSeconds) {
        finish(1, "autoplay: stuck in scene " + std::to_string(engine_.activeSceneIndex()) +
                      " for " + std::to_string(static_cast<int>(kSceneLimitSeconds)) + " s");
        return;
    }
    const int scene = engine_.activeSceneIndex();
    std::vector<GuideAction> actions = findActions(engine_);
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
        queueDrag(path, objectPath(*chosen->onto), kDefaultDragSeconds);
    else if (chosen->kind == GuideAction::Kind::Rub)
        queueRub(path, objectPath(*chosen->onto), kGuideRubLimitSeconds, true);
    else
        queueTap(path);
    // The game answers with an animation: let it start before looking again.
    steps_.push_back([this](std::string&) {
        settleUntil_ = now() + kSettleSeconds;
        return StepResult::Next;
    });
}

}  // namespace game

namespace game {

std::optional<std::string> setUpAutomation(rt::Engine& engine, const AppOptions& options,
                                           Trace::Clock clock,
                                           std::function<void(const std::filesystem::path&)> shot) {
    Automation& automation = engine.module<Automation>();
    AutomationConfig config;
    if (options.script) {
        std::ifstream in(*options.script);
        if (!in) return "cannot read the script " + options.script->string();
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        config.scriptName = options.script->filename().string();
        auto lines = parseScript(text.str(), config.scriptName, error);
        if (!lines) return error;
        if (lines->empty()) return "the script " + options.script->string() + " has no commands";
        config.script = std::move(*lines);
    }
    config.autoplay = options.autoplay;
    config.seed = options.seed;
    config.product = options.product;
    config.recipe = options.recipe;
    config.loops = options.loops;
    config.timeLimit = options.seconds;
    config.monkeySeconds = options.monkey;
    config.record = options.record;
    config.oneScene = options.oneScene;
    if (options.monkey) {
        std::string replay = "tinybakery --headless --scene " + std::to_string(options.scene);
        if (options.product)
            replay += *options.product == 0 ? " --product cake" : " --product donut";
        if (options.recipe) replay += " --recipe " + std::to_string(*options.recipe);
        replay += " --script " + (options.record ? options.record->string() : std::string("FILE"));
        replay += " --autoplay";
        if (options.oneScene) replay += " --one-scene";
        config.replayCommand = replay;
    }
    config.screenshot = std::move(shot);
    if (options.shots) {
        std::error_code ec;
        std::filesystem::create_directories(*options.shots, ec);
        if (ec) return "cannot make " + options.shots->string() + ": " + ec.message();
        config.shotsDir = options.shots;
    }
    automation.configure(std::move(config));
    if (options.trace && !automation.openTrace(*options.trace, std::move(clock)))
        return "cannot write the trace " + options.trace->string();
    automation.observe();
    return std::nullopt;
}

}  // namespace game
