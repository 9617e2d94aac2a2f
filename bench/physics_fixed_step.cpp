// Cost of one physics fixed step in a location-sized scene: a height-field lake bed, the
// water surface, props, the angler, a ten-link line with float and bait, and a fish.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WaterCollider.h"

using namespace lakeside;

namespace {

// The constructor builds and settles the whole scene, so a finished Location is ready to time. The
// raw pointers refer to objects created through the world and are meant to be used only while it
// lives; nothing here deletes them.
struct Location {
    World world;
    Rigidbody* tip = nullptr;
    Rigidbody* fish = nullptr;
    GameObject* angler = nullptr;

    Location() {
        world.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject* ground = world.CreateObject("terrain");
        ground->tag = "Terrain";
        ground->layer = Layers::Terrain;
        ground->transform.localPosition = {-100, -5, -100};
        auto* terrain = ground->AddComponent<TerrainCollider>();
        terrain->size = {200, 200};
        const int n = 129;
        std::vector<float> h(n * n);
        // Samples are stored row by row, index z * n + x. The product of sine and cosine stays
        // within -3 to 3 and the slope adds 0 to 6.4 (128 * 0.05), so heights lie between -3 and
        // 9.4 before the object's own offset of -5.
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) h[z * n + x] = 3 * std::sin(x * 0.1f) * std::cos(z * 0.07f) + x * 0.05f;
        terrain->SetHeights(n, n, std::move(h));

        GameObject* water = world.CreateObject("water");
        water->tag = "Water";
        water->layer = Layers::Water;
        water->AddComponent<WaterCollider>()->size = {200, 200};

        for (int i = 0; i < 40; ++i) {
            GameObject* prop = world.CreateObject("prop");
            // Nine steps of 0.7 radians make 6.3, just past a full turn, so prop i + 9 stands
            // about 0.67 units from prop i. The 40 props form nine clusters of overlapping boxes,
            // not an even ring.
            prop->transform.localPosition = {std::cos(i * 0.7f) * 40, 1, std::sin(i * 0.7f) * 40};
            prop->AddComponent<BoxCollider>()->size = {1, 2, 1};
        }

        angler = world.CreateObject("angler");
        angler->tag = "Player";
        angler->layer = Layers::Player;
        angler->transform.localPosition = {0, 2, -10};
        angler->AddComponent<CapsuleCollider>();
        auto* body = angler->AddComponent<Rigidbody>();
        body->mass = 70;
        body->constraints = RigidbodyConstraints::FreezeRotation;

        GameObject* tipObj = world.CreateObject("tip");
        tipObj->transform.localPosition = {0, 3, -9};
        tip = tipObj->AddComponent<Rigidbody>();
        tip->isKinematic = true;
        Rigidbody* previous = tip;
        // Each link starts on the tip's position and is tied to the body before it, so the chain
        // begins folded into one point. After the loop, previous is the last link, which is where
        // the bait hangs.
        for (int i = 0; i < 10; ++i) {
            GameObject* link = world.CreateObject("link");
            link->layer = Layers::Rope;
            link->transform.localPosition = tipObj->transform.localPosition;
            link->AddComponent<SphereCollider>()->radius = 0.01f;
            auto* rb = link->AddComponent<Rigidbody>();
            rb->mass = 0.01f;
            auto* j = link->AddComponent<SpringJoint>();
            j->connectedBody = previous;
            j->maxDistance = 1.0f;
            previous = rb;
        }
        GameObject* bait = world.CreateObject("bait");
        bait->transform.localPosition = tipObj->transform.localPosition;
        bait->AddComponent<SphereCollider>()->radius = 0.02f;
        bait->AddComponent<Rigidbody>()->mass = 0.02f;
        bait->AddComponent<CharacterJoint>()->connectedBody = previous;

        GameObject* fishObj = world.CreateObject("fish");
        fishObj->layer = Layers::Fish;
        fishObj->transform.localPosition = {0, -0.5f, 5};
        fishObj->AddComponent<CapsuleCollider>()->direction = 2;
        fish = fishObj->AddComponent<Rigidbody>();
        fish->isKinematic = true;
        // The links start on top of each other, so contacts between them must be off before the
        // first step. The second rule keeps the line from pushing against the angler.
        Physics::IgnoreLayerCollision(Layers::Rope, Layers::Rope);
        Physics::IgnoreLayerCollision(Layers::Rope, Layers::Player);
        // 100 steps of 0.02 make two simulated seconds, in which the folded line can drop open
        // before anything is timed.
        for (int i = 0; i < 100; ++i) world.Step(0.02f);  // settle
    }
};

void BM_PhysicsFixedStep(benchmark::State& state) {
    // Built outside the timed loop, so construction and settling stay out of the figure.
    Location loc;
    const bool probes = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        // The fish swims a circle; the rod tip sways.
        float t = step++ * 0.02f;
        // At t = 0 the fish is at z = 8, and it circles (0, 5) with radius 3. Moving it and the
        // tip is part of the timed work.
        loc.fish->transform->SetPosition({std::sin(t) * 3, -0.5f, 5 + std::cos(t) * 3});
        loc.tip->transform->SetPosition({std::sin(t * 2) * 0.3f, 3, -9});
        if (probes) {
            // What the angler and rod ask each step: four water probes and a depth probe.
            Vector3 p = loc.angler->transform.position();
            for (Vector3 d : {Vector3(2, 0, 0), Vector3(-2, 0, 0), Vector3(0, 0, 2), Vector3(0, 0, -2)})
                benchmark::DoNotOptimize(Physics::Raycast(p + d, {0, -1, 0}, 10));
            // The mask limits this ray to the terrain layer, so the water surface at its start
            // cannot be the hit. DoNotOptimize keeps the unused results from letting the compiler
            // drop the casts.
            benchmark::DoNotOptimize(Physics::Raycast({0, 0, 5}, {0, -1, 0}, 50, LayerMask::GetMask("Terrain")));
        }
        loc.world.Step(0.02f);
    }
    state.SetLabel(probes ? "with 5 ray casts" : "step only");
}
// The difference between Arg(1) and Arg(0) is the cost of the five ray casts.
BENCHMARK(BM_PhysicsFixedStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
