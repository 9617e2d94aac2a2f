/*
 * Casts rays straight down around and ahead of its object each physics step and keeps in isWater
 * whether one of them met water.
 */
#include "fishing/FindNearWater.h"

#include "platform/physics/Physics.h"

namespace lakeside {

void FindNearWater::FixedUpdate() { Probe(); }

void FindNearWater::Probe() {
    isWater = false;
    Vector3 at = transform->position();
    // Rope and player layers are left out so the angler's own things cannot hide the water.
    int mask = Physics::DefaultRaycastLayers & ~(1 << Layers::Rope) & ~(1 << Layers::Player);
    Vector3 ahead = transform->forward();
    ahead.y = 0;
    // Looking straight up or down leaves no level heading; the three forward probes become zero
    // and are skipped below.
    ahead = glm::length(ahead) > 1e-5f ? glm::normalize(ahead) * facingReach : Vector3(0);
    Vector3 side = glm::cross(Vector3(0, 1, 0), ahead) * 0.35f;  // about 20 degrees off
    const Vector3 offsets[] = {{0, 0, rayRange}, {0, 0, -rayRange}, {rayRange, 0, 0}, {-rayRange, 0, 0},
                               ahead, ahead + side, ahead - side};
    for (const Vector3& o : offsets) {
        if (o == Vector3(0)) continue;
        RaycastHit hit;
        if (Physics::Raycast(at + o, Vector3(0, -1, 0), 10.f, mask, hit, QueryTriggerInteraction::Collide))
            if (GameObject* g = hit.gameObject(); g && g->CompareTag("Water")) {
                isWater = true;
                break;
            }
    }
}

}  // namespace lakeside
