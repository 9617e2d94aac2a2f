#include "fishing/FindNearWater.h"

#include "platform/physics/Physics.h"

namespace lakeside {

void FindNearWater::FixedUpdate() { Probe(); }

void FindNearWater::Probe() {
    isWater = false;
    Vector3 at = transform->position();
    int mask = Physics::DefaultRaycastLayers & ~(1 << Layers::Rope) & ~(1 << Layers::Player);
    const Vector3 offsets[] = {{0, 0, rayRange}, {0, 0, -rayRange}, {rayRange, 0, 0}, {-rayRange, 0, 0}};
    for (const Vector3& o : offsets) {
        RaycastHit hit;
        if (Physics::Raycast(at + o, Vector3(0, -1, 0), 10.f, mask, hit, QueryTriggerInteraction::Collide))
            if (GameObject* g = hit.gameObject(); g && g->CompareTag("Water")) isWater = true;
    }
}

}  // namespace lakeside
