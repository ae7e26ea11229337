#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

namespace rt {

// Coroutine frames of routines come from pooled blocks, so starting a routine during
// play allocates nothing once a block of its size has been used (a few are made at
// start-up). Frames larger than the biggest block go to the heap.
namespace routine_frames {
void* take(std::size_t size);
void give(void* frame, std::size_t size) noexcept;
}  // namespace routine_frames

// A step-wise routine: a coroutine owned by a component that waits in scaled
// time between its steps.
//   rt::Routine pour() { co_await rt::wait(1.0f); ...; co_await rt::wait(0.5f); ... }
class Routine {
  public:
    struct promise_type {
        float waitSeconds = 0;
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return routine_frames::take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            routine_frames::give(frame, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended until the engine starts it, which runs it to its first wait at once.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs to the next wait; returns its seconds. Rethrows what the routine threw.
    float resume() {
        handle_.promise().waitSeconds = 0;
        handle_.resume();
        if (auto error = std::exchange(handle_.promise().error, nullptr))
            std::rethrow_exception(error);
        return handle_.promise().waitSeconds;
    }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled time; 0 waits for the next frame.
inline WaitSeconds wait(float seconds) {
    return {seconds};
}

}  // namespace rt
