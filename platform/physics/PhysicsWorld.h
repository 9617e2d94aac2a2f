#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/WorldSystem.h"
#include "platform/physics/Physics.h"

namespace lakeside {

class Collider;
class GameObject;
class Joint;
class Rigidbody;

// The Bullet world behind the physics components, stepped once per fixed step:
// kinematic and moved bodies are synced from their transforms, Bullet steps by exactly the
// fixed step, dynamic bodies write their poses back, then collision and trigger callbacks
// go to every enabled component of both objects.
//
// When a body leaves the world mid-contact (its object deactivated or destroyed, its
// collider disabled) the objects it touched get OnCollisionExit / OnTriggerExit at once,
// while the leaving object can still be read; the leaving object itself gets nothing.
class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The physics of a world, or null when none was added.
    static PhysicsWorld* Of(World& world);

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers = true;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers, RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);

    // Number of bodies and joints in the Bullet world (for tests and the debug overlay).
    int bodyCount() const;
    int jointCount() const;

    void FixedStep(World& world, float dt) override;
    void ObjectDestroyed(World& world, GameObject* object) override;

    // Component side.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* rb);
    void Unregister(Rigidbody* rb);
    void Register(Joint* j);
    void Unregister(Joint* j);
    // The Bullet body behind a rigidbody, built on demand (null if it cannot be built).
    void* BodyOf(Rigidbody* rb);
    void ApplySettings(Rigidbody* rb);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lakeside
