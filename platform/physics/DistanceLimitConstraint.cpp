/*
 * A Bullet constraint that acts as a line between two pivots, or as a ball joint when the allowed
 * distance is almost zero. For each step getInfo1 declares the number of rows from the current
 * poses, and getInfo2 then fills that many, so both must choose the same case.
 */
#include "platform/physics/DistanceLimitConstraint.h"

namespace lakeside::physics_detail {

DistanceLimitConstraint::DistanceLimitConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pa,
                                                 const btVector3& pb)
    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), pivotInA(pa), pivotInB(pb) {}

btVector3 DistanceLimitConstraint::worldPivotA() const { return m_rbA.getCenterOfMassTransform() * pivotInA; }
btVector3 DistanceLimitConstraint::worldPivotB() const { return m_rbB.getCenterOfMassTransform() * pivotInB; }

void DistanceLimitConstraint::getInfo1(btConstraintInfo1* info) {
    info->nub = 0;
    if (maxDistance < kBallBelow) {
        info->m_numConstraintRows = 3;
        return;
    }
    // Only a stretched (or nearly stretched) line needs a row; slack costs nothing.
    info->m_numConstraintRows = distance() > maxDistance * 0.98f ? 1 : 0;
}

void DistanceLimitConstraint::getInfo2(btConstraintInfo2* info) {
    const btVector3 pa = worldPivotA();
    const btVector3 pb = worldPivotB();
    const btVector3 ra = pa - m_rbA.getCenterOfMassPosition();
    const btVector3 rb = pb - m_rbB.getCenterOfMassPosition();
    // Turns a position error into a correcting speed: at 60 steps per second and erp 0.2, k is 12,
    // so 0.1 of error asks for 1.2 per second.
    const btScalar k = info->fps * info->erp;

    auto row = [&](int j, const btVector3& n, btScalar error) {
        btScalar* l1 = info->m_J1linearAxis + j * info->rowskip;
        btScalar* a1 = info->m_J1angularAxis + j * info->rowskip;
        btVector3 ang1 = ra.cross(n);
        for (int i = 0; i < 3; ++i) {
            l1[i] = n[i];
            a1[i] = ang1[i];
        }
        // The second body takes the opposite direction, so the two are drawn together with equal
        // and opposite impulses.
        if (info->m_J2linearAxis) {
            btScalar* l2 = info->m_J2linearAxis + j * info->rowskip;
            btScalar* a2 = info->m_J2angularAxis + j * info->rowskip;
            btVector3 ang2 = rb.cross(n);
            for (int i = 0; i < 3; ++i) {
                l2[i] = -n[i];
                a2[i] = -ang2[i];
            }
        }
        info->m_constraintError[j * info->rowskip] = k * error;
    };

    // Three rows along the world axes close the gap in every direction, without needing a
    // direction between the pivots.
    if (maxDistance < kBallBelow) {
        for (int j = 0; j < 3; ++j) {
            btVector3 axis(0, 0, 0);
            axis[j] = 1;
            row(j, axis, (pb - pa).dot(axis));
        }
        return;
    }
    btVector3 d = pb - pa;
    btScalar len = d.length();
    // Dividing by this length would give no usable direction.
    if (len < SIMD_EPSILON) {
        // Declared a row in getInfo1 but the pivots met since: a no-op row.
        row(0, btVector3(1, 0, 0), 0);
        info->m_lowerLimit[0] = 0;
        info->m_upperLimit[0] = 0;
        return;
    }
    btVector3 n = d / len;
    // Just under full length the error is negative, which still lets the pivots part, but only
    // fast enough to use up the remaining slack.
    row(0, n, len - maxDistance);
    // A line pulls, it never pushes.
    info->m_lowerLimit[0] = 0;
    info->m_upperLimit[0] = SIMD_INFINITY;
}

}  // namespace lakeside::physics_detail
