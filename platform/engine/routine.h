#pragma once
// Waiting routines: C++20 coroutines owned by a component and resumed by the engine's frame loop.
//
//   eng::Routine Panel::show_buttons() {
//       co_await eng::wait_seconds(4.0f);   // scaled game time; stands still while the time scale is 0
//       buttons->set_active(true);
//   }
//   ...  start_routine(show_buttons());
//
// A routine does nothing until it is started on a component; it then runs at once up to its first wait.
// It ends when its body returns, when it is stopped, or when its component's object is deactivated or
// destroyed. Routines resume after the frame calls and due delayed calls of a frame, in start order.
#include <functional>
#include <memory>

#include "platform/engine/portable.h"

namespace eng {

class Engine;
class AsyncLoad;
class Component;

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { None, ScaledUntil, RealUntil, NextFrame, Condition, Load, Routine } kind = Kind::None;
    double until = 0;                   // ScaledUntil, RealUntil: clock value to reach
    unsigned long long frame = 0;       // NextFrame: resume in a frame after this one
    std::function<bool()> condition;    // Condition: resume once it returns true
    std::shared_ptr<const AsyncLoad> load;
};

// Shared between the engine's routine table and every handle to it.
struct RoutineStatus {
    bool done = false;
    bool stop_requested = false;
};

class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;
        Component* owner = nullptr;
        RoutineWait wait;
        std::shared_ptr<RoutineStatus> status = std::make_shared<RoutineStatus>();
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Gives up ownership of the coroutine frame (the engine takes it when the routine is started).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine inside another starts it on the same component and waits until it ends.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Routine::Awaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};
inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

// A started routine: lets its starter stop it or ask whether it has ended. Empty handles are inert.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineStatus> s) : status_(std::move(s)) {}
    bool done() const { return !status_ || status_->done; }
    void stop() const {
        if (status_) status_->stop_requested = true;
    }
    bool operator==(const RoutineHandle& o) const { return status_ == o.status_; }
    const std::shared_ptr<RoutineStatus>& status() const { return status_; }

private:
    std::shared_ptr<RoutineStatus> status_;
};

// The things a routine can wait for.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter wait_seconds(float scaled_seconds);        // game clock
WaitAwaiter wait_real_seconds(float real_seconds);     // real-time clock, runs on while paused
WaitAwaiter next_frame();
WaitAwaiter wait_until(std::function<bool()> condition);
WaitAwaiter wait_for(std::shared_ptr<const AsyncLoad> load);  // until a background scene load is done
WaitAwaiter wait_for(RoutineHandle routine);                  // until another routine has ended

}  // namespace eng
