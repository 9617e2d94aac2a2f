#include "fishing/HookContainer.h"

#include "fishing/ScriptsHandler.h"
#include "fishing/Rod.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside {

void HookContainer::Awake() {
    if (auto* rb = GetComponent<Rigidbody>()) rb->centerOfMass = Vector3(0, -1, 0);
}

// The line's layer has no contacts with the location's water (see FishingRope), so the
// surface is found by height.
void HookContainer::FixedUpdate() {
    if (touchedWater_) return;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (hub && hub->water && transform->position().y <= Rod::WaterLevel()) TouchedWater();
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
