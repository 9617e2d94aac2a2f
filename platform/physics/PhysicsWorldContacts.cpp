/*
 * Decides which bodies may touch and turns Bullet's contact manifolds into enter, stay and exit
 * callbacks. NearCallback filters pairs during the step; afterwards Contacts reduces the manifolds
 * to one record per pair of bodies and compares them with the previous step's pairs to choose the
 * event type. Deliver and Send then pass the events to the components, checking again that objects
 * are still there, because an earlier callback may have destroyed or disabled them.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/engine/Guarded.h"

namespace lakeside {

using namespace physics_detail;

namespace {
constexpr float kTouchDistance = 0.01f;  // a collision counts while surfaces are this close
}  // namespace

// Pairs the rules say never meet drop their contact cache at once, so nothing stale is
// solved or reported.
void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto& disp = static_cast<Dispatcher&>(d);
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!disp.impl->ShouldCollide(BodyRec(a), BodyRec(b))) {
        if (pair.m_algorithm) {
            // The algorithm lives in the dispatcher's own storage, so it is destroyed by hand and
            // then given back. The null lets Bullet create a fresh one if the pair is allowed
            // later.
            pair.m_algorithm->~btCollisionAlgorithm();
            d.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

void PhysicsWorld::Impl::Contacts() {
    std::map<std::pair<uint64_t, uint64_t>, PairRec> now;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        Body* A = BodyRec(m->getBody0());
        Body* B = BodyRec(m->getBody1());
        if (!A || !B || !ShouldCollide(A, B)) continue;
        bool trigger = A->IsTrigger() || B->IsTrigger();
        // Bullet's distance is negative when shapes overlap. A gap of 0.005 therefore counts as a
        // collision but not as a trigger touch.
        float limit = trigger ? 0.0f : kTouchDistance;
        int best = -1;
        // Picks the point with the smallest distance, the deepest one when shapes overlap.
        for (int p = 0; p < m->getNumContacts(); ++p)
            if (m->getContactPoint(p).getDistance() <= limit &&
                (best < 0 || m->getContactPoint(p).getDistance() < m->getContactPoint(best).getDistance()))
                best = p;
        if (best < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        // Ordering by id gives a pair the same key whichever way round Bullet lists it. Otherwise
        // (4, 9) turning into (9, 4) would look like an exit and a new enter.
        bool swap = A->id > B->id;
        Body* lo = swap ? B : A;
        Body* hi = swap ? A : B;
        auto key = std::make_pair(lo->id, hi->id);
        auto found = now.find(key);
        // The first manifold with a close enough point speaks for the pair, so a pair yields one
        // record per step.
        if (found != now.end()) continue;
        PairRec rec;
        rec.a = lo->owner;
        rec.b = hi->owner;
        rec.trigger = trigger;
        // Bullet's normal points from body 1 toward body 0.
        Vector3 normalTo0 = FromBt(pt.m_normalWorldOnB);
        Vector3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // These are velocities after the solver has run, of the bodies' centres; spin is not
        // included.
        Vector3 v0 = FromBt(btRigidBody::upcast(m->getBody0())->getLinearVelocity());
        Vector3 v1 = FromBt(btRigidBody::upcast(m->getBody1())->getLinearVelocity());
        // Each side gets a normal pointing toward itself. If crate 9 is body 0 on ground 4, the
        // normal is up; the ground becomes side a and gets down, the crate gets up.
        Vector3 nLo = swap ? -normalTo0 : normalTo0;
        Vector3 vLo = swap ? v1 : v0, vHi = swap ? v0 : v1;
        rec.forA = Collision{hi->owner, point, nLo, vLo - vHi};
        rec.forB = Collision{lo->owner, point, -nLo, vHi - vLo};
        now.emplace(key, std::move(rec));
    }

    std::vector<Event> events;
    // Exits queued by earlier removals go out ahead of this step's events, and the swap empties
    // the queue.
    events.swap(pendingExits);
    for (auto& [key, rec] : pairs)
        if (!now.count(key)) {
            Event e{Event::Exit, rec.trigger, rec.a, rec.b, {}, {}};
            e.forA.other = rec.b.get();
            e.forB.other = rec.a.get();
            events.push_back(std::move(e));
        }
    for (auto& [key, rec] : now) {
        auto old = pairs.find(key);
        Event::Type type = Event::Enter;
        // A pair whose kind flipped (a collider turned into a trigger) starts afresh.
        if (old != pairs.end()) {
            if (old->second.trigger == rec.trigger)
                type = Event::Stay;
            else
                events.push_back(Event{Event::Exit, old->second.trigger, old->second.a, old->second.b,
                                       Collision{old->second.b.get()}, Collision{old->second.a.get()}});
        }
        events.push_back(Event{type, rec.trigger, rec.a, rec.b, rec.forA, rec.forB});
    }
    // Replaced before delivery, because a callback that disables a collider reaches RemoveBody,
    // which edits pairs and must find the current ones.
    pairs = std::move(now);
    Deliver(events);
}

bool PhysicsWorld::Impl::Receives(GameObject* g) { return g && !g->isPendingDestroy() && g->activeInHierarchy(); }

void PhysicsWorld::Impl::Send(GameObject* to, GameObject* other, const Event& e, const Collision& c) {
    if (!Receives(to) || !other) return;
    // The other side may be leaving (inactive) only for an exit.
    if (e.type != Event::Exit && !Receives(other)) return;
    // Callbacks can add or destroy components, so the list is copied into references first and
    // each is checked again just before its call.
    std::vector<Ref<Component>> comps;
    for (auto& comp : to->components()) comps.emplace_back(comp.get());
    for (auto& ref : comps) {
        Component* comp = ref.get();
        if (!comp || !comp->isActiveAndEnabled() || !Receives(to)) continue;
        Collision col = c;
        // Filled from the pointer checked above, since the stored one may have been empty when the
        // exit was recorded.
        col.other = other;
        switch (e.type) {
            case Event::Enter:
                if (e.trigger)
                    Guarded("OnTriggerEnter", comp, [&] { comp->OnTriggerEnter(other); });
                else
                    Guarded("OnCollisionEnter", comp, [&] { comp->OnCollisionEnter(col); });
                break;
            case Event::Stay:
                if (e.trigger)
                    Guarded("OnTriggerStay", comp, [&] { comp->OnTriggerStay(other); });
                else
                    Guarded("OnCollisionStay", comp, [&] { comp->OnCollisionStay(col); });
                break;
            case Event::Exit:
                if (e.trigger)
                    Guarded("OnTriggerExit", comp, [&] { comp->OnTriggerExit(other); });
                else
                    Guarded("OnCollisionExit", comp, [&] { comp->OnCollisionExit(col); });
                break;
        }
    }
}

void PhysicsWorld::Impl::Deliver(const std::vector<Event>& events) {
    for (const Event& e : events) {
        GameObject* a = e.a.get();
        GameObject* b = e.b.get();
        // When either object is already gone, neither side hears of the event.
        if (!a || !b) continue;
        // RemoveBody clears the flag of the leaving side, so just the object left behind is
        // called.
        if (e.toA) Send(a, b, e, e.forA);
        if (e.toB) Send(b, a, e, e.forB);
    }
}

}  // namespace lakeside
