#pragma once
#include "platform/physics/Joint.h"

namespace lakeside {

// Keeps the anchors between minDistance and maxDistance. maxDistance is a hard limit (a
// line cannot stretch past it: a hanging body settles exactly there); below minDistance
// the spring pushes the anchors apart again, with the damper braking that motion.
class SpringJoint : public Joint {
public:
    float spring = 10;
    float damper = 0.2f;
    float minDistance = 0;
    float maxDistance = 0;

    // Distance between the two anchors after the last step.
    float currentDistance() const { return currentDistance_; }

private:
    friend class PhysicsWorld;
    float currentDistance_ = 0;
};

}  // namespace lakeside
