#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Rigidbody;

// On the float body of a float rig: sinks and tips the float model while it is dragged, and
// bobs it under during a bite (and only a little on a nibble).
class FloatContainer : public Component {
public:
    Transform* currentFloatObject = nullptr;
    Rigidbody* _rigidbody = nullptr;
    bool isTake = false;
    Vector3 lastPosition{0, 0, 0};
    float deep_float = 0;
    Vector3 takeDstPoint{0, 0, 0};
    // Seconds left of a nibble: the model bobs a little, never under.
    float nibbleTime = 0;
    static constexpr float kNibbleSeconds = 0.6f;

    void Awake() override;
    void FixedUpdate() override;
    float GetVelocyty();
    void ControllFloatObject();
    void TakeController();
};

}  // namespace lakeside
