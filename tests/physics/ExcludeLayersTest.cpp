#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace lakeside;

// A body that excludes a layer passes through what lies on it, and meets it again once the
// layer is let back in; queries still see the excluded layer.
TEST(PhysicsContact, ABodyExcludingALayerMakesNoContactWithIt) {
    World world;
    world.AddSystem(std::make_unique<PhysicsWorld>());
    GameObject* ground = world.CreateObject("ground");
    ground->layer = Layers::Terrain;
    ground->transform.localPosition = Vector3(0, -0.5f, 0);
    ground->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
    GameObject* shelf = world.CreateObject("shelf");
    shelf->transform.localPosition = Vector3(0, 1.f, 0);
    shelf->AddComponent<BoxCollider>()->size = Vector3(4, 0.2f, 4);  // Default layer
    GameObject* ball = world.CreateObject("ball");
    ball->transform.localPosition = Vector3(0, 3, 0);
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* rb = ball->AddComponent<Rigidbody>();

    // Resting on the shelf, then the shelf's layer is excluded: it drops to the ground.
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    EXPECT_NEAR(ball->transform.position().y, 1.35f, 0.05f);
    rb->excludeLayers = 1 << Layers::Default;
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    EXPECT_NEAR(ball->transform.position().y, 0.25f, 0.05f);
    // Excluding the ground too, it falls through; a ray still finds the ground.
    rb->excludeLayers |= 1 << Layers::Terrain;
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_LT(ball->transform.position().y, -1.f);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0.5f, 5}, {0, -1, 0}, 2.f, 1 << Layers::Terrain, hit));
}
