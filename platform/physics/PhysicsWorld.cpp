#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/CharacterLimitConstraint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DistanceLimitConstraint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

namespace lakeside {

using namespace physics_detail;

namespace {

constexpr float kTouchDistance = 0.01f;   // a collision counts while surfaces are this close
constexpr float kMaxRayLength = 100000.f;  // "infinite" rays stop here

// Kinematic bodies hand Bullet their next pose through this; Bullet derives their velocity.
class PoseState : public btMotionState {
public:
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}  // poses are read back directly
};

template <class Fn>
void Guarded(const char* what, Component* c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("{} of '{}' failed: {}", what, c && c->gameObject ? c->gameObject->name : std::string("?"),
                   e.what());
    }
}

}  // namespace

struct PhysicsWorld::Impl {
    enum class Kind { Rigid, Static, Solo };

    struct Applied {
        bool valid = false;
        bool kinematic = false;
        float mass = 0;
        bool gravity = true;
        btVector3 gravityVec{0, 0, 0};
        float drag = -1, angularDrag = -1, dt = 0;
        RigidbodyConstraints constraints = RigidbodyConstraints::Free;
        Vector3 com{0, 0, 0};
    };

    struct Body {
        uint64_t id = 0;
        Kind kind = Kind::Static;
        const void* key = nullptr;  // the rigidbody, solo collider or static object it stands for
        GameObject* owner = nullptr;
        Ref<GameObject> ownerRef;
        Rigidbody* rb = nullptr;  // Rigid: itself; Solo: the body it rides on, if any
        std::vector<Collider*> colliders;
        std::vector<size_t> digests;
        std::vector<Vector3> scales;
        std::vector<ShapeBuild> shapes;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btCollisionShape> placeholder;
        std::unique_ptr<PoseState> motion;
        std::unique_ptr<btRigidBody> body;
        Vector3 com{0, 0, 0};
        Vector3 poseP{0, 0, 0};
        Quaternion poseQ{1, 0, 0, 0};
        int depth = 0;
        bool needsRebuild = false;
        bool hasSavedVelocity = false;
        mutable bool warnedPose = false;
        btVector3 savedLinear{0, 0, 0}, savedAngular{0, 0, 0};
        Applied applied;

        bool IsTrigger() const { return kind == Kind::Solo && !colliders.empty() && colliders[0]->isTrigger; }
        bool IsDynamic() const { return kind == Kind::Rigid && rb && !applied.kinematic; }
        bool Moves() const { return kind == Kind::Rigid || (kind == Kind::Solo && rb); }
    };

    struct JointRec {
        Joint* joint = nullptr;
        SpringJoint* spring = nullptr;        // the joint's kind, looked up once
        CharacterJoint* character = nullptr;
        Rigidbody* own = nullptr;             // the body on the joint's object, as of ownFor
        uint64_t ownFor = 0;
        std::unique_ptr<btTypedConstraint> constraint;
        uint64_t bodyA = 0, bodyB = 0;  // 0: the world
        uint32_t revision = 0;
        Rigidbody* connected = nullptr;
        bool configured = false;  // the connected anchor was placed for this connection
        Quaternion restRelative{1, 0, 0, 0};  // own rotation⁻¹ · connected rotation when connected
        bool warned = false;
    };

    struct PairRec {
        Ref<GameObject> a, b;  // owners of the lower and higher body id
        bool trigger = false;
        Collision forA, forB;
    };

    struct Event {
        enum Type { Enter, Stay, Exit } type;
        bool trigger;
        Ref<GameObject> a, b;
        Collision forA, forB;
        bool toA = true, toB = true;
    };

    class Dispatcher : public btCollisionDispatcher {
    public:
        Dispatcher(btCollisionConfiguration* config, Impl* owner) : btCollisionDispatcher(config), impl(owner) {}
        Impl* impl;
    };

    // Pairs the rules say never meet drop their contact cache at once, so nothing stale is
    // solved or reported.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto& disp = static_cast<Dispatcher&>(d);
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!disp.impl->ShouldCollide(BodyRec(a), BodyRec(b))) {
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                d.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    static Body* BodyRec(const btCollisionObject* o) { return o ? static_cast<Body*>(o->getUserPointer()) : nullptr; }

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    World* world = nullptr;
    Vector3 gravity{0, -9.81f, 0};
    uint32_t ignore[32] = {};
    float lastDt = 0.02f;
    bool dirty = true;
    uint64_t nextId = 1;
    uint64_t rigidbodySet = 1;  // changes whenever a rigidbody joins or leaves

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> rigidbodies;
    std::vector<JointRec> joints;
    std::map<uint64_t, std::unique_ptr<Body>> bodies;
    std::unordered_map<const void*, Body*> byKey;
    std::unordered_map<const Collider*, Body*> colliderBody;
    std::map<std::pair<uint64_t, uint64_t>, PairRec> pairs;
    std::vector<Event> pendingExits;

    Impl() {
        dispatcher.setNearCallback(&NearCallback);
        // Lines and hooked fish are long light chains; they need more solver passes than crates.
        dynamics.getSolverInfo().m_numIterations = 30;
        dynamics.setGravity(ToBt(gravity));
        // A line's links are spawned on one spot; touching each other they would fly apart.
        ignore[Layers::Rope] |= 1u << Layers::Rope;
    }

    ~Impl() {
        for (auto& j : joints)
            if (j.constraint) dynamics.removeConstraint(j.constraint.get());
        for (auto& [id, b] : bodies)
            if (b->body) dynamics.removeRigidBody(b->body.get());
    }

    // --- rules -----------------------------------------------------------------------

    bool ShouldCollide(const Body* a, const Body* b) const {
        if (!a || !b || a == b) return false;
        if (a->colliders.empty() || b->colliders.empty()) return false;
        if (!a->rb && !b->rb) return false;  // two static things never meet
        if (a->rb && a->rb == b->rb) return false;
        int la = a->owner->layer, lb = b->owner->layer;
        if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && ((ignore[la] >> lb) & 1u)) return false;
        if (a->rb && lb >= 0 && lb < 32 && ((static_cast<uint32_t>(a->rb->excludeLayers) >> lb) & 1u)) return false;
        if (b->rb && la >= 0 && la < 32 && ((static_cast<uint32_t>(b->rb->excludeLayers) >> la) & 1u)) return false;
        if (!a->IsTrigger() && !b->IsTrigger() && !a->IsDynamic() && !b->IsDynamic()) return false;
        return true;
    }

    // --- poses -----------------------------------------------------------------------

    static btTransform PoseOf(const Transform& t) { return ToBt(t.position(), t.rotation()); }

    static bool Finite(const btTransform& t) {
        const btVector3& o = t.getOrigin();
        btQuaternion q = t.getRotation();
        return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
               std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
    }

    // A transform broken by game code (NaN, infinity) leaves the body where it was.
    bool UsableFrame(const Body& b, btTransform& out) const {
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
    btTransform FrameOf(const Body& b) const {
        if (b.kind == Kind::Solo) {
            const Collider* c = b.colliders[0];
            Vector3 off = c->transform->lossyScale() * c->ShapeOrigin();
            Quaternion q = c->transform->rotation();
            return ToBt(c->transform->position() + q * off, q);
        }
        Vector3 p = b.owner->transform.position();
        Quaternion q = b.owner->transform.rotation();
        if (b.kind == Kind::Rigid && b.rb) {
            if (b.rb->movePosition_) p = *b.rb->movePosition_;
            if (b.rb->moveRotation_) q = *b.rb->moveRotation_;
            return ToBt(p + q * b.com, q);
        }
        return ToBt(p, q);
    }

    Transform& PoseSource(const Body& b) const {
        return b.kind == Kind::Solo ? *b.colliders[0]->transform : b.owner->transform;
    }

    void RememberPose(Body& b) {
        Transform& t = PoseSource(b);
        b.poseP = t.position();
        b.poseQ = t.rotation();
    }

    bool PoseMoved(const Body& b) const {
        Transform& t = PoseSource(b);
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        return glm::any(glm::notEqual(p, b.poseP)) || q != b.poseQ;
    }

    // --- building --------------------------------------------------------------------

    struct Want {
        Kind kind;
        GameObject* owner;
        Rigidbody* rb;
        std::vector<Collider*> cols;
    };

    Rigidbody* RegisteredRigidbodyAbove(const Collider* c) const {
        for (const Transform* t = c->transform; t; t = t->parent())
            for (Rigidbody* rb : t->gameObject->GetComponents<Rigidbody>())
                if (rb->physics_ && rb->isActiveAndEnabled()) return rb;
        return nullptr;
    }

    void Sync() {
        if (!dirty) return;
        dirty = false;

        std::vector<const void*> order;
        std::unordered_map<const void*, Want> want;
        auto slot = [&](const void* key, Kind kind, GameObject* owner, Rigidbody* rb) -> Want& {
            auto it = want.find(key);
            if (it == want.end()) {
                order.push_back(key);
                it = want.emplace(key, Want{kind, owner, rb, {}}).first;
            }
            return it->second;
        };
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
            auto it = b->key ? want.find(b->key) : want.end();
            if (it == want.end() || it->second.kind != b->kind || it->second.owner != b->owner) gone.push_back(b.get());
        }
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
                    Teardown(b);
                    Build(b);
                }
            }
        }
        dynamics.updateAabbs();
    }

    void Build(Body& b) {
        b.needsRebuild = false;
        b.depth = 0;
        for (const Transform* t = b.owner->transform.parent(); t; t = t->parent()) ++b.depth;
        b.com = (b.kind == Kind::Rigid && b.rb) ? b.rb->centerOfMass : Vector3(0);
        b.applied = Applied{};
        b.digests.clear();
        b.scales.clear();
        b.shapes.clear();

        btTransform frame;
        if (!UsableFrame(b, frame)) frame = btTransform::getIdentity();
        btCollisionShape* shape = nullptr;
        for (Collider* c : b.colliders) {
            Vector3 scale = c->transform->lossyScale();
            ShapeBuild sb;
            c->BuildShape(sb, scale);
            b.digests.push_back(c->ShapeDigest());
            b.scales.push_back(scale);
            b.shapes.push_back(std::move(sb));
        }
        if (b.kind == Kind::Solo) {
            shape = b.shapes[0].shape.get();
        } else if (b.colliders.empty()) {
            b.placeholder = std::make_unique<btSphereShape>(0.05f);
            shape = b.placeholder.get();
        } else {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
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
        bool kinematic = b.kind == Kind::Solo ? moves : (b.kind == Kind::Rigid && b.rb->isKinematic);
        float mass = 0;
        btVector3 inertia(0, 0, 0);
        if (b.kind == Kind::Rigid && !kinematic) {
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
        body.setInterpolationWorldTransform(frame);
        body.setSleepingThresholds(0.05f, 0.05f);
        // Bullet marks every massless body static; a moving one must not be, or it is left
        // out of the list of bodies it integrates.
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
        if (b.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!moves) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        if (kinematic) body.setActivationState(DISABLE_DEACTIVATION);

        int group = moves ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
        int mask = moves ? btBroadphaseProxy::AllFilter : (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        if (b.colliders.empty()) mask = 0;
        dynamics.addRigidBody(&body, group, mask);

        if (b.kind == Kind::Rigid) {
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
    void Teardown(Body& b) {
        if (!b.body) return;
        if (b.kind == Kind::Rigid && b.applied.valid && !b.applied.kinematic) {
            b.hasSavedVelocity = true;
            b.savedLinear = b.body->getLinearVelocity();
            b.savedAngular = b.body->getAngularVelocity();
        }
        for (auto& j : joints)
            if (j.constraint && (j.bodyA == b.id || j.bodyB == b.id)) DropConstraint(j);
        dynamics.removeRigidBody(b.body.get());
        b.body.reset();
        b.motion.reset();
        b.compound.reset();
        b.placeholder.reset();
        b.shapes.clear();
    }

    // Removes a body for good. Whoever it touched is told: now, or at the next step.
    void RemoveBody(Body* b, bool deliverNow) {
        std::vector<Event> exits;
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->first.first == b->id || it->first.second == b->id) {
                Event e{Event::Exit, it->second.trigger, it->second.a, it->second.b, {}, {}};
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
            auto it = colliderBody.find(c);
            if (it != colliderBody.end() && it->second == b) colliderBody.erase(it);
        }
        if (b->key) {
            auto it = byKey.find(b->key);
            if (it != byKey.end() && it->second == b) byKey.erase(it);
        }
        bodies.erase(b->id);
        if (deliverNow)
            Deliver(exits);
        else
            for (auto& e : exits) pendingExits.push_back(std::move(e));
    }

    // --- rigidbody settings ----------------------------------------------------------

    static float DampingFor(float drag, float dt) {
        // Bullet scales velocity by (1 - d)^dt each step; the game's drag means v / (1 + drag·dt).
        if (drag <= 0 || dt <= 0) return 0;
        float keep = std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
        return Mathf::Clamp(1.0f - keep, 0, 1);
    }

    void Apply(Body& b) {
        if (b.kind != Kind::Rigid || !b.body || !b.rb) return;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        Applied& a = b.applied;
        if (rb.centerOfMass != b.com) {
            b.needsRebuild = true;
            dirty = true;
        }
        bool first = !a.valid;
        if (first || rb.isKinematic != a.kinematic || (!rb.isKinematic && rb.mass != a.mass)) {
            if (rb.isKinematic) {
                body.setMassProps(0, btVector3(0, 0, 0));
                // The world inverse inertia is cached: left stale, the solver would let a body
                // that was dynamic turn under joint impulses and soak them up.
                body.updateInertiaTensor();
                body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                       ~btCollisionObject::CF_STATIC_OBJECT);
                body.setActivationState(DISABLE_DEACTIVATION);
                if (b.motion) b.motion->pose = body.getWorldTransform();
            } else {
                float m = std::max(rb.mass, 1e-4f);
                btVector3 inertia(0, 0, 0);
                body.getCollisionShape()->calculateLocalInertia(m, inertia);
                body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                body.setMassProps(m, inertia);
                body.updateInertiaTensor();
                body.forceActivationState(ACTIVE_TAG);
                body.activate(true);
            }
            a.kinematic = rb.isKinematic;
            a.mass = rb.mass;
            a.gravity = !rb.useGravity;  // force the gravity block below
        }
        btVector3 g = rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0);
        if (first || rb.useGravity != a.gravity || g != a.gravityVec) {
            if (rb.useGravity)
                body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            else
                body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(g);
            a.gravity = rb.useGravity;
            a.gravityVec = g;
        }
        if (first || rb.drag != a.drag || rb.angularDrag != a.angularDrag || lastDt != a.dt) {
            body.setDamping(DampingFor(rb.drag, lastDt), DampingFor(rb.angularDrag, lastDt));
            a.drag = rb.drag;
            a.angularDrag = rb.angularDrag;
            a.dt = lastDt;
        }
        if (first || rb.constraints != a.constraints) {
            auto c = rb.constraints;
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

    // --- joints ----------------------------------------------------------------------

    void DropConstraint(JointRec& j) {
        if (!j.constraint) return;
        dynamics.removeConstraint(j.constraint.get());
        j.constraint.reset();
        j.bodyA = j.bodyB = 0;
    }

    Body* RigidBodyOf(Rigidbody* rb) {
        if (!rb || !rb->physics_) return nullptr;
        auto it = byKey.find(rb);
        return (it != byKey.end() && it->second->kind == Kind::Rigid && it->second->body) ? it->second : nullptr;
    }

    static btTransform JointFrame(const Vector3& axis, const Vector3& swing, const btVector3& origin) {
        Vector3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3(1, 0, 0);
        Vector3 y = swing - x * glm::dot(swing, x);
        if (glm::length(y) < 1e-6f) y = std::fabs(x.y) < 0.9f ? Vector3(0, 1, 0) - x * x.y : Vector3(1, 0, 0) - x * x.x;
        y = glm::normalize(y);
        Vector3 z = glm::cross(x, y);
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        return btTransform(basis, origin);
    }

    void EnsureJoint(JointRec& j) {
        Joint* joint = j.joint;
        if (!joint->isActiveAndEnabled()) {
            DropConstraint(j);
            return;
        }
        if (j.ownFor != rigidbodySet || (j.own && !j.own->isActiveAndEnabled())) {
            j.own = nullptr;
            for (Rigidbody* rb : joint->gameObject->GetComponents<Rigidbody>())
                if (rb->isActiveAndEnabled()) j.own = rb;
            j.ownFor = rigidbodySet;
        }
        Body* a = RigidBodyOf(j.own);
        Rigidbody* conn = joint->connectedBody.get();
        Body* b = conn ? RigidBodyOf(conn) : nullptr;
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
            btTransform inB(btMatrix3x3(ToBt(glm::inverse(j.restRelative))) * inA.getBasis(), pivotB);
            auto c = std::make_unique<CharacterLimitConstraint>(*a->body, bodyB, inA, inB);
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

    void UpdateJoint(JointRec& j) {
        if (!j.constraint) return;
        int passes = j.joint->solverIterations > 0 ? j.joint->solverIterations : -1;
        if (j.constraint->getOverrideNumSolverIterations() != passes) j.constraint->setOverrideNumSolverIterations(passes);
        if (SpringJoint* sj = j.spring) {
            auto* c = static_cast<DistanceLimitConstraint*>(j.constraint.get());
            float maxD = std::isfinite(sj->maxDistance) ? std::max(sj->maxDistance, 0.0f) : 1e6f;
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
            auto stopErp = [&](float spring) {
                return spring > 0 ? Mathf::Clamp(spring * lastDt, 0.01f, 0.8f) : 0.8f;
            };
            c->setParam(BT_CONSTRAINT_STOP_ERP, stopErp(cj->twistLimitSpring.spring), 3);
            c->setParam(BT_CONSTRAINT_STOP_ERP, stopErp(cj->swingLimitSpring.spring), 4);
            c->setParam(BT_CONSTRAINT_STOP_ERP, stopErp(cj->swingLimitSpring.spring), 5);
        }
    }

    void SpringForces(JointRec& j) {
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

    // --- the step --------------------------------------------------------------------

    void CheckShapes() {
        for (auto& [id, b] : bodies) {
            if (!b->body) continue;
            for (size_t i = 0; i < b->colliders.size(); ++i) {
                const Collider* c = b->colliders[i];
                if (c->ShapeDigest() != b->digests[i] || c->transform->lossyScale() != b->scales[i] ||
                    c->NeedsOwnBody() != (b->kind == Kind::Solo)) {
                    b->needsRebuild = true;
                    dirty = true;
                    break;
                }
            }
        }
    }

    void PreStep() {
        for (auto& [id, bp] : bodies) {
            Body& b = *bp;
            if (!b.body) continue;
            if (b.kind == Kind::Rigid) {
                Apply(b);
                Rigidbody& rb = *b.rb;
                btTransform f;
                if (b.applied.kinematic) {
                    if (UsableFrame(b, f)) b.motion->pose = f;
                } else if (rb.movePosition_ || rb.moveRotation_ || PoseMoved(b)) {
                    if (UsableFrame(b, f)) {
                        b.body->setWorldTransform(f);
                        b.body->setInterpolationWorldTransform(f);
                        b.body->activate(true);
                    }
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
        for (auto& j : joints) EnsureJoint(j);
        for (auto& j : joints) {
            UpdateJoint(j);
            SpringForces(j);
        }
    }

    std::vector<Body*> order;  // kept between steps, so a step allocates nothing here

    void PostStep() {
        order.clear();
        for (auto& [id, b] : bodies)
            if (b->body && b->kind == Kind::Rigid) order.push_back(b.get());
        // Parents first, so a child's pose is written into its parent's new frame.
        std::stable_sort(order.begin(), order.end(), [](Body* x, Body* y) { return x->depth < y->depth; });
        for (Body* b : order) {
            Rigidbody& rb = *b->rb;
            Transform& t = b->owner->transform;
            if (b->applied.kinematic) {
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
            RememberPose(*b);
        }
        for (auto& j : joints)
            if (SpringJoint* sj = j.spring; sj && j.constraint)
                sj->currentDistance_ = static_cast<DistanceLimitConstraint*>(j.constraint.get())->distance();
    }

    void Contacts() {
        std::map<std::pair<uint64_t, uint64_t>, PairRec> now;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            Body* A = BodyRec(m->getBody0());
            Body* B = BodyRec(m->getBody1());
            if (!A || !B || !ShouldCollide(A, B)) continue;
            bool trigger = A->IsTrigger() || B->IsTrigger();
            float limit = trigger ? 0.0f : kTouchDistance;
            int best = -1;
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() <= limit &&
                    (best < 0 || m->getContactPoint(p).getDistance() < m->getContactPoint(best).getDistance()))
                    best = p;
            if (best < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(best);
            bool swap = A->id > B->id;
            Body* lo = swap ? B : A;
            Body* hi = swap ? A : B;
            auto key = std::make_pair(lo->id, hi->id);
            auto found = now.find(key);
            if (found != now.end()) continue;
            PairRec rec;
            rec.a = lo->owner;
            rec.b = hi->owner;
            rec.trigger = trigger;
            // Bullet's normal points from body 1 toward body 0.
            Vector3 normalTo0 = FromBt(pt.m_normalWorldOnB);
            Vector3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            Vector3 v0 = FromBt(btRigidBody::upcast(m->getBody0())->getLinearVelocity());
            Vector3 v1 = FromBt(btRigidBody::upcast(m->getBody1())->getLinearVelocity());
            Vector3 nLo = swap ? -normalTo0 : normalTo0;
            Vector3 vLo = swap ? v1 : v0, vHi = swap ? v0 : v1;
            rec.forA = Collision{hi->owner, point, nLo, vLo - vHi};
            rec.forB = Collision{lo->owner, point, -nLo, vHi - vLo};
            now.emplace(key, std::move(rec));
        }

        std::vector<Event> events;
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
        pairs = std::move(now);
        Deliver(events);
    }

    static bool Receives(GameObject* g) { return g && !g->isPendingDestroy() && g->activeInHierarchy(); }

    static void Send(GameObject* to, GameObject* other, const Event& e, const Collision& c) {
        if (!Receives(to) || !other) return;
        // The other side may be leaving (inactive) only for an exit.
        if (e.type != Event::Exit && !Receives(other)) return;
        std::vector<Ref<Component>> comps;
        for (auto& comp : to->components()) comps.emplace_back(comp.get());
        for (auto& ref : comps) {
            Component* comp = ref.get();
            if (!comp || !comp->isActiveAndEnabled() || !Receives(to)) continue;
            Collision col = c;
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

    static void Deliver(const std::vector<Event>& events) {
        for (const Event& e : events) {
            GameObject* a = e.a.get();
            GameObject* b = e.b.get();
            if (!a || !b) continue;
            if (e.toA) Send(a, b, e, e.forA);
            if (e.toB) Send(b, a, e, e.forB);
        }
    }

    // --- queries ---------------------------------------------------------------------

    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const {
        Body* b = BodyRec(o);
        if (!b || b->colliders.empty()) return nullptr;
        if (b->colliders.size() == 1) return b->colliders[0];
        if (childIndex < 0 || childIndex >= static_cast<int>(b->colliders.size())) return nullptr;
        return b->colliders[childIndex];
    }

    static bool HitTriggers(QueryTriggerInteraction q, bool global) {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
    }

    struct Filter {
        int mask;
        bool triggers;
        bool Accepts(const btCollisionObject* o) const {
            Body* b = BodyRec(o);
            if (!b || b->colliders.empty()) return false;
            return triggers || !b->IsTrigger();
        }
        bool Accepts(const Collider* c) const { return c && LayerMask::Contains(mask, c->gameObject->layer); }
    };

    static RaycastHit MakeHit(Collider* c, const Vector3& point, const Vector3& normal, float distance) {
        RaycastHit h;
        h.collider = c;
        h.rigidbody = c->attachedRigidbody();
        h.point = point;
        h.normal = glm::length(normal) > 0 ? glm::normalize(normal) : normal;
        h.distance = distance;
        return h;
    }

    struct RayCallback : btCollisionWorld::RayResultCallback {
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
            if (!filter.Accepts(c)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RaycastHit h = MakeHit(c, FromBt(from.lerp(to, r.m_hitFraction)), FromBt(n), r.m_hitFraction * length);
            m_collisionObject = r.m_collisionObject;
            if (all) {
                auto same = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& x) { return x.collider == c; });
                if (same == hits.end())
                    hits.push_back(h);
                else if (h.distance < same->distance)
                    *same = h;
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            hits.assign(1, h);
            return r.m_hitFraction;
        }
    };

    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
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
            m_closestHitFraction = r.m_hitFraction;
            hit = MakeHit(c, FromBt(r.m_hitPointLocal), FromBt(n), r.m_hitFraction * length);
            found = true;
            return r.m_hitFraction;
        }
    };

    struct OverlapCallback : btCollisionWorld::ContactResultCallback {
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
            if (cp.getDistance() > 0) return 0;
            bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
            int index = firstIsProbe ? index1 : index0;
            Collider* c = impl->ColliderOf(other->getCollisionObject(), index);
            if (filter.Accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    };
};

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
            b->body->activate(true);
        }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignoreIt) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warn("IgnoreLayerCollision: layers must be 0..31, got {} and {}", a, b);
        return;
    }
    if (ignoreIt) {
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
    if (dt <= 0) return;
    m.lastDt = dt;
    m.CheckShapes();
    m.Sync();
    m.PreStep();
    m.dynamics.stepSimulation(dt, 0, dt);
    m.PostStep();
    m.Contacts();
}

void PhysicsWorld::ObjectDestroyed(World&, GameObject* object) {
    // Components leave on OnDisable; this only catches a body whose owner went first.
    std::vector<Impl::Body*> stale;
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
    for (auto& [id, b] : m.bodies)
        if (b->kind == Impl::Kind::Solo && b->rb == rb) riders.push_back(b.get());
    for (Impl::Body* b : riders) {
        m.Teardown(*b);
        b->rb = nullptr;
        b->needsRebuild = true;
    }
    auto it = m.byKey.find(rb);
    if (it != m.byKey.end()) m.RemoveBody(it->second, true);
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
    for (auto& rec : js)
        if (rec.joint == j) impl_->DropConstraint(rec);
    js.erase(std::remove_if(js.begin(), js.end(), [j](const Impl::JointRec& r) { return r.joint == j; }), js.end());
}

void* PhysicsWorld::BodyOf(Rigidbody* rb) {
    Impl& m = *impl_;
    m.Sync();
    Impl::Body* b = m.RigidBodyOf(rb);
    if (!b) return nullptr;
    m.Apply(*b);
    if (b->needsRebuild) {
        m.Sync();
        b = m.RigidBodyOf(rb);
    }
    return b ? b->body.get() : nullptr;
}

void PhysicsWorld::ApplySettings(Rigidbody* rb) { BodyOf(rb); }

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (auto& [id, b] : impl_->bodies) n += b->body ? 1 : 0;
    return n;
}

int PhysicsWorld::jointCount() const {
    int n = 0;
    for (auto& j : impl_->joints) n += j.constraint ? 1 : 0;
    return n;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    Impl& m = *impl_;
    float len = glm::length(direction);
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance > 0)) return false;
    m.Sync();
    float dist = std::min(maxDistance, kMaxRayLength);
    Impl::RayCallback cb;
    cb.impl = &m;
    cb.filter = {layerMask, m.HitTriggers(triggers, queriesHitTriggers)};
    cb.all = false;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction / len * dist);
    cb.length = dist;
    m.dynamics.rayTest(cb.from, cb.to, cb);
    if (cb.hits.empty()) return false;
    if (hit) *hit = cb.hits[0];
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    float len = glm::length(direction);
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance > 0)) return {};
    m.Sync();
    float dist = std::min(maxDistance, kMaxRayLength);
    Impl::RayCallback cb;
    cb.impl = &m;
    cb.filter = {layerMask, m.HitTriggers(triggers, queriesHitTriggers)};
    cb.all = true;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + direction / len * dist);
    cb.length = dist;
    m.dynamics.rayTest(cb.from, cb.to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.hits;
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
