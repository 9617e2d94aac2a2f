/*
 * Answers ray, sphere sweep and sphere overlap questions against the Bullet world. A query checks
 * its input, calls Sync, fills a callback with the filter and the segment, and lets Bullet report
 * candidates to it. The callback filters twice: whole bodies before the exact test, then the
 * single collider that was hit, because layers are judged per collider. Hit distances are Bullet's
 * fraction times the callback's length, so length must equal the distance between from and to.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace lakeside {

using namespace physics_detail;

namespace {
constexpr float kMaxRayLength = 100000.f;  // "infinite" rays stop here
}  // namespace

// Maps a Bullet hit back to a collider through the body's list, whose order has to match the
// children of the compound shape. With a single collider the index is ignored, since Bullet also
// uses that field for mesh triangle numbers. An index out of range gives null, which the filter
// rejects.
Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
    Body* b = BodyRec(o);
    if (!b || b->colliders.empty()) return nullptr;
    if (b->colliders.size() == 1) return b->colliders[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(b->colliders.size())) return nullptr;
    return b->colliders[childIndex];
}

// An explicit Collide wins over the world's setting; UseGlobal follows it, and other values leave
// triggers out.
bool PhysicsWorld::Impl::HitTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// The object test runs first and cheaply, but cannot judge layers: one body may carry colliders
// from objects on different layers. The collider overload does that once the hit part is known,
// and treats null as no match.
struct PhysicsWorld::Impl::Filter {
    int mask;
    bool triggers;
    bool Accepts(const btCollisionObject* o) const {
        Body* b = BodyRec(o);
        if (!b || b->colliders.empty()) return false;
        return triggers || !b->IsTrigger();
    }
    bool Accepts(const Collider* c) const { return c && LayerMask::Contains(mask, c->gameObject->layer); }
};

RaycastHit PhysicsWorld::Impl::MakeHit(Collider* c, const Vector3& point, const Vector3& normal, float distance) {
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = point;
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    h.normal = glm::length(normal) > 0 ? glm::normalize(normal) : normal;
    h.distance = distance;
    return h;
}

struct PhysicsWorld::Impl::RayCallback : btCollisionWorld::RayResultCallback {
    const Impl* impl;
    Filter filter;
    bool all;
    btVector3 from, to;
    float length;
    std::vector<RaycastHit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = impl->ColliderOf(r.m_collisionObject, child);
        // Returning the unchanged fraction skips this hit without shortening the ray, so colliders
        // behind it can still be found.
        if (!filter.Accepts(c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h = MakeHit(c, FromBt(from.lerp(to, r.m_hitFraction)), FromBt(n), r.m_hitFraction * length);
        m_collisionObject = r.m_collisionObject;
        if (all) {
            // Bullet may report one collider several times, for instance once per mesh triangle.
            // Only its nearest hit is kept, and the fraction stays at 1 so that farther colliders
            // are still reported.
            auto same = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& x) { return x.collider == c; });
            if (same == hits.end())
                hits.push_back(h);
            else if (h.distance < same->distance)
                *same = h;
            return m_closestHitFraction;
        }
        // Shortening the ray makes Bullet drop anything farther, so the one stored hit ends up the
        // nearest.
        m_closestHitFraction = r.m_hitFraction;
        hits.assign(1, h);
        return r.m_hitFraction;
    }
};

struct PhysicsWorld::Impl::SweepCallback : btCollisionWorld::ConvexResultCallback {
    const Impl* impl;
    Filter filter;
    btVector3 from, to;
    float length;
    bool found = false;
    RaycastHit hit;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = impl->ColliderOf(r.m_hitCollisionObject, child);
        if (!filter.Accepts(c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Clips the sweep as in the nearest-hit ray. The distance is how far the sphere's centre
        // travelled: fraction 0.5 of a length of 20 gives 10.
        m_closestHitFraction = r.m_hitFraction;
        hit = MakeHit(c, FromBt(r.m_hitPointLocal), FromBt(n), r.m_hitFraction * length);
        found = true;
        return r.m_hitFraction;
    }
};

struct PhysicsWorld::Impl::OverlapCallback : btCollisionWorld::ContactResultCallback {
    const Impl* impl;
    Filter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != probe && filter.Accepts(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can report points that are close but not yet touching; a positive distance means
        // a gap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the probe is identified first and the
        // index is taken from the other side.
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        int index = firstIsProbe ? index1 : index0;
        Collider* c = impl->ColliderOf(other->getCollisionObject(), index);
        if (filter.Accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

std::vector<RaycastHit> PhysicsWorld::Impl::CastRay(const Vector3& origin, const Vector3& direction,
                                                    float maxDistance, int layerMask, bool hitTriggers, bool all) {
    Impl& m = *this;
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails too. An infinite maxDistance passes and is
    // capped below, while an infinite direction is refused because it cannot be normalized.
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance > 0)) return {};
    m.Sync();
    float dist = std::min(maxDistance, kMaxRayLength);
    RayCallback cb;
    cb.impl = &m;
    cb.filter = {layerMask, hitTriggers};
    cb.all = all;
    cb.from = ToBt(origin);
    // Dividing by len makes the reach independent of the direction's size: (0,0,2) with dist 10
    // ends 10 units away, not 20.
    cb.to = ToBt(origin + direction / len * dist);
    cb.length = dist;
    m.dynamics.rayTest(cb.from, cb.to, cb);
    // A member of a local is not moved automatically on return, so the move saves a copy of the
    // hits.
    return std::move(cb.hits);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    auto hits = impl_->CastRay(origin, direction, maxDistance, layerMask,
                        Impl::HitTriggers(triggers, queriesHitTriggers), false);
    if (hits.empty()) return false;
    // hit may be null for a plain yes or no, and is left untouched on a miss.
    if (hit) *hit = hits[0];
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    auto hits = impl_->CastRay(origin, direction, maxDistance, layerMask,
                        Impl::HitTriggers(triggers, queriesHitTriggers), true);
    // Bullet reports hits in the order of its tree, not by distance.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) {
    Impl& m = *impl_;
    float len = glm::length(direction);
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance > 0) || !(radius > 0)) return false;
    m.Sync();
    float dist = std::min(maxDistance, kMaxRayLength);
    btSphereShape sphere(radius);
    Impl::SweepCallback cb;
    cb.impl = &m;
    cb.filter = {layerMask, m.HitTriggers(triggers, queriesHitTriggers)};
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction / len * dist);
    cb.length = dist;
    // Both ends have the same rotation, so the sphere only slides from one to the other.
    btTransform a(btQuaternion::getIdentity(), cb.from), b(btQuaternion::getIdentity(), cb.to);
    m.dynamics.convexSweepTest(&sphere, a, b, cb);
    if (!cb.found) return false;
    if (hit) *hit = cb.hit;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    if (!(radius > 0)) return {};
    m.Sync();
    btSphereShape sphere(radius);
    // The probe is a temporary that is not added to the world; contactTest only borrows it, and
    // its shape has to outlive the call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    Impl::OverlapCallback cb;
    cb.impl = &m;
    cb.filter = {layerMask, m.HitTriggers(triggers, queriesHitTriggers)};
    cb.probe = &probe;
    m.dynamics.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace lakeside
