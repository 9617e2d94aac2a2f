/*
 * Sets how far each link's joint may stretch and holds main-line links on the water. Leader links
 * get a fixed stretch and skip the surface handling, so they can sink.
 */
#include "fishing/RopeLink.h"

#include "fishing/Rod.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

namespace lakeside {

void RopeLink::Awake() {
    _rigidbody = GetComponent<Rigidbody>();
    springJoin = GetComponent<SpringJoint>();
    if (_rigidbody) start_mass = _rigidbody->mass;
}

void RopeLink::FixedUpdate() {
    if (!_rigidbody) _rigidbody = GetComponent<Rigidbody>();
    if (!springJoin) springJoin = GetComponent<SpringJoint>();
    if (section_id != 0) {
        if (springJoin) springJoin->maxDistance = kLeaderStretch;
        return;
    }
    // Renewed each step, so a changed rope length takes effect at once: 0.4 allows 0.6.
    if (springJoin) springJoin->maxDistance = capsule_min_distance * kReach;
    if (!_rigidbody) return;
    float level = Rod::WaterLevel();
    Vector3 p = _rigidbody->position();
    if (p.y > level + kSurfaceBand) {
        if (!_rigidbody->useGravity) _rigidbody->useGravity = true;
        return;
    }
    // On the surface: the line floats and never sinks below it.
    float y = p.y < level ? level : p.y;
    if (y != p.y) {
        _rigidbody->MovePosition({p.x, y, p.z});
        Vector3 v = _rigidbody->velocity();
        // Only the downward speed is removed; drift and upward movement stay.
        if (v.y < 0) _rigidbody->SetVelocity({v.x, 0, v.z});
    }
    if (_rigidbody->useGravity) _rigidbody->useGravity = false;
}

}  // namespace lakeside
