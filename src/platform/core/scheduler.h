#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace rt {

class Component;
class Engine;
struct HandlerInfo;

// Delayed calls by handler name and routines, both due in scaled time.
class Scheduler {
  public:
    explicit Scheduler(Engine& engine);

    void invoke(Component& target, const HandlerInfo& handler, double dueTime);
    void start(Component& owner, Routine routine, double now);
    void stopRoutines(const Component& owner);
    // Runs what has come due by `now`. Calls and routines scheduled while this
    // runs wait at least until the next frame.
    void runDue(double now);
    size_t pendingCalls() const { return calls_.size(); }
    size_t runningRoutines() const { return routines_.size(); }

  private:
    struct Call {
        Ref<Component> target;
        const HandlerInfo* handler;
        double due;
    };
    struct Running {
        Ref<Component> owner;
        Routine routine;
        double due;
    };
    // Runs one step; false when the routine has ended.
    bool step(Running& running, double now);

    Engine& engine_;
    std::vector<Call> calls_;
    std::vector<Running> routines_;
    std::vector<Running> started_;  // started during runDue, merged after it
    bool running_ = false;
};

}  // namespace rt
