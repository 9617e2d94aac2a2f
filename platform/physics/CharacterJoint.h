#pragma once
#include "platform/physics/Joint.h"

namespace lakeside {

// A ball joint with limits: twist about `axis`, swing about `swingAxis` (swing 1) and
// about the axis at right angles to both (swing 2). Angles in degrees.
class CharacterJoint : public Joint {
public:
    struct SoftJointLimit {
        float limit = 0;
        float bounciness = 0;
        float contactDistance = 0;
    };
    struct SoftJointLimitSpring {
        float spring = 0;  // 0: the limit is hard; above 0 the body may overshoot and is pulled back
        float damper = 0;
    };

    Vector3 axis{1, 0, 0};
    Vector3 swingAxis{0, 1, 0};
    SoftJointLimit lowTwistLimit{-20};
    SoftJointLimit highTwistLimit{70};
    SoftJointLimit swing1Limit{40};
    SoftJointLimit swing2Limit{40};
    SoftJointLimitSpring twistLimitSpring;
    SoftJointLimitSpring swingLimitSpring;
    // Solve the limits only in the steps where the joint comes near them. Cheaper for a joint
    // that mostly swings freely inside its limits; off, every limit is solved every step.
    bool limitsWhenNear = false;
};

}  // namespace lakeside
