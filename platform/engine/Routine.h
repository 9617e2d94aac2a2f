/*
 * Wraps a C++20 coroutine in a move-only owner, so a single Routine is responsible for destroying
 * the frame. The promise carries the current wait from the coroutine to the scheduler, which reads
 * it through handle() and decides when to resume. Destroying a Routine that is still waiting ends
 * it without running the rest of its body.
 */
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace lakeside {

// Waits a routine can co_await. Scaled time unless stated.
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct NextFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil { std::function<bool()> condition; };

// A routine that runs across frames: a C++20 coroutine started with StartRoutine.
class Routine {
public:
    enum class WaitKind { None, Time, RealTime, Frames, FixedStep, Until };
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double amount = 0;   // seconds of the wait as asked
        bool armed = false;  // the scheduler turned amount into a deadline
        double until = 0;
        long frame = 0;
        std::function<bool()> condition;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // The body does not start on creation; the first resume, made by StartRoutine, runs it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the promise readable, so done() and error still work
        // after the last resume.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Kept here rather than thrown out of resume(); Scheduler::Resume logs it and ends the
        // routine.
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForFixedUpdate);
        std::suspend_always await_transform(WaitUntil w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            // Frees the frame held so far, which would otherwise leak.
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    // An empty routine counts as done.
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

}  // namespace lakeside
