/*
 * Registers a joint with its world's physics while it is enabled, and unregisters it on disable or
 * destruction.
 */
#include "platform/physics/Joint.h"

#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace lakeside {

Joint::~Joint() {
    if (physics_) physics_->Unregister(this);
}

void Joint::OnEnable() {
    if (auto* pw = PhysicsWorld::Of(world())) pw->Register(this);
}

void Joint::OnDisable() {
    if (physics_) physics_->Unregister(this);
}

}  // namespace lakeside
