#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Rigidbody;

// Walking with the movement axes, turning with "Turn" and looking with the look axes (the
// mouse only while it may look, see AnglerControls); the body is a rigid body with a capsule,
// so the terrain carries it.
class FirstPersonController : public Component {
public:
    float walkSpeed = 2.5f;      // metres per second
    float lookSpeed = 3;         // degrees per unit of look axis
    float turnSpeed = 90;        // degrees per second with Q/E or the side arrows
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
