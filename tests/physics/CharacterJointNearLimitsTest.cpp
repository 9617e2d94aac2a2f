#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace lakeside;

namespace {

struct Swing {
    float worst = 0, settled = 0, freeAngle = 0;
};

// A weight hangs 1 m under a hook on a joint with 40 degree swing limits. It first swings
// freely inside them (a small push), then a steady sideways pull drives it to the limit.
Swing SwingOnJoint(bool limitsWhenNear) {
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    GameObject* hookObj = world.CreateObject("hook");
    hookObj->transform.localPosition = Vector3(0, 5, 0);
    hookObj->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* weightObj = world.CreateObject("weight");
    weightObj->transform.localPosition = Vector3(0, 4, 0);
    weightObj->AddComponent<SphereCollider>()->radius = 0.1f;
    auto* weight = weightObj->AddComponent<Rigidbody>();
    auto* joint = weightObj->AddComponent<CharacterJoint>();
    joint->anchor = {0, 1, 0};
    joint->axis = {0, 1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->swing1Limit.limit = 40;
    joint->swing2Limit.limit = 40;
    joint->limitsWhenNear = limitsWhenNear;
    joint->connectedBody = hookObj->GetComponent<Rigidbody>();
    auto angle = [&] {
        Vector3 d = Vector3(0, 5, 0) - weightObj->transform.position();
        return std::acos(std::clamp(glm::normalize(d).y, -1.f, 1.f)) * Mathf::Rad2Deg;
    };
    Swing s;
    world.Step(0.02f);
    for (int i = 0; i < 50; ++i) {
        if (i < 2) weight->AddForce({0.5f, 0, 0}, ForceMode::Impulse);
        world.Step(0.02f);
        s.freeAngle = std::max(s.freeAngle, angle());
    }
    for (int i = 0; i < 150; ++i) {
        weight->AddForce({2 * 9.81f, 0, 0}, ForceMode::Acceleration);
        world.Step(0.02f);
        s.settled = angle();
        s.worst = std::max(s.worst, s.settled);
    }
    return s;
}

}  // namespace

// Solving a joint's limits only near them must not change how it moves.
TEST(PhysicsJoint, LimitsSolvedOnlyNearThemMoveTheSameAsLimitsSolvedAlways) {
    Swing always = SwingOnJoint(false), nearOnly = SwingOnJoint(true);
    // The free swing stays well away from the limits, where only the near-limit rule leaves
    // them out of the solve.
    EXPECT_GT(always.freeAngle, 10.f);
    EXPECT_LT(always.freeAngle, 25.f);
    EXPECT_NEAR(nearOnly.freeAngle, always.freeAngle, 0.2f);
    EXPECT_NEAR(nearOnly.settled, 40.f, 2.f);
    EXPECT_NEAR(nearOnly.settled, always.settled, 0.2f);
    EXPECT_LT(nearOnly.worst, always.worst + 0.5f);
}
