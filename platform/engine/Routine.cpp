/*
 * Turns a co_await on one of the wait types into a request recorded in the routine's promise. Each
 * await_transform overload stores the kind of wait and any data it needs, clears armed and returns
 * suspend_always, so the coroutine pauses there even for a wait of zero seconds.
 */
#include "platform/engine/Routine.h"

namespace lakeside {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    kind = WaitKind::Time;
    amount = w.seconds;
    armed = false;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    kind = WaitKind::RealTime;
    amount = w.seconds;
    armed = false;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    kind = WaitKind::Frames;
    armed = false;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
    kind = WaitKind::FixedStep;
    armed = false;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    kind = WaitKind::Until;
    condition = std::move(w.condition);
    armed = false;
    return {};
}

}  // namespace lakeside
