#pragma once
#include <cstdint>

#include "platform/engine/Component.h"

namespace lakeside {

class PhysicsWorld;
class Rigidbody;

// Base of the joints. A joint ties the Rigidbody on its own object to connectedBody (or to
// a fixed point in the world when there is none). Anchors are local to each body; with
// autoConfigureConnectedAnchor the connected anchor is placed where the anchor is at the
// moment of connection.
class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0, 0, 0};
    Vector3 connectedAnchor{0, 0, 0};  // connected body's local space, or world space
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;  // let the two joined bodies collide with each other
    // Solver passes this joint takes part in each step; 0 uses the world's count (30).
    int solverIterations = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Rebuilds the joint from the current poses at the next step (e.g. after teleporting).
    void Reconnect() { ++revision_; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    uint32_t revision_ = 0;
};

}  // namespace lakeside
