#pragma once
#include "platform/engine/Math.h"

namespace lakeside {

class ParticleSystem;
class Rigidbody;
class Transform;

// What the water does to a hull: it floats at its draft, the water slows it, and shallow
// water or the edge of the lake stops its thrust.
class BoatHull {
public:
    static constexpr float kDraft = 0.15f;       // metres under water at rest
    static constexpr float kMinDepth = 0.5f;     // shallower than this ahead: no thrust that way
    static constexpr float kWaterDrag = 0.8f;    // linear damping per second
    static constexpr float kWaterTurnDrag = 1.5f;

    // Sets up a body that floats: gravity on, no rolling or pitching, water drag.
    static void Prepare(Rigidbody& body, float mass);
    // Buoyancy at the four corners of a hull of these half extents (local, about the body).
    static void Float(Rigidbody& body, const Transform& hull, Vector3 halfExtents, float waterLevel);
    // Water depth under a point; negative on land and out of the scene.
    static float DepthAt(Vector3 point, float waterLevel);
    // Whether the water `ahead` metres along the hull's forward axis (negative: astern) is deep enough.
    static bool WaterAhead(const Transform& hull, float ahead, float waterLevel);
    // Stops the hull running on toward shallow water it should not reach.
    static void HoldOffShore(Rigidbody& body, const Transform& hull, float length, float waterLevel);
    // Foam astern while the hull is under way, none at rest.
    static constexpr float kWakeSpeed = 0.8f;  // metres per second before the water shows it
    static void Wake(ParticleSystem* wake, const Rigidbody& body);
};

}  // namespace lakeside
