/*
 * Simulates a floating hull with stateless helpers that act on a Rigidbody. Prepare sets the body
 * up once; Float adds forces for the current position, so it has to run again for each physics
 * step. HoldOffShore relies on WaterAhead, which in turn compares DepthAt with kMinDepth.
 */
#include "fishing/BoatHull.h"

#include "platform/engine/Transform.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace lakeside {

void BoatHull::Prepare(Rigidbody& body, float mass) {
    body.mass = mass;
    body.useGravity = true;
    body.isKinematic = false;
    body.drag = kWaterDrag;
    body.angularDrag = kWaterTurnDrag;
    // A flat-bottomed boat on a lake never rolls over; only its heading turns.
    body.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    body.excludeLayers |= 1 << Layers::Player;  // the seated angler rides, never pushes
}

void BoatHull::Float(Rigidbody& body, const Transform& hull, Vector3 h, float waterLevel) {
    // Each corner bears a quarter of the weight. With all four at kDraft the springs add up to
    // mass * 9.81, so the hull rests 0.15 m deep whatever its mass.
    const float share = body.mass * 9.81f / 4;
    for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f}) {
            Vector3 p = hull.TransformPoint(Vector3(sx * h.x, -h.y, sz * h.z));
            float depth = waterLevel - p.y;
            if (depth <= 0) continue;
            // A spring that balances the weight at the draft, damped so the boat settles.
            float lift = share * std::min(depth / kDraft, 4.f);
            // Works against vertical motion both ways: a corner rising at 1 m/s loses 0.6 of its
            // share of lift, a sinking one gains as much. The spring itself stops growing at 4
            // shares, reached 0.6 m down.
            float damping = share * 0.6f * body.GetPointVelocity(p).y;
            body.AddForceAtPosition(Vector3(0, lift - damping, 0), p);
        }
}

float BoatHull::DepthAt(Vector3 point, float waterLevel) {
    RaycastHit hit;
    // Starts 30 m above the water so that banks are hit from above and give a negative depth; the
    // 80 m ray ends 50 m below the surface. No hit counts as land.
    Vector3 from(point.x, waterLevel + 30, point.z);
    if (!Physics::Raycast(from, Vector3(0, -1, 0), hit, 80, 1 << Layers::Terrain, QueryTriggerInteraction::Ignore))
        return -1;
    return waterLevel - hit.point.y;
}

bool BoatHull::WaterAhead(const Transform& hull, float ahead, float waterLevel) {
    Vector3 fwd = hull.forward();
    fwd.y = 0;
    // A hull pointing straight up or down has no heading to normalise, so nothing is held back.
    if (glm::length(fwd) < 1e-4f) return true;
    Vector3 p = hull.position() + glm::normalize(fwd) * ahead;
    return DepthAt(p, waterLevel) >= kMinDepth;
}

void BoatHull::HoldOffShore(Rigidbody& body, const Transform& hull, float length, float waterLevel) {
    Vector3 fwd = hull.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-4f) return;
    fwd = glm::normalize(fwd);
    Vector3 v = body.velocity();
    float along = glm::dot(v, fwd);
    if (std::fabs(along) < 1e-3f) return;
    // Looks the way the boat is really moving, so one going astern is checked behind its stern.
    if (WaterAhead(hull, along > 0 ? length : -length, waterLevel)) return;
    // Takes out only the motion along the heading; sideways drift and the bobbing from Float carry
    // on.
    body.SetVelocity(v - fwd * along);
}

void BoatHull::Wake(ParticleSystem* wake, const Rigidbody& body) {
    if (!wake) return;
    Vector3 v = body.velocity();
    v.y = 0;
    // A kinematic body counts as at rest whatever its velocity.
    bool underWay = !body.isKinematic && glm::length(v) >= kWakeSpeed;
    if (underWay && !wake->isPlaying()) wake->Play();
    else if (!underWay && wake->isPlaying()) wake->Stop();
}

}  // namespace lakeside
