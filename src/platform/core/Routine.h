#pragma once
// Routines: step-wise work on C++20 coroutines, resumed by the frame loop.
//
//   Routine fadeOut() { co_await Seconds{0.5}; ... co_await other(); }
//   auto h = component.startRoutine(fadeOut());   // the first step runs here
//
// A routine waits for the next frame, scaled or unscaled seconds, the end of the frame, a
// condition, or a nested routine. Stopping a routine destroys its frame and with it the nested
// routine it waits on. Nothing here allocates after a routine has been created.
//
// A coroutine lambda keeps its captures in the lambda object, not in the routine: start
// routines from member functions or from lambdas that outlive them, never from a temporary.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/portable/Coroutine.h"

namespace sl {

class RoutineScheduler;

enum class RoutineWait : std::uint8_t { none, nextFrame, scaledUntil, realUntil, endOfFrame, until, child };

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept;

        RoutineWait wait = RoutineWait::none;
        double until = 0;                  // time to wait for (scaled or real)
        std::uint64_t since = 0;           // frame (or end-of-frame pass) the wait began in
        const std::function<bool()>* condition = nullptr;
        promise_type* parent = nullptr;    // the routine awaiting this one
        promise_type* root = this;         // the routine the scheduler holds
        promise_type* leaf = this;         // on the root: the innermost routine now waiting
        RoutineScheduler* scheduler = nullptr;
        bool done = false;
    };

    Routine() = default;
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

    // Awaiting a routine runs it as a nested step; the awaiting routine goes on when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
    };
    NestedAwaiter operator co_await() && noexcept { return {std::exchange(handle_, {})}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle release() { return std::exchange(handle_, {}); }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_{};
};

// What a routine can wait for.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Scaled seconds: stretched and paused by the clock's time scale. Always at least one frame.
struct Seconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Unscaled (real) seconds: run on while the game is slowed or paused.
struct RealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// After the frame has been drawn.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Until the condition holds, checked once per frame (not at all when it already holds).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine for stopping; stays safe to use after the routine ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace sl
