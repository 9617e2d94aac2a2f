#pragma once
// Engine-internal (Bullet): the one-sided distance limit behind SpringJoint.
#include "platform/physics/BulletBridge.h"

namespace lakeside::physics_detail {

// Holds two pivots no farther apart than maxDistance. At (nearly) zero it acts as a ball
// joint, since the direction between the pivots is then meaningless.
class DistanceLimitConstraint : public btTypedConstraint {
public:
    DistanceLimitConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotInA, const btVector3& pivotInB);

    btVector3 pivotInA;
    btVector3 pivotInB;
    btScalar maxDistance = 0;

    btVector3 worldPivotA() const;
    btVector3 worldPivotB() const;
    btScalar distance() const { return (worldPivotB() - worldPivotA()).length(); }

    void buildJacobian() override {}
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    static constexpr btScalar kBallBelow = 1e-4f;
};

}  // namespace lakeside::physics_detail
