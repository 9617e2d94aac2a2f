#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace lakeside {

class Clock;

// Delayed and repeating calls and routines, all owned by an object: when the owner is
// destroyed they are dropped. Due calls run after Update, in the order they fall due.
class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}

    uint64_t Invoke(Object* owner, float delay, std::function<void()> fn);
    uint64_t InvokeRepeating(Object* owner, float first, float period, std::function<void()> fn);
    void CancelInvoke(Object* owner);
    void Cancel(uint64_t id);
    bool IsInvoking(const Object* owner) const;

    // Runs the routine at once up to its first wait.
    uint64_t StartRoutine(Object* owner, Routine routine);
    void StopRoutines(Object* owner);
    void StopRoutine(uint64_t id);
    size_t runningRoutines() const { return routines_.size(); }

    void RunDue();          // timers and frame routines, once per frame
    void RunFixedStep();    // routines waiting for a fixed step

private:
    struct Timer {
        uint64_t id;
        Object* owner;
        std::shared_ptr<bool> alive;
        double due;
        double period;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct Running {
        uint64_t id;
        Object* owner;
        std::shared_ptr<bool> alive;
        Routine routine;
        bool stopped = false;
    };
    bool Resume(Running& r);
    bool Ready(const Routine::promise_type& p) const;
    bool OwnerActive(const Running& r) const;

    const Clock& clock_;
    uint64_t nextId_ = 1;
    std::vector<Timer> timers_;
    std::vector<Running> routines_;
};

}  // namespace lakeside
