/*
 * Static entry points for physics queries and settings, forwarded to the physics world of the
 * current World. That world is looked up anew on every call, so nothing is cached here when the
 * current one changes. Without one, queries find nothing, setters do nothing and getters return
 * fixed defaults.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace lakeside {

namespace {
// Null when there is no current World or it yields no physics world, so each caller checks before
// use.
PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? PhysicsWorld::Of(*w) : nullptr;
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    auto* pw = Current();
    // The null last argument means that only the yes or no answer is wanted.
    return pw && pw->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the lookup, so a caller reusing the same hit never sees an old result when
    // there is no physics world.
    hit = RaycastHit{};
    auto* pw = Current();
    return pw && pw->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit, QueryTriggerInteraction triggers) {
    // Same query with the arguments in another order; the overload it calls also resets the hit.
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    auto* pw = Current();
    return pw ? pw->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    auto* pw = Current();
    return pw && pw->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    auto* pw = Current();
    return pw ? pw->OverlapSphere(position, radius, layerMask, triggers) : std::vector<Collider*>{};
}

Vector3 Physics::gravity() {
    auto* pw = Current();
    // Fallback for callers that ask before any physics world exists; a SetGravity call made then
    // is dropped and does not change it.
    return pw ? pw->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    if (auto* pw = Current()) pw->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    auto* pw = Current();
    // True without a physics world, so a false set earlier on some world is not remembered here.
    return !pw || pw->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (auto* pw = Current()) pw->queriesHitTriggers = value;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* pw = Current()) pw->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    auto* pw = Current();
    // Without a physics world no pair of layers counts as ignored.
    return pw && pw->GetIgnoreLayerCollision(a, b);
}

}  // namespace lakeside
