#pragma once
#include <vector>
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

// Bends the rod's bones toward the line and lets the blank whip when the tip moves.
class Rodbending : public Component {
public:
    float clamp_bend = 15;
    float bend_power_factor = 1;
    float bend = 0;
    Vector3 bend_vector{0, 0, 0};
    int index_bone_start_bend = 1;
    std::vector<Transform*> Bones;  // butt to tip
    Transform* Target = nullptr;
    Transform* ControlPoint = nullptr;
    Vector3 Bend_result{0, 0, 0};
    Vector3 velocityControlPoint{0, 0, 0};
    Vector3 Bowing_engler_static{0, 0, 0};

    void Start() override;
    void FixedUpdate() override;
    void ControlBendByRodMove();
    void ControlBendByCastFish();

private:
    void ControlBendByRodMove(const Vector3& tip, const Quaternion& toRod);
    void ControlBendByCastFish(const Vector3& tip, const Quaternion& toRod);
};

}  // namespace lakeside
