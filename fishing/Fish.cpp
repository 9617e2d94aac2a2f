/*
 * Builds the fish and its effects from templates and moves a hooked fish through the water. The
 * fish swims toward a random target to one side of a control point, which faces the rod tip and
 * drifts after the fish. Awake makes the control point, ConnectToHook ties the fish to the rig,
 * and Start picks the first target. From then on FixedUpdate moves the wake, the control point and
 * the fish, plays jumps and wears down the fish's power with the line tension.
 */
#include "fishing/Fish.h"
#include "fishing/PluskWater.h"

#include <mutex>

#include "core/GameFish.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/Rod.h"
#include "fishing/RopeLink.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace lakeside {

namespace {

// glm looks down -Z; our forward is +Z.
Quaternion LookRotation(const Vector3& dir) {
    // The direction must not be zero, as it cannot be normalized; the callers test its length
    // first.
    Vector3 d = glm::normalize(dir);
    Vector3 up(0, 1, 0);
    // A direction along the up axis leaves the roll undefined, so a nearly vertical one takes Z as
    // up.
    if (std::abs(glm::dot(d, up)) > 0.9999f) up = Vector3(0, 0, 1);
    return glm::quatLookAt(-d, up);
}

float Distance(const Vector3& a, const Vector3& b) { return glm::distance(a, b); }

// What a swing's probe may hit: not the line, the angler or the fish itself.
int SwingRayMask() {
    return Physics::DefaultRaycastLayers & ~(1 << Layers::Rope) & ~(1 << Layers::Player) & ~(1 << Layers::Fish);
}

GameObject* BuildFishModel(World& w, Transform* parent, const std::string& model) {
    GameObject* root = w.CreateObject("Fish", parent);
    root->layer = Layers::Fish;
    root->tag = "Fish";
    auto* rb = root->AddComponent<Rigidbody>();
    // Kinematic, because the code sets position and rotation itself and forces must not move it as
    // well.
    rb->isKinematic = true;
    rb->useGravity = true;
    rb->mass = 0.5f;
    auto* col = root->AddComponent<SphereCollider>();
    col->radius = 0.05f;
    col->isTrigger = true;
    // The rig end swings freely under the fish; its limits only matter when it nears them.
    auto* joint = root->AddComponent<CharacterJoint>();
    joint->limitsWhenNear = true;
    joint->solverIterations = RopeLink::kFightSolverPasses;
    // The rod scales the root by length in cm x 0.05; a unit body at 0.2 of that is the
    // fish's length in metres.
    GameObject* body = w.CreateObject("Body", &root->transform);
    body->layer = Layers::Fish;
    body->transform.localScale = Vector3(0.2f);
    auto* mr = body->AddComponent<MeshRenderer>();
    if (!model.empty() && MeshLibrary::Find(model)) {
        mr->meshName = model;
    } else {
        // A plain fish until the species has its own body.
        mr->meshName = "sphere";
        body->transform.localScale = Vector3(0.05f, 0.06f, 0.2f);
        mr->material->color = Color(0.45f, 0.5f, 0.38f, 1);
    }
    auto* fish = root->AddComponent<Fish>();
    fish->controlPointPrefab = Template::Find(Fish::kControlPoint);
    fish->smugsWaterPrefab = Template::Find(Fish::kWake);
    return root;
}

GameObject* BuildControlPoint(World& w, Transform* parent) { return w.CreateObject("FishControlPoint", parent); }

GameObject* BuildWake(World& w, Transform* parent) {
    GameObject* g = w.CreateObject("FishWake", parent);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->emissionRate = 14;
    ps->startLifetime = 1.4f;
    ps->startSpeed = 0.15f;
    ps->startSize = 0.18f;
    ps->endSize = 3;
    ps->endAlpha = 0;
    ps->startColor = Color(0.92f, 0.96f, 1, 0.5f);
    ps->shape = ParticleSystem::Shape::Circle;
    ps->shapeRadius = 0.15f;
    return g;
}

// A splash that clears itself away once its drops have fallen.
GameObject* BuildSplash(World& w, Transform* parent) {
    GameObject* g = w.CreateObject("WaterPlusk", parent);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.3f;
    // No steady flow: the drops come from the burst alone.
    ps->emissionRate = 0;
    ps->bursts = {{0, 40}};
    ps->startLifetime = 0.9f;
    ps->startSpeed = 3.5f;
    ps->startSize = 0.12f;
    ps->gravityModifier = 0.9f;
    ps->startColor = Color(0.9f, 0.95f, 1, 0.85f);
    ps->shapeAngle = 30;
    g->AddComponent<PluskWater>();
    // The burst comes at the start and drops live 0.9 s, so all are gone well before the 2 s are
    // up.
    w.Destroy(g, 2.f);
    return g;
}

}  // namespace

// A weight of 1 or less gives 0.2, 3 gives 0.6, and 5.5 or more stays at 1.1.
float Fish::SplashScale(float weight) { return Mathf::Clamp(0.2f * weight, 0.2f, 1.1f); }

void Fish::RegisterTemplates(const std::vector<GameFish>& species) {
    // Unlike a call-once guard, the lock lets a later call register another species list, one
    // caller at a time.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Template::Register(Template(kControlPoint, BuildControlPoint));
    Template::Register(Template(kWake, BuildWake));
    // A splash template that is already registered is kept.
    if (!Template::Find(kSplash)) Template::Register(Template(kSplash, BuildSplash));
    for (const GameFish& s : species)
        for (const std::string& model : s.model)
            if (!model.empty())
                Template::Register(Template(model, [model](World& w, Transform* parent) {
                    // The name is captured by value because the builder runs long after the loop's
                    // reference is gone.
                    return BuildFishModel(w, parent, model);
                }));
}

void Fish::Awake() {
    // The fish is moved by code and its collider is a trigger nobody listens to against the
    // water or the lake bed; those overlaps would only cost a query every step.
    Physics::IgnoreLayerCollision(Layers::Fish, Layers::Water);
    Physics::IgnoreLayerCollision(Layers::Fish, Layers::Terrain);
    _rigibody = gameObject->GetComponent<Rigidbody>();
    if (_rigibody) _rigibody->centerOfMass = Vector3(0, 0, -1);
    // Made at once so the line has its point to pull from the first step on.
    GameObject* cp = controlPointPrefab ? controlPointPrefab.Instantiate() : world().CreateObject("FishControlPoint");
    if (cp) {
        cp->transform.SetPosition(transform->position());
        cp->transform.SetRotation(transform->rotation());
        controlPoint = cp;
    }
}

void Fish::Start() {
    started_ = true;
    if (controlPoint) {
        // The fish may have been placed after Awake, so the point is brought to it again.
        controlPoint->transform.SetPosition(transform->position());
        controlPoint->transform.SetRotation(transform->rotation());
    }
    RandomDstMovePoint();
    if (smugsWaterPrefab) {
        if (GameObject* wake = smugsWaterPrefab.Instantiate(transform)) {
            wake->transform.SetPosition(transform->position());
            smugsWater = wake;
            smugsWaterParticle = wake->GetComponent<ParticleSystem>();
        }
    }
}

void Fish::OnDestroy() {
    // The control point has no parent, so it would outlive the fish if it were not destroyed here.
    if (controlPoint) world().Destroy(controlPoint.get());
    controlPoint = nullptr;
}

void Fish::ConnectToHook(GameObject* body) {
    if (!body) return;
    transform->SetPosition(body->transform.position());
    // Before Start the control point jumps along with the fish; afterwards it stays, so that a new
    // connection does not disturb a running fight.
    if (controlPoint && !started_) controlPoint->transform.SetPosition(body->transform.position());
    if (auto* joint = gameObject->GetComponent<CharacterJoint>()) {
        joint->connectedBody = body->GetComponent<Rigidbody>();
        // The joint is set up again after the fish has moved and the new body is known, so it
        // starts from the current positions.
        joint->Reconnect();
    }
}

void Fish::lookAtFish(const Vector3& target) {
    Vector3 d = target - transform->position();
    if (glm::length(d) < 1e-6f) return;
    // Turns by a share of the remaining angle: at a 0.02 s step that is 0.06 of it, so the turn
    // eases out.
    transform->SetRotation(glm::slerp(transform->rotation(), LookRotation(d), Mathf::Clamp01(3.f * Time::fixedDeltaTime())));
}

void Fish::AddJump() {
    // Just sets the flag and makes the splash; FixedUpdate carries out the jump in its next steps.
    isJump = true;
    AddBigSplashWater();
}

void Fish::AddBigSplashWater() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub) return;
    Vector3 p = transform->position();
    // The splash sits at the water level and not at the fish's depth.
    Vector3 at(p.x, Rod::WaterLevel() + 0.2f, p.z);
    if (GameObject* splash = hub->waterPluskPrefab.Instantiate()) {
        splash->transform.SetPosition(at);
        splash->transform.localScale = Vector3(SplashScale(weight));
    }
    hub->MakeWaterWave(at);
}

void Fish::WaterEffects() {
    if (!smugsWater || !smugsWaterParticle || smugsWaterParticle->isStopped()) return;
    Vector3 p = transform->position();
    // The wake is a child of the fish and would sink with it, so it is put back just above the
    // surface each step.
    smugsWater->transform.SetPosition({p.x, Rod::WaterLevel() + 0.001f, p.z});
}

void Fish::StopWaterFX() {
    if (smugsWaterParticle) smugsWaterParticle->Stop();
}

void Fish::ControlPoint() {
    if (!controlPoint) return;
    Transform& cp = controlPoint->transform;
    Vector3 c = cp.position();
    if (_rod && !_rod->linePoints.empty() && _rod->linePoints[0]) {
        Vector3 tip = _rod->linePoints[0]->position();
        // Height is dropped so the point stays level; its right axis, which FlipSide uses, then
        // lies across the line to the rod tip.
        Vector3 flat(tip.x - c.x, 0, tip.z - c.z);
        if (glm::length(flat) > 1e-6f) cp.SetRotation(LookRotation(flat));
    }
    float dt = Time::fixedDeltaTime();
    // The speed grows with the distance to the target: 2 m away gives 0.6 m/s. The fish itself is
    // what the point moves to.
    cp.SetPosition(MoveTowards(c, transform->position(), dt * Distance(dstPointMove, c) * 0.3f));
}

void Fish::FlipSide() {
    Vector3 right = controlPoint ? controlPoint->transform.right() : transform->right();
    Vector3 d = dirMove - right;
    // Takes the right side unless the fish is already going that way, then the left. The
    // comparison has a small tolerance, and once the control point has turned the old direction no
    // longer matches, so right is chosen again.
    dirMove = glm::dot(d, d) < 1e-10f ? -right : right;
}

void Fish::RandomDstMovePoint() {
    Vector3 c = controlPoint ? controlPoint->transform.position() : transform->position();
    FlipSide();
    RaycastHit hit;
    // Looks as far as the longest possible swing. Anything but water in the way sends the fish to
    // the other side, which is not probed.
    if (Physics::Raycast(c, dirMove, hit, weight + 1.f, SwingRayMask())) {
        GameObject* g = hit.gameObject();
        if (g && g->tag != "Water") FlipSide();
    }
    // A fish of weight 2 swings between 0.2 and 3 m, so heavier fish can range wider.
    float r = Random::Range(0.2f, weight + 1.f);
    float level = Rod::WaterLevel();
    dstPointMove = c + dirMove * r;
    // The target lies between the surface and 1 m below it, whatever the control point's height.
    dstPointMove.y = Random::Range(level - 1.f, level);
    // Longer swings are faster: 3 m gives 1.5 m/s, and from 4 m on it stays at 2.
    speed = Mathf::Clamp(0.5f * r, 0.5f, 2.f);
    if (Random::Range(0, 2) == 0) AddJump();
}

void Fish::FixedUpdate() {
    WaterEffects();
    // While the fish is brought to hand its movement is left alone; just the wake is still
    // updated.
    if (gettingToHand) return;
    ControlPoint();
    float dt = Time::fixedDeltaTime();
    Vector3 p = transform->position();
    // On arrival the step ends with a new target, and movement goes on in the next one.
    if (Distance(p, dstPointMove) < 0.2f) {
        RandomDstMovePoint();
        return;
    }
    if (!isJump) {
        Vector3 flat(dstPointMove.x - p.x, 0, dstPointMove.z - p.z);
        if (glm::length(flat) > 1e-6f)
            transform->SetRotation(glm::slerp(transform->rotation(), LookRotation(flat), Mathf::Clamp01(10.f * dt)));
    } else {
        float base = Rod::WaterLevel() - 0.5f;
        // The rise lasts until jumping_time runs out. From 1 at 1.5 per second that is about 0.67
        // s, and at 1 m/s this phase lifts the fish by no more than about 0.67 m, even if
        // jumpHeightRandom is larger.
        if (jumping_time > 0) {
            p.y = Mathf::MoveTowards(p.y, base + jumpHeightRandom, dt);
            transform->SetPosition(p);
            jumping_time = Mathf::MoveTowards(jumping_time, 0, 1.5f * dt);
            transform->localRotation = glm::normalize(
                transform->localRotation *
                glm::angleAxis(jumping_time * 10.f * Mathf::Deg2Rad, glm::normalize(Vector3(-1, 0, 1))));
            // Rising gives back a little power, 0.01 per second up to 1.
            power = Mathf::MoveTowards(power, 1.f, 0.01f * dt);
        } else {
            // Falls at twice the rising speed, while the nose tips by a fixed 10 degrees per step,
            // not per second.
            p.y = Mathf::MoveTowards(p.y, base, 2.f * dt);
            transform->SetPosition(p);
            transform->localRotation =
                glm::normalize(transform->localRotation * glm::angleAxis(10.f * Mathf::Deg2Rad, Vector3(-1, 0, 0)));
            // MoveTowards ends exactly on its target, so the equality holds. Landing resets the
            // timer and draws the height for the next jump.
            if (p.y == base) {
                AddBigSplashWater();
                jumping_time = 1;
                isJump = false;
                jumpHeightRandom = Random::Range(0.2f, 1.1f);
            }
        }
    }
    // Read again because the jump may have moved the fish.
    p = transform->position();
    // Within 1 m it goes straight to the target; farther out it swims along its nose, so its path
    // curves as it turns.
    if (Distance(p, dstPointMove) <= 1.f)
        transform->SetPosition(MoveTowards(p, dstPointMove, speed * dt));
    else
        transform->SetPosition(p + transform->forward() * speed * dt);
    if (controlPoint) {
        Vector3 c = controlPoint->transform.position();
        float d = Distance(transform->position(), c);
        // Keeps the fish near its control point: at 3 m away it turns back toward it at 3 m/s,
        // above the usual limit of 2.
        if (d > 2.f) {
            dstPointMove = c;
            speed = d;
        }
    }
    float tension = _rod ? _rod->GetLinesTension() : 0.f;
    // Tension tires the fish down to 0.2 at the lowest: a tension of 2 costs 0.01 per second, as
    // much as a rising jump gives back.
    power = Mathf::MoveTowards(power, 0.2f, dt * tension * 0.005f);
}

}  // namespace lakeside
