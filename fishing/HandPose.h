#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Animator;

// Poses a hand model from its animator's state: low while walking, raised when ready, the
// swing of a cast, the lift of the rod. The states carry the timing; this gives them a look.
class HandPose : public Component {
public:
    Vector3 restPosition{0, 0, 0};
    float turnSpeed = 400;  // degrees per second toward the pose
    bool rodHand = true;
    static constexpr Vector3 kShowFishOffset{-0.14f, 0.45f, 0.3f};

    void Start() override;
    void LateUpdate() override;

private:
    Animator* animator_ = nullptr;
    float pitch_ = -10;
    float drop_ = 0;
    Vector3 show_{0, 0, 0};
};

}  // namespace lakeside
