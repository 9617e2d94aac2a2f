#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Rigidbody;

// Walking with the movement axes and looking with the look axes; the body is a rigid body
// with a capsule, so the terrain carries it.
class FirstPersonController : public Component {
public:
    float walkSpeed = 2.5f;      // metres per second
    float lookSpeed = 3;         // degrees per unit of look axis
    float minPitch = -70, maxPitch = 70;
    Transform* head = nullptr;   // pitches; the body yaws
    float pitch = 0;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

private:
    Rigidbody* body_ = nullptr;
};

}  // namespace lakeside
