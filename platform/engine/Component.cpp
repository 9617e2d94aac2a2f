/*
 * Passes a component's questions on to its game object, and its timers and routines to the world's
 * scheduler with itself as their owner. The state handled here is the enabled flag: SetEnabled
 * turns its changes into Awake, OnEnable and OnDisable calls, and enabledCalled_ keeps the last
 * two paired.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Guarded.h"
#include "platform/engine/World.h"

namespace lakeside {

World& Component::world() const { return gameObject->world(); }

const std::string& Component::tag() const { return gameObject->tag; }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already stored at this point, so a change made while the object is inactive
    // makes no call now; GameObject::RefreshActive reads it on activation.
    if (!gameObject || !gameObject->activeInHierarchy() || pendingDestroy_) return;
    World& w = gameObject->world();
    if (value && !enabledCalled_) {
        if (!awoken_) {
            awoken_ = true;
            Guarded("Awake", this, [this] { Awake(); });
        }
        enabledCalled_ = true;
        Guarded("OnEnable", this, [this] { OnEnable(); });
        w.QueueStart(this);
    } else if (!value && enabledCalled_) {
        enabledCalled_ = false;
        Guarded("OnDisable", this, [this] { OnDisable(); });
    }
}

uint64_t Component::Invoke(float delay, std::function<void()> fn) {
    return world().scheduler.Invoke(this, delay, std::move(fn));
}
uint64_t Component::InvokeRepeating(float first, float period, std::function<void()> fn) {
    return world().scheduler.InvokeRepeating(this, first, period, std::move(fn));
}
void Component::CancelInvoke() { world().scheduler.CancelInvoke(this); }
bool Component::IsInvoking() const { return world().scheduler.IsInvoking(this); }
uint64_t Component::StartRoutine(Routine routine) { return world().scheduler.StartRoutine(this, std::move(routine)); }
void Component::StopAllRoutines() { world().scheduler.StopRoutines(this); }

}  // namespace lakeside
