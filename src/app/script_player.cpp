// The script player: a queue of steps; a line is turned into its steps when it is played,
// and run() takes steps off the front until one has to wait for a later frame.
#include "app/script_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "dragdrop/draggable_item.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/touch_point.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/device.h"

namespace game {

namespace {

constexpr float kRubReach = 0.8f;  // world units either side of the object
// Full swings per second: at 60 frames a second one swing takes 30 frames.
constexpr float kRubHertz = 2;

std::string secondsText(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

}  // namespace

// Both references are kept for the player's whole life, so the engine and its input module must
// outlive it.
ScriptPlayer::ScriptPlayer(rt::Engine& engine)
    : engine_(engine), input_(engine.module<rt::Input>()) {}

// Waits and scene timeouts are measured on this clock, whereas drags, rubs and holds count calls
// of their step.
double ScriptPlayer::now() const {
    return engine_.time().unscaledTime;
}

// Pass an empty `error`: the steps take a non-empty string as a failed lookup, so text left over
// from before would fail the next press. A step is popped only after it has returned, because
// popping destroys the function and the state it captured.
ScriptPlayer::Run ScriptPlayer::run(std::string& error) {
    while (!steps_.empty()) {
        switch (steps_.front()(error)) {
            case StepResult::Next:
                steps_.pop_front();
                continue;
            case StepResult::Yield:
                steps_.pop_front();
                return Run::Busy;
            // The step stays at the front with its captured counters, which is how a drag or a
            // wait carries on in the next call.
            case StepResult::Again:
                return Run::Busy;
            case StepResult::Fail:
                // The rest of the line must not run on after a failure. The finger is not lifted
                // here: a rub that fails after its press leaves it down until liftFinger().
                steps_.clear();
                return Run::Failed;
        }
    }
    return Run::Dry;
}

void ScriptPlayer::liftFinger() {
    up();
}

rt::GameObject* ScriptPlayer::find(const std::string& path) const {
    if (rt::Scene* scene = engine_.activeScene())
        if (rt::GameObject* found = scene->findPath(path)) return found;
    return engine_.keptScene().findPath(path);
}

// The empty point returned on failure is also a real pixel (0, 0), so callers must look at `error`
// before using the result.
rt::Vec2 ScriptPlayer::pointOf(const std::string& path, std::string& error) const {
    rt::GameObject* object = find(path);
    if (!object) {
        error =
            "no object at \"" + path + "\" in scene " + std::to_string(engine_.activeSceneIndex());
        return {};
    }
    return touchPoint(engine_, *object);
}

rt::Vec2 ScriptPlayer::worldToScreen(rt::Vec2 world) const {
    const rt::Camera* camera = rt::Camera::main(engine_);
    return camera ? camera->worldToScreen({world.x, world.y, 0}) : rt::Vec2{};
}

bool ScriptPlayer::down(rt::Vec2 pixel, std::string_view what, std::string& error) {
    // A finger cannot press beside the screen: what only such a press would reach is out of
    // the child's reach, and a script that needs one is wrong.
    const rt::Screen& screen = engine_.module<rt::Screen>();
    // Written as a negated "inside" test so that a NaN coordinate, for which each comparison is
    // false, is refused too. In a window 800 wide, 799.5 is inside and 800 is not.
    if (!(pixel.x >= 0 && pixel.y >= 0 && pixel.x < static_cast<float>(screen.width) &&
          pixel.y < static_cast<float>(screen.height))) {
        char where[96];
        std::snprintf(where, sizeof where, " is at pixel %.0f, %.0f of a %d x %d window", pixel.x,
                      pixel.y, screen.width, screen.height);
        error = std::string(kOffTheWindow) + ": " + std::string(what) + where;
        return false;
    }
    // Remembered because the later lift has to report a position and is given none.
    pointer_ = pixel;
    input_.pointerDown(0, pixel);
    return true;
}

void ScriptPlayer::moveTo(rt::Vec2 pixel) {
    // A finger that slides off the screen stops at its edge.
    const rt::Screen& screen = engine_.module<rt::Screen>();
    // The last pixel of an 800 wide window is 799. The inner max keeps the upper bound from
    // falling to -1 for a window of width 0, as std::clamp needs low <= high.
    pixel.x = std::clamp(pixel.x, 0.0f, static_cast<float>(std::max(screen.width - 1, 0)));
    pixel.y = std::clamp(pixel.y, 0.0f, static_cast<float>(std::max(screen.height - 1, 0)));
    pointer_ = pixel;
    input_.pointerMove(0, pixel);
}

void ScriptPlayer::up() {
    // Checked so that it can be called at any time, also when a script has already released the
    // finger.
    if (input_.isPointerDown()) input_.pointerUp(0, pointer_);
}

void ScriptPlayer::tap(const std::string& path) {
    // The path is looked up when the step runs, not when it is queued, so an object that earlier
    // steps bring into being can be tapped. Press and lift are separate steps with a Yield between
    // them, so the finger is down for a frame.
    steps_.push_back([this, path](std::string& error) {
        const rt::Vec2 p = pointOf(path, error);
        if (!error.empty() || !down(p, "\"" + path + "\"", error)) return StepResult::Fail;
        return StepResult::Yield;
    });
    steps_.push_back([this](std::string&) {
        input_.pointerUp(0, pointer_);
        return StepResult::Yield;
    });
}

void ScriptPlayer::drag(const std::string& path, const std::string& onto, double seconds) {
    auto from = std::make_shared<rt::Vec2>();
    auto frame = std::make_shared<int>(0);
    // Half a second gives 30 frames. At least one is needed, since the step below divides by this:
    // a drag of 0 seconds jumps to the target in a single move.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    // Shared pointers, because the steps are separate functions that hand these values on: the
    // press fills in both ends and the move reads them.
    auto to = std::make_shared<std::optional<rt::Vec2>>();
    // Both ends are looked up before the press, so a missing target fails the drag without having
    // touched anything.
    steps_.push_back([this, path, onto, from, to](std::string& error) {
        *from = pointOf(path, error);
        if (error.empty()) *to = pointOf(onto, error);
        if (!error.empty() || !down(*from, "\"" + path + "\"", error)) return StepResult::Fail;
        return StepResult::Yield;
    });
    steps_.push_back([this, onto, from, to, frame, frames](std::string& error) {
        // The target may move meanwhile (a tray sliding in): aim at where it is now. One
        // that goes away on the way (taken, moved elsewhere) keeps the last point it had.
        const rt::Vec2 there = pointOf(onto, error);
        // The press step has already filled `to`, so a lost target falls to the second branch. The
        // error must be cleared there, or the steps that follow would read it as their own
        // failure.
        if (error.empty())
            *to = there;
        else if (*to)
            error.clear();
        else
            return StepResult::Fail;
        const rt::Vec2 aim = **to;
        // The counter is raised first, so with 30 frames f runs from 1/30 to exactly 1 and the
        // last move lands on the aim. The start stays fixed; if the target moves, the remaining
        // way bends towards it.
        const float f = static_cast<float>(++*frame) / static_cast<float>(frames);
        moveTo(*from + (aim - *from) * f);
        return *frame >= frames ? StepResult::Yield : StepResult::Again;
    });
    // A few frames held over the target, so its trigger sees the item before the finger lifts.
    auto hold = std::make_shared<int>(0);
    // Five calls answer Again and the sixth Next, so the lift below runs in that same sixth call.
    steps_.push_back(
        [hold](std::string&) { return ++*hold >= 6 ? StepResult::Next : StepResult::Again; });
    steps_.push_back([this](std::string&) {
        input_.pointerUp(0, pointer_);
        return StepResult::Yield;
    });
}

void ScriptPlayer::rub(const std::string& path, const std::string& onto, double seconds,
                       bool untilTaken) {
    // Where the finger rubs about (the middle of the swing) and how far the held object's
    // pivot is from the finger, so that over ONTO it is the pivot that lands there.
    auto centre = std::make_shared<rt::Vec2>();
    auto grab = std::make_shared<rt::Vec2>();
    auto frame = std::make_shared<int>(0);
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    // The glide to the target takes 18 frames, 0.3 s at 60 frames a second, on top of `seconds`.
    const int glideFrames = onto.empty() ? 0 : 18;
    steps_.push_back([this, path, centre, grab](std::string& error) {
        *centre = pointOf(path, error);
        if (!error.empty()) return StepResult::Fail;
        const rt::Camera* camera = rt::Camera::main(engine_);
        // Measured before the press can move the object. With the finger at x 3 and the pivot at
        // 3.5, grab is 0.5. find() cannot be null here, as pointOf() has just found the same path.
        if (camera)
            *grab = find(path)->transform().position().xy() - camera->screenToWorld(*centre).xy();
        if (!down(*centre, "\"" + path + "\"", error)) return StepResult::Fail;
        return StepResult::Yield;
    });
    if (!onto.empty()) {
        auto from = std::make_shared<rt::Vec2>();
        steps_.push_back([this, onto, centre, grab, from, frame, glideFrames](std::string& error) {
            const rt::Vec2 there = pointOf(onto, error);
            // Unlike a drag, a rub fails if its target goes away during the glide.
            if (!error.empty()) return StepResult::Fail;
            const rt::Camera* camera = rt::Camera::main(engine_);
            if (!camera) return StepResult::Next;
            // Taken on the first call, because centre has no value until the press step has run.
            if (*frame == 0) *from = *centre;
            // The finger goes to the target less the grab: for a target at x 5 and a grab of 0.5
            // it stops at 4.5, which puts the pivot at 5. Worked out anew each frame, so a moving
            // target is followed.
            const rt::Vec2 world = camera->screenToWorld(there).xy() - *grab;
            const rt::Vec2 goal = worldToScreen(world);
            const float f = static_cast<float>(++*frame) / static_cast<float>(glideFrames);
            moveTo(*from + (goal - *from) * f);
            // On the last frame the goal becomes the middle of the swing, and the counter returns
            // to 0 because the rubbing step shares it and would otherwise start at 18.
            if (*frame < glideFrames) return StepResult::Again;
            *centre = goal;
            *frame = 0;
            return StepResult::Yield;
        });
    }
    steps_.push_back([this, path, centre, frame, frames, untilTaken](std::string&) {
        const rt::Camera* camera = rt::Camera::main(engine_);
        // The centre is kept in pixels and turned into world units each frame, so the swing stays
        // at the same place on the screen if the camera moves.
        const rt::Vec2 world = camera ? camera->screenToWorld(*centre).xy() : rt::Vec2{};
        const float t = static_cast<float>(++*frame) / 60.0f;
        // The swing starts from the middle: at frame 15 t is 0.25 and the sine is back at about 0,
        // at frame 30 one swing is complete. The default 2 s is 120 frames, or four swings.
        const float dx = kRubReach * std::sin(t * kRubHertz * 2 * 3.14159265f);
        moveTo(worldToScreen({world.x + dx, world.y}));
        // The guide rubs until a target has taken the item (it no longer answers the finger).
        if (untilTaken) {
            // Looked up again each frame, since the object may be destroyed during the rub and a
            // kept pointer would dangle. `frames` still limits the rub if nothing takes the item.
            const rt::GameObject* item = find(path);
            if (!item || !item->getComponent<DraggableItem>()) return StepResult::Yield;
        }
        return *frame >= frames ? StepResult::Yield : StepResult::Again;
    });
    steps_.push_back([this](std::string&) {
        input_.pointerUp(0, pointer_);
        return StepResult::Yield;
    });
}

// Queues steps behind those already waiting and sends no input itself; that happens in run(). The
// steps copy what they need from `line`, which may be gone by the time they run.
void ScriptPlayer::play(const ScriptLine& line) {
    using Op = ScriptLine::Op;
    switch (line.op) {
        case Op::Tap:
        case Op::Click:
            tap(line.path);
            break;
        case Op::Touch:
            // The world point becomes a pixel when the step runs, so the camera's position at that
            // moment counts.
            steps_.push_back([this, x = line.a, y = line.b](std::string& error) {
                char what[64];
                std::snprintf(what, sizeof what, "the point %g %g", x, y);
                if (!down(worldToScreen({static_cast<float>(x), static_cast<float>(y)}), what,
                          error))
                    return StepResult::Fail;
                return StepResult::Yield;
            });
            steps_.push_back([this](std::string&) {
                input_.pointerUp(0, pointer_);
                return StepResult::Yield;
            });
            break;
        case Op::Press:
            // No lift is queued: the finger stays down for the move and release lines that follow.
            steps_.push_back([this, path = line.path](std::string& error) {
                const rt::Vec2 p = pointOf(path, error);
                if (!error.empty() || !down(p, "\"" + path + "\"", error)) return StepResult::Fail;
                return StepResult::Yield;
            });
            break;
        case Op::Move:
            // A point beside the window is no failure here, unlike for a touch: moveTo() stops it
            // at the edge.
            steps_.push_back([this, x = line.a, y = line.b](std::string&) {
                moveTo(worldToScreen({static_cast<float>(x), static_cast<float>(y)}));
                return StepResult::Yield;
            });
            break;
        case Op::Release:
            steps_.push_back([this](std::string& error) {
                // Stricter than up(), which ignores this case: in a script, a release without a
                // press is a mistake worth reporting.
                if (!input_.isPointerDown()) {
                    error = "release with no finger down";
                    return StepResult::Fail;
                }
                input_.pointerUp(0, pointer_);
                return StepResult::Yield;
            });
            break;
        case Op::Drag:
            drag(line.path, line.onto, line.a);
            break;
        case Op::Rub:
            rub(line.path, line.onto, line.a, false);
            break;
        case Op::KeyBack:
            steps_.push_back([this](std::string&) {
                input_.keyDown(rt::Key::Back);
                return StepResult::Yield;
            });
            steps_.push_back([this](std::string&) {
                input_.keyUp(rt::Key::Back);
                return StepResult::Yield;
            });
            break;
        case Op::Wait: {
            auto until = std::make_shared<double>(-1);
            steps_.push_back([this, until, s = line.a](std::string&) {
                // -1 means not started. The deadline is set on the first call, so time spent in
                // earlier steps does not count. The small allowance keeps rounding in the clock
                // from costing an extra frame when it stands a hair short of the deadline.
                if (*until < 0) *until = now() + s - 1e-6;
                return now() >= *until ? StepResult::Next : StepResult::Again;
            });
            break;
        }
        case Op::UntilScene: {
            auto until = std::make_shared<double>(-1);
            steps_.push_back(
                [this, until, n = static_cast<int>(line.a), timeout = line.b](std::string& error) {
                    if (*until < 0) *until = now() + timeout;
                    // A load still pending means that the scene may be about to be replaced, so
                    // the step waits on. This test comes before the timeout, so a scene that
                    // arrives just at the deadline still counts, and a timeout of 0 gives one try.
                    if (engine_.activeSceneIndex() == n && !engine_.hasPendingLoad())
                        return StepResult::Next;
                    if (now() < *until) return StepResult::Again;
                    error = "scene " + std::to_string(n) + " did not come within " +
                            secondsText(timeout) + " (still in scene " +
                            std::to_string(engine_.activeSceneIndex()) + ")";
                    return StepResult::Fail;
                });
            break;
        }
        case Op::ExpectScene:
            steps_.push_back([this, n = static_cast<int>(line.a)](std::string& error) {
                // Judged at once, without waiting or regard to a pending load; until-scene is the
                // one that waits.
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
        // Nothing is queued, so after this line alone run() returns Dry.
        case Op::Guide:  // the driver's: the guide plays until the next scene
            break;
        case Op::Screenshot:
            steps_.push_back([this, file = line.path](std::string& error) {
                // Tested when the step runs, so setScreenshot() may be called after the line was
                // queued.
                if (!screenshot_) {
                    error = "screenshot needs a window with GL; the headless mode draws nothing";
                    return StepResult::Fail;
                }
                screenshot_(file);
                return StepResult::Yield;
            });
            break;
    }
}

}  // namespace game
