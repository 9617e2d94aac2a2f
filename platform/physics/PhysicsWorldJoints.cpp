/*
 * Turns joints into Bullet constraints and keeps those matched to the scene. Register only files a
 * record; EnsureJoint builds, keeps or drops its constraint and ends a build with UpdateJoint,
 * which copies the adjustable limits across. A spring's maximum distance is held by its
 * constraint, while SpringForces pushes the ends apart below the minimum. Records own their
 * constraints, but Bullet lists them by plain pointer too, so DropConstraint has to run before a
 * record goes.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "platform/engine/Log.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/CharacterLimitConstraint.h"
#include "platform/physics/DistanceLimitConstraint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/SpringJoint.h"

namespace lakeside {

using namespace physics_detail;

// Leaves the Bullet world before destruction, since that world keeps a plain pointer. The record's
// configured, restRelative and revision stay, so a later rebuild can reuse the same geometry.
void PhysicsWorld::Impl::DropConstraint(JointRec& j) {
    if (!j.constraint) return;
    dynamics.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = 0;
}

PhysicsWorld::Impl::Body* PhysicsWorld::Impl::RigidBodyOf(Rigidbody* rb) {
    if (!rb || !rb->physics_) return nullptr;
    auto it = byKey.find(rb);
    return (it != byKey.end() && it->second->kind == Kind::Rigid && it->second->body) ? it->second : nullptr;
}

// Makes a right-handed frame with axis as x and the part of swing at right angles to it as y; the
// three vectors become the matrix columns. A near-zero axis falls back to (1,0,0).
btTransform PhysicsWorld::Impl::JointFrame(const Vector3& axis, const Vector3& swing, const btVector3& origin) {
    Vector3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3(1, 0, 0);
    Vector3 y = swing - x * glm::dot(swing, x);
    // A swing parallel to the axis leaves no y, so a world axis well away from x stands in. With
    // both at (0,1,0), y becomes (1,0,0) and z (0,0,-1).
    if (glm::length(y) < 1e-6f) y = std::fabs(x.y) < 0.9f ? Vector3(0, 1, 0) - x * x.y : Vector3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    Vector3 z = glm::cross(x, y);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return btTransform(basis, origin);
}

void PhysicsWorld::Impl::EnsureJoint(JointRec& j) {
    Joint* joint = j.joint;
    if (!joint->isActiveAndEnabled()) {
        DropConstraint(j);
        return;
    }
    // The own body is looked up again only when the set of rigidbodies changed or the cached one
    // was disabled. ownFor starts at 0 and rigidbodySet at 1, so the first lookup does happen.
    // Among several enabled bodies the last listed wins.
    if (j.ownFor != rigidbodySet || (j.own && !j.own->isActiveAndEnabled())) {
        j.own = nullptr;
        for (Rigidbody* rb : joint->gameObject->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) j.own = rb;
        j.ownFor = rigidbodySet;
    }
    Body* a = RigidBodyOf(j.own);
    Rigidbody* conn = joint->connectedBody.get();
    Body* b = conn ? RigidBodyOf(conn) : nullptr;
    // A connected rigidbody without a Bullet body must drop the constraint: going on with b null
    // would pin the joint to the world.
    if (!a || (conn && !b) || a == b) {
        DropConstraint(j);
        return;
    }
    uint64_t idB = b ? b->id : 0;
    if (j.constraint && j.bodyA == a->id && j.bodyB == idB && j.revision == joint->revision_ && j.connected == conn)
        return;
    // A body rebuilt underneath keeps the joint's geometry; a new connection places the
    // connected anchor afresh.
    bool newConnection = !j.configured || j.connected != conn || j.revision != joint->revision_;
    DropConstraint(j);

    btTransform frameA = FrameOf(*a);
    btTransform frameB = b ? FrameOf(*b) : btTransform::getIdentity();
    auto finite = [](const Vector3& v) { return std::isfinite(glm::dot(v, v)); };
    auto refuse = [&] {
        if (!j.warned) Log::Warn("joint on '{}' has a non-finite anchor; it holds nothing", joint->gameObject->name);
        j.warned = true;
    };
    Vector3 anchorWorld = joint->transform->TransformPoint(joint->anchor);
    if (!finite(anchorWorld)) return refuse();
    // The anchor is kept in the connected body's space, or in world space without one. A rebuild
    // for the same connection leaves it alone, so drift between the bodies is not taken as the new
    // anchor.
    if (joint->autoConfigureConnectedAnchor && newConnection)
        joint->connectedAnchor = conn ? conn->transform->InverseTransformPoint(anchorWorld) : anchorWorld;
    Vector3 connectedWorld = conn ? conn->transform->TransformPoint(joint->connectedAnchor) : joint->connectedAnchor;
    if (!finite(connectedWorld)) return refuse();
    if (newConnection) {
        Quaternion qB = b ? FromBt(frameB.getRotation()) : Quaternion(1, 0, 0, 0);
        j.restRelative = glm::inverse(FromBt(frameA.getRotation())) * qB;
    }
    j.configured = true;
    j.warned = false;
    // Pivots are relative to Bullet's body frames, not to the transforms. For the world frameB is
    // the identity, so pivotB stays in world coordinates.
    btVector3 pivotA = frameA.inverse() * ToBt(anchorWorld);
    btVector3 pivotB = frameB.inverse() * ToBt(connectedWorld);
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();

    if (j.spring) {
        j.constraint = std::make_unique<DistanceLimitConstraint>(*a->body, bodyB, pivotA, pivotB);
    } else {
        Vector3 axis(1, 0, 0), swing(0, 1, 0);
        if (CharacterJoint* cj = j.character) {
            axis = cj->axis;
            swing = cj->swingAxis;
        }
        // The relative rotation at the moment of connection is the rest pose.
        btTransform inA = JointFrame(axis, swing, pivotA);
        // restRelative is inverse(qA) * qB, so its inverse carries inA's basis into B's space. In
        // the rest pose both frames then have the same world orientation, and the joint angles
        // start at zero.
        btTransform inB(btMatrix3x3(ToBt(glm::inverse(j.restRelative))) * inA.getBasis(), pivotB);
        auto c = std::make_unique<CharacterLimitConstraint>(*a->body, bodyB, inA, inB);
        // Equal limits lock an axis. UpdateJoint widens the angles for a character joint only; a
        // joint of neither special kind stays fully locked.
        c->setLinearLowerLimit(btVector3(0, 0, 0));
        c->setLinearUpperLimit(btVector3(0, 0, 0));
        c->setAngularLowerLimit(btVector3(0, 0, 0));
        c->setAngularUpperLimit(btVector3(0, 0, 0));
        j.constraint = std::move(c);
    }
    dynamics.addConstraint(j.constraint.get(), !joint->enableCollision);
    j.bodyA = a->id;
    j.bodyB = idB;
    j.revision = joint->revision_;
    j.connected = conn;
    a->body->activate(true);
    if (b) b->body->activate(true);
    UpdateJoint(j);
}

void PhysicsWorld::Impl::UpdateJoint(JointRec& j) {
    if (!j.constraint) return;
    int passes = j.joint->solverIterations > 0 ? j.joint->solverIterations : -1;
    if (j.constraint->getOverrideNumSolverIterations() != passes) j.constraint->setOverrideNumSolverIterations(passes);
    if (SpringJoint* sj = j.spring) {
        auto* c = static_cast<DistanceLimitConstraint*>(j.constraint.get());
        float maxD = std::isfinite(sj->maxDistance) ? std::max(sj->maxDistance, 0.0f) : 1e6f;
        // Sleeping bodies would not react to a new length. They are woken only on a change, as
        // waking them on every call would keep them from sleeping.
        if (c->maxDistance != maxD) {
            c->maxDistance = maxD;
            c->getRigidBodyA().activate(true);
            c->getRigidBodyB().activate(true);
        }
    } else if (CharacterJoint* cj = j.character) {
        auto* c = static_cast<CharacterLimitConstraint*>(j.constraint.get());
        float lo = std::clamp(cj->lowTwistLimit.limit, -180.f, 180.f);
        float hi = std::clamp(cj->highTwistLimit.limit, -180.f, 180.f);
        if (lo > hi) std::swap(lo, hi);
        // The middle axis of Bullet's angle order cannot reach 90 degrees.
        float s1 = std::clamp(std::fabs(cj->swing1Limit.limit), 0.f, 85.f);
        float s2 = std::clamp(std::fabs(cj->swing2Limit.limit), 0.f, 180.f);
        const float d2r = Mathf::Deg2Rad;
        c->SetAngularLimits(btVector3(lo * d2r, -s1 * d2r, -s2 * d2r), btVector3(hi * d2r, s1 * d2r, s2 * d2r));
        c->limitsWhenNear = cj->limitsWhenNear;
        c->stepTime = lastDt;
        // Stiffness becomes the share of the limit error corrected per step. With a step of 0.02,
        // spring 10 gives 0.2, spring 100 gives 2 and is cut to 0.8, and spring 0 gives the
        // stiffest stop, 0.8.
        auto stopErp = [&](float spring) {
            return spring > 0 ? Mathf::Clamp(spring * lastDt, 0.01f, 0.8f) : 0.8f;
        };
        c->setParam(BT_CONSTRAINT_STOP_ERP, stopErp(cj->twistLimitSpring.spring), 3);
        c->setParam(BT_CONSTRAINT_STOP_ERP, stopErp(cj->swingLimitSpring.spring), 4);
        c->setParam(BT_CONSTRAINT_STOP_ERP, stopErp(cj->swingLimitSpring.spring), 5);
    }
}

void PhysicsWorld::Impl::SpringForces(JointRec& j) {
    SpringJoint* sj = j.spring;
    if (!sj || !j.constraint || sj->minDistance <= 0 || sj->spring <= 0) return;
    auto* c = static_cast<DistanceLimitConstraint*>(j.constraint.get());
    btVector3 pa = c->worldPivotA(), pb = c->worldPivotB();
    btVector3 d = pb - pa;
    btScalar len = d.length();
    if (len >= sj->minDistance || len < 1e-6f) return;
    btVector3 n = d / len;
    btRigidBody& A = c->getRigidBodyA();
    btRigidBody& B = c->getRigidBodyB();
    btVector3 ra = pa - A.getCenterOfMassPosition(), rb = pb - B.getCenterOfMassPosition();
    btScalar closing = (B.getVelocityInLocalPoint(rb) - A.getVelocityInLocalPoint(ra)).dot(n);
    // closing is positive while the anchors move apart, so damping then weakens the push and
    // strengthens it while they approach. With spring 50, minimum 1, length 0.6 and damper 5, a
    // closing of -2 gives 20 + 10 = 30.
    btScalar f = sj->spring * (sj->minDistance - len) - sj->damper * closing;
    if (!A.isStaticOrKinematicObject()) {
        A.applyForce(-n * f, ra);
        A.activate(true);
    }
    if (!B.isStaticOrKinematicObject()) {
        B.applyForce(n * f, rb);
        B.activate(true);
    }
}

void PhysicsWorld::Register(Joint* j) {
    if (!j || j->physics_ == this) return;
    j->physics_ = this;
    Impl::JointRec rec;
    rec.joint = j;
    rec.spring = dynamic_cast<SpringJoint*>(j);
    rec.character = dynamic_cast<CharacterJoint*>(j);
    impl_->joints.push_back(std::move(rec));
}

void PhysicsWorld::Unregister(Joint* j) {
    if (!j || j->physics_ != this) return;
    j->physics_ = nullptr;
    auto& js = impl_->joints;
    // The constraint must be out of the Bullet world before the erase below destroys the record
    // that owns it.
    for (auto& rec : js)
        if (rec.joint == j) impl_->DropConstraint(rec);
    js.erase(std::remove_if(js.begin(), js.end(), [j](const Impl::JointRec& r) { return r.joint == j; }), js.end());
}

}  // namespace lakeside
