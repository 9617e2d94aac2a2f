/*
 * Keeps the registered components, turns one fixed step into a fixed sequence of phases, and tears
 * everything down at the end. Registering a collider or rigidbody just records it and marks the
 * world dirty; the Bullet bodies come later, from Sync, which runs inside FixedStep or on demand
 * through BodyOf. Unregistering takes the affected Bullet bodies out at once and leaves any
 * regrouping to the next Sync.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/SpringJoint.h"

namespace lakeside {

using namespace physics_detail;

PhysicsWorld::Impl::Impl() {
    dispatcher.setNearCallback(&NearCallback);
    // Lines and hooked fish are long light chains; they need more solver passes than crates.
    dynamics.getSolverInfo().m_numIterations = 30;
    dynamics.setGravity(ToBt(gravity));
    // A line's links are spawned on one spot; touching each other they would fly apart.
    ignore[Layers::Rope] |= 1u << Layers::Rope;
}

PhysicsWorld::Impl::~Impl() {
    // Constraints point at bodies, so they leave the Bullet world first, while both ends still
    // exist.
    for (auto& j : joints)
        if (j.constraint) dynamics.removeConstraint(j.constraint.get());
    for (auto& [id, b] : bodies)
        if (b->body) dynamics.removeRigidBody(b->body.get());
}

// --- PhysicsWorld ----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive us (they should not) must not call back.
    for (Collider* c : impl_->colliders) c->physics_ = nullptr;
    for (Rigidbody* rb : impl_->rigidbodies) rb->physics_ = nullptr;
    for (auto& j : impl_->joints) j.joint->physics_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Of(World& world) {
    auto* pw = world.GetSystem<PhysicsWorld>();
    // A null world means the scan has not run yet. The pointer is set before registering, and
    // components already tied to this system are skipped by Register.
    if (pw && !pw->impl_->world) {
        // Added after objects already existed: pick them up once.
        pw->impl_->world = &world;
        for (Rigidbody* rb : world.FindObjectsOfType<Rigidbody>())
            if (rb->isActiveAndEnabled()) pw->Register(rb);
        for (Collider* c : world.FindObjectsOfType<Collider>())
            if (c->isActiveAndEnabled()) pw->Register(c);
        for (Joint* j : world.FindObjectsOfType<Joint>())
            if (j->isActiveAndEnabled()) pw->Register(j);
    }
    return pw;
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->gravity = g;
    impl_->dynamics.setGravity(ToBt(g));
    // Bullet only retunes awake bodies; settle the rest at the next Apply.
    for (auto& [id, b] : impl_->bodies)
        if (b->kind == Impl::Kind::Rigid && b->body) {
            impl_->Apply(*b);
            // Bullet does not integrate sleeping bodies, so a resting one would ignore the new
            // gravity until something else woke it.
            b->body->activate(true);
        }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignoreIt) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warn("IgnoreLayerCollision: layers must be 0..31, got {} and {}", a, b);
        return;
    }
    if (ignoreIt) {
        // Both directions are written so that the getter can read just one row. Ignoring layers 3
        // and 8 sets bit 8 in ignore[3] and bit 3 in ignore[8].
        impl_->ignore[a] |= 1u << b;
        impl_->ignore[b] |= 1u << a;
    } else {
        impl_->ignore[a] &= ~(1u << b);
        impl_->ignore[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->ignore[a] >> b) & 1u;
}

void PhysicsWorld::FixedStep(World& world, float dt) {
    Impl& m = *impl_;
    if (!m.world) Of(world);
    // Exits already queued stay queued and go out with the next step of positive length.
    if (dt <= 0) return;
    m.lastDt = dt;
    // CheckShapes has to run before Sync because it raises the dirty flag that Sync tests.
    // Contacts comes last, so callbacks see the poses PostStep has written.
    m.CheckShapes();
    m.Sync();
    m.PreStep();
    // Zero substeps makes Bullet advance once by exactly dt instead of accumulating time and
    // interpolating.
    m.dynamics.stepSimulation(dt, 0, dt);
    m.PostStep();
    m.Contacts();
}

void PhysicsWorld::ObjectDestroyed(World&, GameObject* object) {
    // Components leave on OnDisable; this only catches a body whose owner went first.
    std::vector<Impl::Body*> stale;
    // Collected first, because RemoveBody erases from the map being walked.
    for (auto& [id, b] : impl_->bodies)
        if (b->owner == object) stale.push_back(b.get());
    // Exits wait for the next step: delivering here could re-enter this loop.
    for (Impl::Body* b : stale) impl_->RemoveBody(b, false);
}

void PhysicsWorld::Register(Collider* c) {
    if (!c || c->physics_ == this) return;
    c->physics_ = this;
    impl_->colliders.push_back(c);
    impl_->dirty = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    if (!c || c->physics_ != this) return;
    c->physics_ = nullptr;
    Impl& m = *impl_;
    m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), c), m.colliders.end());
    m.dirty = true;
    auto it = m.colliderBody.find(c);
    if (it == m.colliderBody.end()) return;
    Impl::Body* b = it->second;
    m.colliderBody.erase(it);
    b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), c), b->colliders.end());
    // A rigid body outlives its last collider, since its rigidbody still needs a Bullet body for
    // forces and joints.
    if (b->kind == Impl::Kind::Solo || (b->kind == Impl::Kind::Static && b->colliders.empty())) {
        m.RemoveBody(b, true);
    } else {
        // The rest of the body is rebuilt at the next step; its contacts carry on.
        m.Teardown(*b);
        b->needsRebuild = true;
    }
}

void PhysicsWorld::Register(Rigidbody* rb) {
    if (!rb || rb->physics_ == this) return;
    rb->physics_ = this;
    impl_->rigidbodies.push_back(rb);
    ++impl_->rigidbodySet;
    impl_->dirty = true;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
    if (!rb || rb->physics_ != this) return;
    rb->physics_ = nullptr;
    Impl& m = *impl_;
    m.rigidbodies.erase(std::remove(m.rigidbodies.begin(), m.rigidbodies.end(), rb), m.rigidbodies.end());
    ++m.rigidbodySet;
    m.dirty = true;
    std::vector<Impl::Body*> riders;
    // Solo bodies are keyed by their collider, so they survive the rigidbody but must drop their
    // pointer to it.
    for (auto& [id, b] : m.bodies)
        if (b->kind == Impl::Kind::Solo && b->rb == rb) riders.push_back(b.get());
    for (Impl::Body* b : riders) {
        m.Teardown(*b);
        b->rb = nullptr;
        b->needsRebuild = true;
    }
    auto it = m.byKey.find(rb);
    // The colliders it held are regrouped at the next Sync: under an enabled rigidbody higher up,
    // or else as a static body of their own object.
    if (it != m.byKey.end()) m.RemoveBody(it->second, true);
}

void* PhysicsWorld::BodyOf(Rigidbody* rb) {
    Impl& m = *impl_;
    m.Sync();
    Impl::Body* b = m.RigidBodyOf(rb);
    if (!b) return nullptr;
    m.Apply(*b);
    // Apply asks for a rebuild when the centre of mass changed. The second Sync replaces the
    // Bullet body, so the pointer is fetched again; callers should not keep it across steps.
    if (b->needsRebuild) {
        m.Sync();
        b = m.RigidBodyOf(rb);
    }
    return b ? b->body.get() : nullptr;
}

void PhysicsWorld::ApplySettings(Rigidbody* rb) { BodyOf(rb); }

int PhysicsWorld::bodyCount() const {
    int n = 0;
    // Records torn down and waiting for a rebuild have no Bullet body and are not counted.
    for (auto& [id, b] : impl_->bodies) n += b->body ? 1 : 0;
    return n;
}

int PhysicsWorld::jointCount() const {
    int n = 0;
    for (auto& j : impl_->joints) n += j.constraint ? 1 : 0;
    return n;
}

}  // namespace lakeside
