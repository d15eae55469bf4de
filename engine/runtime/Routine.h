#pragma once
// Frame routines: C++20 coroutines owned by a component.
//
//     engine::Routine Fade() {
//         while (alpha > 0) { alpha -= engine::Time::UnscaledDeltaTime(); co_await engine::NextFrame{}; }
//         co_await engine::WaitForSeconds{0.5f};
//     }
//     RoutineHandle handle = StartRoutine(Fade());
//
// The first step runs inside StartRoutine, up to the first wait. A routine resumes at the earliest in
// the frame after it waited, in the routine step of the frame loop.

#include <cstdint>
#include <exception>
#include <functional>

#include "engine/core/Component.h"
#include "engine/runtime/CoroutinePort.h"

namespace engine {

class Routine;

// What a suspended routine waits for; the scheduler reads it to decide when to resume.
struct RoutineWait {
    enum class Kind { NextFrame, GameTime, RealTime, Condition, Child };
    RoutineWait(Kind waitKind = Kind::NextFrame) : kind(waitKind) {}
    Kind kind;
    std::int64_t until = 0;           // GameTime / RealTime, in the clock's ticks
    std::function<bool()> condition;  // Condition: resume once it returns true
    RoutineHandle child;              // Child: resume once that routine has ended
    std::int64_t frame = 0;           // the frame the wait began in
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle handle = handle_;
        handle_ = {};
        return handle;
    }

    // Awaiting a routine inside another runs it as a nested routine of the same owner: its first step
    // runs at once, and the outer routine goes on once it has ended.
    bool await_ready();
    void await_suspend(Handle outer);
    void await_resume() {}

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
    RoutineHandle child_;
};

namespace detail {
// Records the wait on the suspending routine's promise.
void Suspend(Routine::Handle handle, RoutineWait wait);
} // namespace detail

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const { detail::Suspend(handle, {RoutineWait::Kind::NextFrame}); }
    void await_resume() const noexcept {}
};

// Resume once `seconds` of scaled game time have passed; stands still at time scale 0.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resume once `seconds` of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resume in the first frame, after this one, in which `condition` returns true.
// The explicit constructors matter: g++ 12 mishandles an aggregate temporary holding a capturing
// lambda inside co_await.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> until) : condition(std::move(until)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const {
        RoutineWait wait{RoutineWait::Kind::Condition};
        wait.condition = condition;
        detail::Suspend(handle, std::move(wait));
    }
    void await_resume() const noexcept {}
};

// Resume in the first frame, after this one, in which `condition` returns false.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> whileTrue) : condition(std::move(whileTrue)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const {
        RoutineWait wait{RoutineWait::Kind::Condition};
        wait.condition = [condition = condition] { return !condition(); };
        detail::Suspend(handle, std::move(wait));
    }
    void await_resume() const noexcept {}
};

} // namespace engine
