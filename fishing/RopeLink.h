#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Rigidbody;
class SpringJoint;

// One link of the line: takes the slack its rope allows and keeps main-line links on the
// water surface.
class RopeLink : public Component {
public:
    int section_id = 0;  // 0 main line, 1 leader
    float capsule_min_distance = 0;
    Rigidbody* _rigidbody = nullptr;
    SpringJoint* springJoin = nullptr;
    float start_mass = 0;

    static constexpr float kLeaderStretch = 0.05f;
    static constexpr float kSurfaceBand = 0.01f;

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace lakeside
