/*
 * Keeps the configured twist and swing limits apart from those handed to Bullet, so that each step
 * can open the angles far from their limits before the base class counts its rows.
 */
#include "platform/physics/CharacterLimitConstraint.h"

#include <algorithm>
#include <cmath>

namespace lakeside::physics_detail {

void CharacterLimitConstraint::SetAngularLimits(const btVector3& lower, const btVector3& upper) {
    lower_ = lower;
    upper_ = upper;
    setAngularLowerLimit(lower);
    setAngularUpperLimit(upper);
}

void CharacterLimitConstraint::getInfo1(btConstraintInfo1* info) {
    if (limitsWhenNear) {
        // Start from the stored limits, since the base may still hold ones opened in an earlier
        // step.
        btVector3 lower = lower_, upper = upper_;
        calculateTransforms();
        btVector3 w = getRigidBodyA().getAngularVelocity() - getRigidBodyB().getAngularVelocity();
        for (int i = 0; i < 3; ++i) {
            if (!(lower_[i] < upper_[i])) continue;  // free or locked: as it is
            // At 5 rad/s and a 0.02 s step, reach is 0.3 rad, above the 0.1745 floor.
            btScalar reach = std::max(kNearLimit, btScalar(3) * std::fabs(w.dot(getAxis(i))) * stepTime);
            btScalar a = getAngle(i);
            if (a > lower_[i] + reach && a < upper_[i] - reach) {
                // A lower limit above the upper one leaves the angle free for this step.
                lower[i] = 1;
                upper[i] = -1;
            }
        }
        setAngularLowerLimit(lower);
        setAngularUpperLimit(upper);
    }
    btGeneric6DofSpring2Constraint::getInfo1(info);
}

}  // namespace lakeside::physics_detail
