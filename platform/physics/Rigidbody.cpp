/*
 * Gives game code access to the Bullet body behind a rigidbody. Enabling registers with the
 * PhysicsWorld and disabling or destroying unregisters; in between, calls fetch the Bullet body
 * afresh through Body instead of keeping a pointer. Without one, getters fall back to zero or the
 * transform, and forces and velocity changes do nothing. Kinematic bodies ignore forces and
 * velocities too and are steered by MovePosition and MoveRotation, which only store a target.
 * Changes to motion wake the body, since Bullet does not move sleeping ones.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/PhysicsWorld.h"

namespace lakeside {

using namespace physics_detail;

namespace {
// Null while unregistered, so callers have to check. The const_cast lets const getters share the
// lookup; they only read from the result.
btRigidBody* Body(PhysicsWorld* pw, const Rigidbody* rb) {
    return pw ? static_cast<btRigidBody*>(pw->BodyOf(const_cast<Rigidbody*>(rb))) : nullptr;
}

// One NaN handed to Bullet spreads through every body it touches; refuse it at the door.
bool Finite(const Rigidbody* rb, const char* what, const Vector3& v) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
    Log::Warn("{} on '{}' ignored: not a finite vector", what, rb->gameObject ? rb->gameObject->name : "?");
    return false;
}
}  // namespace

// PhysicsWorld keeps plain pointers to its rigidbodies, so one that is still registered must leave
// before its memory goes.
Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(this);
}

void Rigidbody::OnEnable() {
    if (auto* pw = PhysicsWorld::Of(world())) pw->Register(this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(this);
}

Vector3 Rigidbody::velocity() const {
    auto* b = Body(physics_, this);
    return b ? FromBt(b->getLinearVelocity()) : Vector3(0);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!Finite(this, "SetVelocity", v)) return;
    auto* b = Body(physics_, this);
    if (!b || isKinematic) return;
    // Bullet's setter does not apply the per-axis factor itself. With a factor of (1,0,1), a
    // velocity of (3,4,5) becomes (3,0,5), so a frozen axis stays still.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    b->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    auto* b = Body(physics_, this);
    return b ? FromBt(b->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(this, "SetAngularVelocity", w)) return;
    auto* b = Body(physics_, this);
    if (!b || isKinematic) return;
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (auto* b = Body(physics_, this)) return FromBt(b->getCenterOfMassPosition());
    return transform->TransformPoint(centerOfMass);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    auto* b = Body(physics_, this);
    if (!b) return Vector3(0);
    // Despite its name, Bullet's function takes an offset from the centre of mass in world axes.
    // Spinning at (0,0,2), a point at offset (1,0,0) gains (0,2,0) on top of the linear velocity.
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const {
    // A pending move is reported at once, before Bullet has been given the new pose.
    if (movePosition_ && isKinematic) return *movePosition_;
    auto* b = Body(physics_, this);
    if (!b) return transform->position();
    const btTransform& t = b->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off to get back to the
    // object's origin. Unrotated, with centerOfMass (0,1,0) and Bullet at (0,5,0), the result is
    // (0,4,0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * centerOfMass;
}

Quaternion Rigidbody::rotation() const {
    if (moveRotation_ && isKinematic) return *moveRotation_;
    auto* b = Body(physics_, this);
    return b ? FromBt(b->getWorldTransform().getRotation()) : transform->rotation();
}

// Only stores the target, so a second call replaces the first; a refused value leaves the earlier
// target in place.
void Rigidbody::MovePosition(const Vector3& p) {
    if (Finite(this, "MovePosition", p)) movePosition_ = p;
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    Quaternion n = glm::normalize(q);
    if (std::isfinite(n.w) && std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z))
        moveRotation_ = n;
    else
        Log::Warn("MoveRotation on '{}' ignored: not a rotation", gameObject ? gameObject->name : "?");
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(this, "AddForce", force)) return;
    auto* b = Body(physics_, this);
    if (!b || isKinematic) return;
    btVector3 f = ToBt(force);
    // Bullet divides by mass, so the two mass-independent modes multiply by it first: at mass 4 an
    // acceleration of 3 is applied as a force of 12. A body with zero inverse mass gets 0 here
    // instead of a division by zero.
    float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0;
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        case ForceMode::Acceleration: b->applyCentralForce(f * m); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(f * m); break;
    }
    b->activate(true);
}

// Turns the local vector into world axes and leaves the checks to AddForce.
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Finite(this, "AddTorque", torque)) return;
    auto* b = Body(physics_, this);
    if (!b || isKinematic) return;
    btVector3 t = ToBt(torque);
    float dt = world().clock.fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        // Mass-independent: straight onto the angular velocity, over one step or at once.
        case ForceMode::Acceleration:
            // A torque of 10 with a step of 0.02 adds 0.2 to the angular velocity. The factor is
            // applied by hand because, unlike applyTorque, the setter ignores it.
            b->setAngularVelocity(b->getAngularVelocity() + t * dt * b->getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!Finite(this, "AddForceAtPosition", force) || !Finite(this, "AddForceAtPosition", worldPoint)) return;
    auto* b = Body(physics_, this);
    if (!b || isKinematic) return;
    btVector3 f = ToBt(force);
    btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
    // Scaling by mass cancels it for the linear part only; the spin from the offset still depends
    // on the body's inertia.
    float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0;
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, rel); break;
        case ForceMode::Acceleration: b->applyForce(f * m, rel); break;
        case ForceMode::Impulse: b->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(f * m, rel); break;
    }
    b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    auto* b = Body(physics_, this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

// Velocities are cleared first, so the body does not resume its old motion when it is woken.
void Rigidbody::Sleep() {
    auto* b = Body(physics_, this);
    if (!b || isKinematic) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (auto* b = Body(physics_, this)) b->activate(true);
}

}  // namespace lakeside
