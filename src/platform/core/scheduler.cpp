#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace rt {

// Room made up front, so scheduling during play allocates nothing.
Scheduler::Scheduler(Engine& engine) : engine_(engine) {
    calls_.reserve(64);
    routines_.reserve(32);
    started_.reserve(32);
}

void Scheduler::invoke(Component& target, const HandlerInfo& handler, double dueTime) {
    calls_.push_back({Ref<Component>(target), &handler, dueTime});
}

void Scheduler::start(Component& owner, Routine routine, double now) {
    Running running{Ref<Component>(owner), std::move(routine), now};
    // A routine runs to its first wait at once.
    if (!step(running, now)) return;
    (running_ ? started_ : routines_).push_back(std::move(running));
}

void Scheduler::stopRoutines(const Component& owner) {
    auto owned = [&](const Running& r) { return r.owner.get() == &owner; };
    if (running_) {
        // Ended at the next pass; their frames must not be destroyed while one may be running.
        for (auto& r : routines_)
            if (owned(r)) r.owner = nullptr;
        std::erase_if(started_, owned);
        return;
    }
    std::erase_if(routines_, owned);
}

bool Scheduler::step(Running& running, double now) {
    Component* owner = running.owner.get();
    if (!owner || owner->isDestroyed()) return false;
    bool alive = true;
    engine_.guarded(*owner, "routine", [&] {
        const float seconds = running.routine.resume();
        alive = !running.routine.done();
        running.due = now + seconds;
    });
    return alive && !running.routine.done();
}

void Scheduler::runDue(double now) {
    running_ = true;
    // Delayed calls in the order they were made; new ones wait for the next pass.
    const size_t callCount = calls_.size();
    size_t kept = 0;
    for (size_t i = 0; i < callCount; ++i) {
        if (calls_[i].due > now) {
            calls_[kept++] = calls_[i];
            continue;
        }
        const Call call = calls_[i];
        Component* target = call.target.get();
        if (!target || target->isDestroyed()) continue;
        engine_.guarded(*target, call.handler->name.c_str(), [&] {
            if (call.handler->call) call.handler->call(*target);
        });
    }
    // Calls made while running were appended after callCount: keep them.
    for (size_t i = callCount; i < calls_.size(); ++i) calls_[kept++] = calls_[i];
    calls_.resize(kept);

    kept = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        Running& r = routines_[i];
        bool alive = r.owner && !r.owner->isDestroyed();
        if (alive && r.due <= now) alive = step(r, now) && r.owner;
        if (alive) {
            if (kept != i) routines_[kept] = std::move(r);
            ++kept;
        }
    }
    routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(kept), routines_.end());
    running_ = false;
    for (auto& r : started_) routines_.push_back(std::move(r));
    started_.clear();
}

}  // namespace rt
