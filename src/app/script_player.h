#pragma once

// Plays script lines (a script's, the monkey's or the guide's) as a child's finger would,
// across frames: each line becomes steps that press, move and lift the pointer of rt::Input
// or wait, and each step runs when the previous one has finished. What a step sends goes
// into the input queue and is routed in the next frame, as a real touch.

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/script.h"
#include "platform/core/math.h"

namespace rt {
class Engine;
class GameObject;
class Input;
}  // namespace rt

namespace game {

class ScriptPlayer {
  public:
    // How a press beside the screen's edge fails ("off the window: ...").
    static constexpr std::string_view kOffTheWindow = "off the window";

    // Next: done, run the next step now; Yield: done, the next step waits for the next
    // frame; Again: not done, call again next frame; Fail: `error` says why.
    enum class StepResult { Next, Yield, Again, Fail };
    using Step = std::function<StepResult(std::string& error)>;
    using Screenshot = std::function<void(const std::filesystem::path&)>;

    explicit ScriptPlayer(rt::Engine& engine);

    // Takes a picture of the next drawn frame; unset where nothing is drawn.
    void setScreenshot(Screenshot shot) { screenshot_ = std::move(shot); }

    void play(const ScriptLine& line);
    void tap(const std::string& path);
    void drag(const std::string& path, const std::string& onto, double seconds);
    // Presses on PATH, takes the held object's pivot over ONTO (if given) and rubs back and
    // forth for `seconds`, or until the object no longer answers the finger.
    void rub(const std::string& path, const std::string& onto, double seconds, bool untilTaken);
    void then(Step step) { steps_.push_back(std::move(step)); }

    enum class Run {
        Dry,     // nothing queued is left: more may be queued this frame
        Busy,    // a step waits for a later frame
        Failed,  // a step failed (`error` says why) and the queue is emptied
    };
    Run run(std::string& error);
    bool idle() const { return steps_.empty(); }
    // Lifts the finger if it is down.
    void liftFinger();

    // The object at a path of the active scene, else of the kept objects.
    rt::GameObject* find(const std::string& path) const;

  private:
    rt::Vec2 pointOf(const std::string& path, std::string& error) const;
    rt::Vec2 worldToScreen(rt::Vec2 world) const;
    double now() const;
    // Presses at a window pixel; false, with why in `error`, when it is off the window.
    bool down(rt::Vec2 pixel, std::string_view what, std::string& error);
    void moveTo(rt::Vec2 pixel);
    void up();

    rt::Engine& engine_;
    rt::Input& input_;
    Screenshot screenshot_;
    std::deque<Step> steps_;
    rt::Vec2 pointer_{};
};

}  // namespace game
