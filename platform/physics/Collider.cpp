/*
 * Ties a collider's enabled state to its registration with the physics world, finds the body it
 * moves with, and supplies the hash step for shape digests.
 */
#include "platform/physics/Collider.h"

#include <cstring>
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside {

Collider::~Collider() {
    if (physics_) physics_->Unregister(this);
}

void Collider::OnEnable() {
    if (auto* pw = PhysicsWorld::Of(world())) pw->Register(this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object; inactive or disabled bodies are passed over,
    // so one further up can take over.
    for (const Transform* t = transform; t; t = t->parent())
        for (Rigidbody* rb : t->gameObject->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

size_t Collider::Mix(size_t seed, float v) {
    uint32_t bits;
    // Hashing the bits means any change of representation counts, even 0 to -0.
    std::memcpy(&bits, &v, sizeof bits);
    return seed ^ (std::hash<uint32_t>{}(bits) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

}  // namespace lakeside
