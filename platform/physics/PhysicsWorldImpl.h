#pragma once
// The Bullet side of PhysicsWorld, shared by its sources (bodies, joints, contacts, queries).
// Included only by the physics sources, never by a header: Bullet stays out of sight.
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside {

class CharacterJoint;
class SpringJoint;

namespace physics_detail {

// Kinematic bodies hand Bullet their next pose through this; Bullet derives their velocity.
class PoseState : public btMotionState {
public:
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}  // poses are read back directly
};

}  // namespace physics_detail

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
        std::vector<physics_detail::ShapeBuild> shapes;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btCollisionShape> placeholder;
        std::unique_ptr<physics_detail::PoseState> motion;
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
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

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

    Impl();
    ~Impl();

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

    static btTransform PoseOf(const Transform& t);
    static bool Finite(const btTransform& t);

    // A transform broken by game code (NaN, infinity) leaves the body where it was.
    bool UsableFrame(const Body& b, btTransform& out) const;

    // Where a body's Bullet frame is, from the transforms (and a pending MovePosition).
    btTransform FrameOf(const Body& b) const;
    Transform& PoseSource(const Body& b) const;
    void RememberPose(Body& b);
    bool PoseMoved(const Body& b) const;

    // --- building --------------------------------------------------------------------

    struct Want {
        Kind kind;
        GameObject* owner;
        Rigidbody* rb;
        std::vector<Collider*> cols;
    };
    Rigidbody* RegisteredRigidbodyAbove(const Collider* c) const;
    void Sync();
    void Build(Body& b);

    // Takes the Bullet side down; the record and its contact pairs stay.
    void Teardown(Body& b);

    // Removes a body for good. Whoever it touched is told: now, or at the next step.
    void RemoveBody(Body* b, bool deliverNow);

    // --- rigidbody settings ----------------------------------------------------------

    static float DampingFor(float drag, float dt);
    void Apply(Body& b);

    // --- joints ----------------------------------------------------------------------

    void DropConstraint(JointRec& j);
    Body* RigidBodyOf(Rigidbody* rb);
    static btTransform JointFrame(const Vector3& axis, const Vector3& swing, const btVector3& origin);
    void EnsureJoint(JointRec& j);
    void UpdateJoint(JointRec& j);
    void SpringForces(JointRec& j);

    // --- the step --------------------------------------------------------------------

    void CheckShapes();
    void PreStep();

    std::vector<Body*> order;  // kept between steps, so a step allocates nothing here

    void PostStep();
    void Contacts();
    static bool Receives(GameObject* g);
    static void Send(GameObject* to, GameObject* other, const Event& e, const Collision& c);
    static void Deliver(const std::vector<Event>& events);

    // --- queries ---------------------------------------------------------------------

    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
    static bool HitTriggers(QueryTriggerInteraction q, bool global);

    struct Filter;
    static RaycastHit MakeHit(Collider* c, const Vector3& point, const Vector3& normal, float distance);

    struct RayCallback;
    // One ray through the world; empty when the ray has no length or no reach. all keeps
    // every hit, else only the nearest.
    std::vector<RaycastHit> CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                    bool hitTriggers, bool all);

    struct SweepCallback;

    struct OverlapCallback;
};

}  // namespace lakeside
