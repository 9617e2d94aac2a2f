#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace lakeside;

// A float hangs at the rod tip as a dynamic body, then turns kinematic for the cast and is
// flown out by code. What hangs from its joint must come along, wherever its centre of mass
// sits: a body that used to be dynamic must not keep turning under the joint's pull.
TEST(PhysicsKinematic, ABodyTurnedKinematicStillCarriesWhatHangsFromItsJoint) {
    for (Vector3 com : {Vector3(0), Vector3(0, -1, 0)}) {
        SCOPED_TRACE(com.y);
        World world;
        world.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject* carrier = world.CreateObject("carrier");
        carrier->transform.localPosition = Vector3(0, 5, 0);
        auto* rb = carrier->AddComponent<Rigidbody>();
        rb->mass = 0.02f;
        rb->centerOfMass = com;
        GameObject* load = world.CreateObject("load");
        load->transform.localPosition = Vector3(0, 5, 0);
        auto* loadBody = load->AddComponent<Rigidbody>();
        loadBody->mass = 0.005f;
        loadBody->constraints = RigidbodyConstraints::FreezeRotation;
        load->AddComponent<SphereCollider>()->radius = 0.01f;
        carrier->AddComponent<CharacterJoint>()->connectedBody = loadBody;
        for (int i = 0; i < 30; ++i) world.Step(0.02f);  // falling together, dynamic

        rb->isKinematic = true;
        Vector3 start = carrier->transform.position();
        for (int i = 1; i <= 100; ++i) {  // 20 m along z in 2 s
            carrier->transform.SetPosition(start + Vector3(0, 0, 0.2f * i));
            world.Step(0.02f);
        }
        EXPECT_LT(glm::distance(load->transform.position(), carrier->transform.position()), 0.3f);
    }
}
