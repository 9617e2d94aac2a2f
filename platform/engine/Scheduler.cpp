/*
 * Keeps two lists, timers and suspended routines, and runs what is due by the clock it was given.
 * RunDue fires the timers first and then resumes routines, while RunFixedStep takes just those
 * waiting for a fixed step. Cancelling and stopping only set a flag, and RunDue erases the flagged
 * entries later, so a callback may cancel entries, its own included, in the middle of a pass.
 * Callbacks may also add entries and move the vectors, so entries are looked up again after a
 * callback or resume returns.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

namespace lakeside {

namespace {
// A null flag counts as dead, so callers test for a null owner first: work without an owner is not
// tied to a lifetime.
bool Alive(const std::shared_ptr<bool>& a) { return a && *a; }
}  // namespace

uint64_t Scheduler::Invoke(Object* owner, float delay, std::function<void()> fn) {
    uint64_t id = nextId_++;
    // The due time is on the scaled clock: at time 10 a delay of 2.5 gives 12.5, and a negative
    // delay gives 10. The period of -1 marks a single call.
    timers_.push_back({id, owner, owner ? owner->AliveFlag() : nullptr, clock_.time + std::max(0.f, delay), -1,
                       std::move(fn)});
    return id;
}

uint64_t Scheduler::InvokeRepeating(Object* owner, float first, float period, std::function<void()> fn) {
    uint64_t id = nextId_++;
    // A non-positive period would spin forever; it behaves as a single call.
    timers_.push_back({id, owner, owner ? owner->AliveFlag() : nullptr, clock_.time + std::max(0.f, first),
                       period > 0 ? period : -1, std::move(fn)});
    return id;
}

void Scheduler::CancelInvoke(Object* owner) {
    for (auto& t : timers_)
        if (t.owner == owner) t.cancelled = true;
}

void Scheduler::Cancel(uint64_t id) {
    for (auto& t : timers_)
        if (t.id == id) t.cancelled = true;
}

bool Scheduler::IsInvoking(const Object* owner) const {
    // A single call is flagged before its callback runs, so it no longer counts from inside that
    // callback.
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.owner == owner && !t.cancelled && Alive(t.alive); });
}

uint64_t Scheduler::StartRoutine(Object* owner, Routine routine) {
    // Ids start at 1, so 0 can stand for nothing started.
    if (!routine.valid()) return 0;
    uint64_t id = nextId_++;
    // The routine joins the list after its first run, and only if it is still waiting by then.
    Running r{id, owner, owner ? owner->AliveFlag() : nullptr, std::move(routine)};
    if (!Resume(r)) return id;  // finished before its first wait
    routines_.push_back(std::move(r));
    return id;
}

void Scheduler::StopRoutines(Object* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) r.stopped = true;
}

void Scheduler::StopRoutine(uint64_t id) {
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
}

bool Scheduler::OwnerActive(const Running& r) const {
    if (!r.owner) return true;
    // Must come before the casts below, which would read a destroyed owner.
    if (!Alive(r.alive)) return false;
    // Routines stop when their object is deactivated, as a running script would.
    if (auto* c = dynamic_cast<Component*>(r.owner)) return c->gameObject && c->gameObject->activeInHierarchy();
    if (auto* g = dynamic_cast<GameObject*>(r.owner)) return g->activeInHierarchy();
    return true;
}

// Returns true while the routine still has work to do.
bool Scheduler::Resume(Running& r) {
    auto h = r.routine.handle();
    h.resume();
    auto& p = h.promise();
    // Checked before done(), because a routine that threw is also at its end and would pass for a
    // normal finish.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Log::Error("routine failed: {}", e.what());
        } catch (...) {
            Log::Error("routine failed");
        }
        return false;
    }
    if (h.done()) return false;
    // Turns the length of the wait into a deadline once per wait: an amount of 2 suspended at time
    // 5 gives until 7.
    if (!p.armed) {
        p.armed = true;
        if (p.kind == Routine::WaitKind::Time) p.until = clock_.time + p.amount;
        if (p.kind == Routine::WaitKind::RealTime) p.until = clock_.unscaledTime + p.amount;
        // Suspended between frames, the very next frame counts as the next one.
        p.frame = clock_.inFrame ? clock_.frameCount + 1 : clock_.frameCount;
    }
    return true;
}

bool Scheduler::Ready(const Routine::promise_type& p) const {
    switch (p.kind) {
        case Routine::WaitKind::None:
        // The frame count rises at the end of World::Step. A routine suspended during frame 7 gets
        // frame 8 and so cannot resume twice in frame 7.
        case Routine::WaitKind::Frames: return clock_.frameCount >= p.frame;
        case Routine::WaitKind::Time: return clock_.time >= p.until;
        case Routine::WaitKind::RealTime: return clock_.unscaledTime >= p.until;
        // RunFixedStep resumes these; RunDue must leave them alone.
        case Routine::WaitKind::FixedStep: return false;
        // An empty condition counts as met. Otherwise it is called once per RunDue until it
        // returns true.
        case Routine::WaitKind::Until: return !p.condition || p.condition();
    }
    return true;
}

void Scheduler::RunDue() {
    // Timers: the ones due now, in the order they fall due.
    std::vector<std::pair<double, uint64_t>> due;
    // Ids are collected instead of pointers, which would dangle once a callback adds a timer. A
    // timer added by a callback is not in this list, so even with delay 0 it waits for the next
    // RunDue.
    for (auto& t : timers_)
        if (!t.cancelled && t.due <= clock_.time) due.push_back({t.due, t.id});
    // Pairs sort by due time and then by id, so timers due at the same moment run in the order
    // they were created.
    std::sort(due.begin(), due.end());
    for (auto& [when, id] : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
        // An earlier callback in this pass may have cancelled it.
        if (it == timers_.end() || it->cancelled) continue;
        if (it->owner && !Alive(it->alive)) {
            it->cancelled = true;
            continue;
        }
        auto fn = it->fn;  // the callback may add timers and move the vector
        int runs = 0;
        bool repeat = it->period > 0;
        // Flagged before the call, so the clean-up below drops it whatever the callback does.
        if (!repeat) it->cancelled = true;
        do {
            fn();
            ++runs;
            // Looked up again, as the callback may have moved the vector or cancelled this timer.
            it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
            if (it == timers_.end() || it->cancelled || !repeat) break;
            if (it->owner && !Alive(it->alive)) {
                it->cancelled = true;
                break;
            }
            // Counts from the old due time, not from now, so a late frame causes no drift. Due at
            // 1.0 with period 0.5 and the clock at 2.1, it runs for 1.0, 1.5 and 2.0 and is next
            // due at 2.5. After 1000 runs the rest is left to the next RunDue.
            it->due += it->period;
        } while (it->due <= clock_.time && runs < 1000);
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const Timer& t) { return t.cancelled || (t.owner && !Alive(t.alive)); }),
                  timers_.end());

    // Routines.
    size_t n = routines_.size();
    // The count is fixed beforehand, so routines started during the pass wait for the next one.
    for (size_t i = 0; i < n; ++i) {
        Running& r = routines_[i];
        if (r.stopped) continue;
        if (!OwnerActive(r)) {
            // Deactivation ends the routine for good; activating the owner again does not continue
            // it.
            r.stopped = true;
            continue;
        }
        auto& p = r.routine.handle().promise();
        if (p.kind == Routine::WaitKind::FixedStep || !Ready(p)) continue;
        Routine moved = std::move(r.routine);  // Resume may start routines and grow the vector
        Running local{r.id, r.owner, r.alive, std::move(moved)};
        bool more = Resume(local);
        // The old reference may dangle after Resume. The index still holds, since entries are
        // erased only after the loop.
        Running& slot = routines_[i];
        slot.routine = std::move(local.routine);
        if (!more) slot.stopped = true;
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Running& r) { return r.stopped; }),
                    routines_.end());
}

// Resumes a waiting routine at most once per call, so one that waits for a fixed step again
// continues in the next step. Entries stopped here stay in the list until RunDue erases them.
void Scheduler::RunFixedStep() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Running& r = routines_[i];
        if (r.stopped || r.routine.handle().promise().kind != Routine::WaitKind::FixedStep) continue;
        if (!OwnerActive(r)) {
            r.stopped = true;
            continue;
        }
        Running local{r.id, r.owner, r.alive, std::move(r.routine)};
        bool more = Resume(local);
        Running& slot = routines_[i];
        slot.routine = std::move(local.routine);
        if (!more) slot.stopped = true;
    }
}

}  // namespace lakeside
