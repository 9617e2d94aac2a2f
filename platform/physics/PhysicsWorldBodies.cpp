/*
 * Builds Bullet bodies from the registered components and carries poses and settings between the
 * two sides. Sync works out which bodies should exist, then removes, creates or rebuilds records
 * to match. PreStep pushes settings and moved transforms into Bullet, and PostStep writes dynamic
 * poses back. A Body record outlives its Bullet body across rebuilds, so its id, contact pairs and
 * velocity carry over. A rebuild needs both needsRebuild on the record and dirty on the world,
 * because Sync returns early when dirty is clear.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/physics/DistanceLimitConstraint.h"
#include "platform/physics/SpringJoint.h"

namespace lakeside {

using namespace physics_detail;

btTransform PhysicsWorld::Impl::PoseOf(const Transform& t) { return ToBt(t.position(), t.rotation()); }

bool PhysicsWorld::Impl::Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// A transform broken by game code (NaN, infinity) leaves the body where it was.
bool PhysicsWorld::Impl::UsableFrame(const Body& b, btTransform& out) const {
    // On a false return, out still holds the broken frame, so callers test the result before using
    // it. The warning is logged once per bad spell, because a finite pose clears the flag.
    out = FrameOf(b);
    if (Finite(out)) {
        b.warnedPose = false;
        return true;
    }
    if (!b.warnedPose)
        Log::Warn("physics: '{}' has a non-finite pose; its body stays where it was", b.owner->name);
    b.warnedPose = true;
    return false;
}

// Where a body's Bullet frame is, from the transforms (and a pending MovePosition).
btTransform PhysicsWorld::Impl::FrameOf(const Body& b) const {
    if (b.kind == Kind::Solo) {
        const Collider* c = b.colliders[0];
        // A solo body's frame sits on the shape's own origin. With scale 2, a shape origin at x =
        // 0.5 and an unrotated transform at x = 10, the frame lands at x = 11.
        Vector3 off = c->transform->lossyScale() * c->ShapeOrigin();
        Quaternion q = c->transform->rotation();
        return ToBt(c->transform->position() + q * off, q);
    }
    Vector3 p = b.owner->transform.position();
    Quaternion q = b.owner->transform.rotation();
    if (b.kind == Kind::Rigid && b.rb) {
        if (b.rb->movePosition_) p = *b.rb->movePosition_;
        if (b.rb->moveRotation_) q = *b.rb->moveRotation_;
        // Bullet's body origin is the centre of mass, so the pivot is shifted by com. A pivot at y
        // = 5 with com at y = -1 gives a frame at y = 4; PostStep subtracts com again and gets 5
        // back.
        return ToBt(p + q * b.com, q);
    }
    return ToBt(p, q);
}

Transform& PhysicsWorld::Impl::PoseSource(const Body& b) const {
    return b.kind == Kind::Solo ? *b.colliders[0]->transform : b.owner->transform;
}

void PhysicsWorld::Impl::RememberPose(Body& b) {
    Transform& t = PoseSource(b);
    b.poseP = t.position();
    b.poseQ = t.rotation();
}

bool PhysicsWorld::Impl::PoseMoved(const Body& b) const {
    Transform& t = PoseSource(b);
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    // The comparison is exact, with no tolerance. That works because RememberPose stores what the
    // transform itself returns, so an untouched transform compares equal.
    return glm::any(glm::notEqual(p, b.poseP)) || q != b.poseQ;
}

Rigidbody* PhysicsWorld::Impl::RegisteredRigidbodyAbove(const Collider* c) const {
    // The walk starts at the collider's own object, so the nearest active rigidbody wins and
    // disabled ones are passed over.
    for (const Transform* t = c->transform; t; t = t->parent())
        for (Rigidbody* rb : t->gameObject->GetComponents<Rigidbody>())
            if (rb->physics_ && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void PhysicsWorld::Impl::Sync() {
    if (!dirty) return;
    // Cleared before the work, so a flag raised while bodies are being built survives for the next
    // Sync.
    dirty = false;

    // Iterating a hash map keyed by pointers can differ from run to run. Keeping first-seen order
    // makes new body ids follow registration order.
    std::vector<const void*> order;
    std::unordered_map<const void*, Want> want;
    // The key is the rigidbody for a rigid body, the collider for a solo one and the game object
    // for a static one, so colliders sharing a key end up in one body.
    auto slot = [&](const void* key, Kind kind, GameObject* owner, Rigidbody* rb) -> Want& {
        auto it = want.find(key);
        if (it == want.end()) {
            order.push_back(key);
            it = want.emplace(key, Want{kind, owner, rb, {}}).first;
        }
        return it->second;
    };
    // Rigidbodies go in first so that one without colliders still gets a body.
    for (Rigidbody* rb : rigidbodies)
        if (rb->isActiveAndEnabled()) slot(rb, Kind::Rigid, rb->gameObject, rb);
    for (Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        Rigidbody* rb = RegisteredRigidbodyAbove(c);
        if (c->NeedsOwnBody())
            slot(c, Kind::Solo, c->gameObject, rb).cols.push_back(c);
        else if (rb)
            slot(rb, Kind::Rigid, rb->gameObject, rb).cols.push_back(c);
        else
            slot(c->gameObject, Kind::Static, c->gameObject, nullptr).cols.push_back(c);
    }

    std::vector<Body*> gone;
    for (auto& [id, b] : bodies) {
        // A matching key is not enough: a freed component's address can be reused by a new one, so
        // kind and owner must agree too.
        auto it = b->key ? want.find(b->key) : want.end();
        if (it == want.end() || it->second.kind != b->kind || it->second.owner != b->owner) gone.push_back(b.get());
    }
    // Exits are queued here, because a callback in the middle of Sync could change the component
    // lists it is working from.
    for (Body* b : gone) RemoveBody(b, false);

    for (const void* key : order) {
        Want& w = want[key];
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            auto b = std::make_unique<Body>();
            b->id = nextId++;
            b->kind = w.kind;
            b->key = key;
            b->owner = w.owner;
            b->ownerRef = w.owner;
            b->rb = w.rb;
            b->colliders = w.cols;
            Body* raw = b.get();
            bodies.emplace(raw->id, std::move(b));
            byKey[key] = raw;
            for (Collider* c : raw->colliders) colliderBody[c] = raw;
            Build(*raw);
        } else {
            Body& b = *it->second;
            if (b.needsRebuild || b.colliders != w.cols || b.rb != w.rb || !b.body) {
                for (Collider* c : b.colliders) colliderBody.erase(c);
                b.colliders = w.cols;
                b.rb = w.rb;
                for (Collider* c : b.colliders) colliderBody[c] = &b;
                // Teardown saves the velocity of a dynamic body and Build restores it, so adding a
                // collider to a moving crate does not stop it.
                Teardown(b);
                Build(b);
            }
        }
    }
    dynamics.updateAabbs();
}

void PhysicsWorld::Impl::Build(Body& b) {
    b.needsRebuild = false;
    b.depth = 0;
    // Counts ancestors, 0 for a root object and 1 for its child; PostStep sorts by this.
    for (const Transform* t = b.owner->transform.parent(); t; t = t->parent()) ++b.depth;
    b.com = (b.kind == Kind::Rigid && b.rb) ? b.rb->centerOfMass : Vector3(0);
    // An empty record makes Apply treat the next call as the first and push each setting into the
    // new Bullet body.
    b.applied = Applied{};
    b.digests.clear();
    b.scales.clear();
    b.shapes.clear();

    btTransform frame;
    // A new body has no earlier pose to keep, so a broken transform starts it at the identity.
    if (!UsableFrame(b, frame)) frame = btTransform::getIdentity();
    btCollisionShape* shape = nullptr;
    for (Collider* c : b.colliders) {
        Vector3 scale = c->transform->lossyScale();
        ShapeBuild sb;
        c->BuildShape(sb, scale);
        // Digest and scale are the baseline CheckShapes compares against, stored at the same index
        // as the collider.
        b.digests.push_back(c->ShapeDigest());
        b.scales.push_back(scale);
        b.shapes.push_back(std::move(sb));
    }
    if (b.kind == Kind::Solo) {
        shape = b.shapes[0].shape.get();
    } else if (b.colliders.empty()) {
        // Bullet needs a shape to derive inertia from. At mass 1 this sphere gives 0.4 · 1 · 0.05²
        // = 0.001 per axis; the zero mask below keeps it from touching anything.
        b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        // Child poses are relative to the body frame, which for a rigid body is its centre of
        // mass. A collider at y = 5 in a body framed at y = 4 becomes a child at y = 1.
        btTransform inv = frame.inverse();
        for (size_t i = 0; i < b.colliders.size(); ++i) {
            const Collider* c = b.colliders[i];
            Quaternion q = c->transform->rotation();
            Vector3 at = c->transform->position() + q * (b.scales[i] * c->ShapeOrigin());
            b.compound->addChildShape(inv * ToBt(at, q), b.shapes[i].shape.get());
        }
        shape = b.compound.get();
    }

    bool moves = b.Moves();
    // A solo body that moves is kinematic: it follows its transform and does not respond to
    // forces.
    bool kinematic = b.kind == Kind::Solo ? moves : (b.kind == Kind::Rigid && b.rb->isKinematic);
    float mass = 0;
    btVector3 inertia(0, 0, 0);
    if (b.kind == Kind::Rigid && !kinematic) {
        // Bullet reads mass 0 as immovable, so a dynamic body gets a small floor instead.
        mass = std::max(b.rb->mass, 1e-4f);
        shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = frame;
    if (moves) {
        b.motion = std::make_unique<PoseState>();
        b.motion->pose = frame;
        info.m_motionState = b.motion.get();
    }
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setWorldTransform(frame);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the new
    // pose, so both must start equal or the first step would show a false jump.
    body.setInterpolationWorldTransform(frame);
    body.setSleepingThresholds(0.05f, 0.05f);
    // Bullet marks every massless body static; a moving one must not be, or it is left
    // out of the list of bodies it integrates.
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (b.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!moves) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // A sleeping kinematic body would no longer have its pose read from the motion state.
    if (kinematic) body.setActivationState(DISABLE_DEACTIVATION);

    int group = moves ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
    // Static bodies do not pair with one another, which spares the broadphase pairs that could not
    // move anyway.
    int mask = moves ? btBroadphaseProxy::AllFilter : (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    if (b.colliders.empty()) mask = 0;
    dynamics.addRigidBody(&body, group, mask);

    if (b.kind == Kind::Rigid) {
        // Must follow addRigidBody, which gives a dynamic body the world's gravity and would
        // override a rigidbody that has gravity switched off.
        Apply(b);
        if (b.hasSavedVelocity) {
            body.setLinearVelocity(b.savedLinear);
            body.setAngularVelocity(b.savedAngular);
        }
    }
    b.hasSavedVelocity = false;
    RememberPose(b);
}

// Takes the Bullet side down; the record and its contact pairs stay.
void PhysicsWorld::Impl::Teardown(Body& b) {
    if (!b.body) return;
    // Kinematic velocity is derived from motion, so just dynamic velocity is worth saving. An
    // invalid record means Apply has not run on this body yet.
    if (b.kind == Kind::Rigid && b.applied.valid && !b.applied.kinematic) {
        b.hasSavedVelocity = true;
        b.savedLinear = b.body->getLinearVelocity();
        b.savedAngular = b.body->getAngularVelocity();
    }
    // A constraint refers to both Bullet bodies directly, so it has to go before either is freed.
    // PreStep builds the missing ones again.
    for (auto& j : joints)
        if (j.constraint && (j.bodyA == b.id || j.bodyB == b.id)) DropConstraint(j);
    dynamics.removeRigidBody(b.body.get());
    b.body.reset();
    b.motion.reset();
    b.compound.reset();
    b.placeholder.reset();
    // Freed last, since the body and the compound point at these shapes.
    b.shapes.clear();
}

// Removes a body for good. Whoever it touched is told: now, or at the next step.
void PhysicsWorld::Impl::RemoveBody(Body* b, bool deliverNow) {
    std::vector<Event> exits;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->first.first == b->id || it->first.second == b->id) {
            Event e{Event::Exit, it->second.trigger, it->second.a, it->second.b, {}, {}};
            // The survivor alone is told. If body 4 leaves the pair (4, 9), it is side a, so toA
            // is false and toB is true.
            bool leavingIsA = it->first.first == b->id;
            e.toA = !leavingIsA;
            e.toB = leavingIsA;
            e.forA.other = it->second.b.get();
            e.forB.other = it->second.a.get();
            exits.push_back(std::move(e));
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    Teardown(*b);
    for (Collider* c : b->colliders) {
        // The collider may already belong to another record; that newer mapping must stay.
        auto it = colliderBody.find(c);
        if (it != colliderBody.end() && it->second == b) colliderBody.erase(it);
    }
    if (b->key) {
        auto it = byKey.find(b->key);
        if (it != byKey.end() && it->second == b) byKey.erase(it);
    }
    // This frees the record, so b is dead from here on. Delivery waits until the maps agree again,
    // because callbacks may register or unregister components.
    bodies.erase(b->id);
    if (deliverNow)
        Deliver(exits);
    else
        for (auto& e : exits) pendingExits.push_back(std::move(e));
}

float PhysicsWorld::Impl::DampingFor(float drag, float dt) {
    // Bullet scales velocity by (1 - d)^dt each step; the game's drag means v / (1 + drag·dt).
    if (drag <= 0 || dt <= 0) return 0;
    // With drag 1 and dt 0.02 a step should keep 1 / 1.02 = 0.980. Raised to the power 50 that is
    // about 0.372, so d is about 0.628, and Bullet's 0.372^0.02 gives 0.980 again.
    float keep = std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    return Mathf::Clamp(1.0f - keep, 0, 1);
}

void PhysicsWorld::Impl::Apply(Body& b) {
    if (b.kind != Kind::Rigid || !b.body || !b.rb) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    Applied& a = b.applied;
    // The centre of mass is baked into the frame and the child offsets. The rebuild is just
    // requested here, because callers may be looping over the bodies.
    if (rb.centerOfMass != b.com) {
        b.needsRebuild = true;
        dirty = true;
    }
    // The record holds the values last pushed, so unchanged settings cost a comparison and do not
    // wake a sleeping body.
    bool first = !a.valid;
    if (first || rb.isKinematic != a.kinematic || (!rb.isKinematic && rb.mass != a.mass)) {
        if (rb.isKinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            // The world inverse inertia is cached: left stale, the solver would let a body
            // that was dynamic turn under joint impulses and soak them up.
            body.updateInertiaTensor();
            // Zero mass made setMassProps mark the body static, so that flag is cleared
            // afterwards, not before.
            body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                   ~btCollisionObject::CF_STATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
            // Gives Bullet the current pose to read, in case PreStep finds no usable frame to
            // replace it.
            if (b.motion) b.motion->pose = body.getWorldTransform();
        } else {
            float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(m, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(m, inertia);
            body.updateInertiaTensor();
            // Bullet ignores a plain state change while deactivation is disabled, so leaving the
            // kinematic state has to be forced.
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        a.kinematic = rb.isKinematic;
        a.mass = rb.mass;
        // Bullet keeps gravity as a force scaled by mass, so it is pushed again after a mass
        // change.
        a.gravity = !rb.useGravity;  // force the gravity block below
    }
    btVector3 g = rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0);
    if (first || rb.useGravity != a.gravity || g != a.gravityVec) {
        // The flag stops a later change of the world's gravity from reaching a body that opted
        // out.
        if (rb.useGravity)
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(g);
        a.gravity = rb.useGravity;
        a.gravityVec = g;
    }
    // The step length is part of the test because the damping value is computed from it.
    if (first || rb.drag != a.drag || rb.angularDrag != a.angularDrag || lastDt != a.dt) {
        body.setDamping(DampingFor(rb.drag, lastDt), DampingFor(rb.angularDrag, lastDt));
        a.drag = rb.drag;
        a.angularDrag = rb.angularDrag;
        a.dt = lastDt;
    }
    if (first || rb.constraints != a.constraints) {
        auto c = rb.constraints;
        // A factor of 0 cancels motion along that world axis. The body is woken afterwards, as one
        // asleep when its axis is freed would otherwise hang in place.
        body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                       HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                       HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
        body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                        HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                        HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
        if (!rb.isKinematic) body.activate(true);
        a.constraints = c;
    }
    a.valid = true;
}

void PhysicsWorld::Impl::CheckShapes() {
    for (auto& [id, b] : bodies) {
        if (!b->body) continue;
        for (size_t i = 0; i < b->colliders.size(); ++i) {
            const Collider* c = b->colliders[i];
            // Shape and scale changes are found by polling. A change in NeedsOwnBody also changes
            // the collider's key, so Sync moves it to a different record.
            if (c->ShapeDigest() != b->digests[i] || c->transform->lossyScale() != b->scales[i] ||
                c->NeedsOwnBody() != (b->kind == Kind::Solo)) {
                b->needsRebuild = true;
                dirty = true;
                break;
            }
        }
    }
}

void PhysicsWorld::Impl::PreStep() {
    for (auto& [id, bp] : bodies) {
        Body& b = *bp;
        if (!b.body) continue;
        if (b.kind == Kind::Rigid) {
            Apply(b);
            Rigidbody& rb = *b.rb;
            btTransform f;
            if (b.applied.kinematic) {
                // Writing just the motion state lets Bullet work out a velocity: 0.1 units in a
                // 0.02 step is 5 per second, which is what pushes crates along.
                if (UsableFrame(b, f)) b.motion->pose = f;
            } else if (rb.movePosition_ || rb.moveRotation_ || PoseMoved(b)) {
                if (UsableFrame(b, f)) {
                    // A dynamic body is placed directly and keeps its velocity. Setting both
                    // transforms keeps the jump from being read as motion.
                    b.body->setWorldTransform(f);
                    b.body->setInterpolationWorldTransform(f);
                    b.body->activate(true);
                }
                // Cleared even when the frame was unusable, so a broken target is not tried again.
                rb.movePosition_.reset();
                rb.moveRotation_.reset();
                RememberPose(b);
            }
        } else if (b.Moves()) {
            btTransform f;
            if (UsableFrame(b, f)) b.motion->pose = f;
        } else if (PoseMoved(b)) {
            btTransform f;
            if (UsableFrame(b, f)) {
                b.body->setWorldTransform(f);
                b.body->setInterpolationWorldTransform(f);
            }
            RememberPose(b);
        }
    }
    // Rebuilding a body above may have dropped joints; build and tune them all now.
    Sync();
    // Each joint gets its chance at a constraint before the tuning loop begins.
    for (auto& j : joints) EnsureJoint(j);
    for (auto& j : joints) {
        UpdateJoint(j);
        SpringForces(j);
    }
}

void PhysicsWorld::Impl::PostStep() {
    order.clear();
    for (auto& [id, b] : bodies)
        if (b->body && b->kind == Kind::Rigid) order.push_back(b.get());
    // Parents first, so a child's pose is written into its parent's new frame.
    std::stable_sort(order.begin(), order.end(), [](Body* x, Body* y) { return x->depth < y->depth; });
    for (Body* b : order) {
        Rigidbody& rb = *b->rb;
        Transform& t = b->owner->transform;
        if (b->applied.kinematic) {
            // A kinematic move reaches the transform here, after Bullet has carried the body there
            // during the step.
            if (rb.movePosition_) t.SetPosition(*rb.movePosition_);
            if (rb.moveRotation_) t.SetRotation(*rb.moveRotation_);
            rb.movePosition_.reset();
            rb.moveRotation_.reset();
            // Kinematic bodies take their pose from the transform every step; the
            // remembered pose is only read once a body is dynamic (and a stale one then
            // just puts it where it already is).
            continue;
        }
        const btTransform& f = b->body->getWorldTransform();
        Quaternion q = FromBt(f.getRotation());
        t.SetRotation(q);
        t.SetPosition(FromBt(f.getOrigin()) - q * b->com);
        // Without this the next PreStep would take our own write for a move by game code and place
        // the body again.
        RememberPose(*b);
    }
    for (auto& j : joints)
        if (SpringJoint* sj = j.spring; sj && j.constraint)
            sj->currentDistance_ = static_cast<DistanceLimitConstraint*>(j.constraint.get())->distance();
}

}  // namespace lakeside
