/*
 * Ties an object's character joint to its direct parent's rigidbody once, at start; without a
 * joint or a parent it does nothing.
 */
#include "fishing/LinkSet.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside {

void LinkSet::Start() {
    auto* joint = GetComponent<CharacterJoint>();
    Transform* parent = transform->parent();
    if (joint && parent) joint->connectedBody = parent->gameObject->GetComponent<Rigidbody>();
}

}  // namespace lakeside
