#include "fishing/HookContainer.h"

#include "core/ScriptsHandler.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside {

void HookContainer::Awake() {
    if (auto* rb = GetComponent<Rigidbody>()) rb->centerOfMass = Vector3(0, -1, 0);
}

void HookContainer::TouchedWater() {
    if (touchedWater_) return;
    touchedWater_ = true;
    if (ScriptsHandler* hub = ScriptsHandler::Instance()) hub->MakeWaterWave(transform->position());
}

void HookContainer::OnTriggerEnter(GameObject* other) {
    if (other && other->CompareTag("Water")) TouchedWater();
}

void HookContainer::OnCollisionEnter(const Collision& c) {
    if (c.other && c.other->CompareTag("Water")) TouchedWater();
}

}  // namespace lakeside
