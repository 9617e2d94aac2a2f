#pragma once
// Engine-internal (Bullet): the ball joint with twist and swing limits behind CharacterJoint.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "platform/physics/BulletBridge.h"

namespace lakeside::physics_detail {

// Bullet's six-axis joint with the linear axes locked. It puts two rows per limited angle
// into every solver pass, also far from the limit where they never push. With
// limitsWhenNear an angle's rows join a step's solve only while the angle is within reach
// of one of its limits.
class CharacterLimitConstraint : public btGeneric6DofSpring2Constraint {
public:
    using btGeneric6DofSpring2Constraint::btGeneric6DofSpring2Constraint;

    // Radians, per axis of the joint frame (twist, swing 1, swing 2).
    void SetAngularLimits(const btVector3& lower, const btVector3& upper);
    bool limitsWhenNear = false;
    btScalar stepTime = btScalar(0.02);

    void getInfo1(btConstraintInfo1* info) override;

    // How close to a limit an angle must come before its rows are solved: at least this,
    // or three steps at the angle's current rate.
    static constexpr btScalar kNearLimit = btScalar(0.1745);  // 10 degrees

private:
    btVector3 lower_{0, 0, 0}, upper_{0, 0, 0};
};

}  // namespace lakeside::physics_detail
