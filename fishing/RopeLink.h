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
    // The joints' maximum distance is a hard limit, where the slack rule was made for a
    // spring that gives beyond it: six main-line links at an eighth of the straight length
    // each could never span it. The limit is widened so the line reaches with a little sag.
    static constexpr float kReach = 1.5f;
    static constexpr float kSurfaceBand = 0.01f;
    // Solver passes for the rig's joints (line, float, rig end, hooked fish) while a fish is
    // on. The world's 30 buy nothing then: the fish drags the light rig further than its
    // limits reach whatever the passes. Without a fish the rig keeps the world's passes.
    static constexpr int kFightSolverPasses = 10;

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace lakeside
