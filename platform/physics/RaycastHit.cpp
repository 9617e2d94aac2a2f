/*
 * Reaches the hit collider's object and transform; both are null without a collider.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"

namespace lakeside {

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform : nullptr; }

}  // namespace lakeside
