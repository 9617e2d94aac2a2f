/*
 * Builds small scenes in a real PhysicsWorld, steps them with fixed frames and compares the
 * outcome with numbers worked out by hand. A typical test creates a Scene, places objects through
 * its helpers, sets fields on the bodies, colliders or joints, and calls Run so that the world can
 * act on them. Results are then read from transforms and bodies, from static Physics queries, or
 * from a ContactLog attached to one or both sides of a contact. Settings and forces are given
 * before the step that is meant to use them, and tolerances leave room for solver error and finite
 * step size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WaterCollider.h"

using namespace lakeside;

namespace {

// Writes every contact callback as "<event>:<other's tag>".
struct ContactLog : Component {
    // Entries keep the order of the callbacks, so comparing the whole vector catches a repeated or
    // misplaced event as well as a lost one. The tag is copied into the string, which keeps an
    // entry readable after the other object is destroyed.
    std::vector<std::string> events;
    // Shared by collision and trigger stays. It is a count rather than log entries, because stays
    // repeat while contact lasts and would swamp the enter and exit events.
    int stays = 0;
    void OnCollisionEnter(const Collision& c) override { events.push_back("enter:" + c.other->tag); }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision& c) override { events.push_back("exit:" + c.other->tag); }
    void OnTriggerEnter(GameObject* o) override { events.push_back("trigger-enter:" + o->tag); }
    void OnTriggerStay(GameObject*) override { ++stays; }
    void OnTriggerExit(GameObject* o) override { events.push_back("trigger-exit:" + o->tag); }
};

// The order of the first two members matters: physics is initialised by a call on world, so world
// must be constructed before it. The world takes ownership through the unique_ptr, and the raw
// pointer is for reading counts while the Scene lives.
struct Scene {
    World world;
    PhysicsWorld* physics = world.AddSystem(std::make_unique<PhysicsWorld>());

    // Adds a collider without a Rigidbody, so the result is fixed scenery until a test adds a body
    // to the returned object. Position is the centre of the box and size is its full extent, not
    // half of it.
    GameObject* Box(const std::string& name, Vector3 at, Vector3 size, int layer = Layers::Default,
                    std::string tag = "Untagged") {
        GameObject* g = world.CreateObject(name);
        g->transform.localPosition = at;
        g->layer = layer;
        g->tag = std::move(tag);
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }
    // The box is 1 m thick, so its centre goes half a metre below the wanted surface: top 0 gives
    // a centre at -0.5 and an upper face at exactly 0.
    GameObject* Ground(float top = 0) {
        return Box("ground", {0, top - 0.5f, 0}, {40, 1, 40}, Layers::Terrain, "Terrain");
    }
    Rigidbody* Ball(const std::string& name, Vector3 at, float radius = 0.25f, float mass = 1) {
        GameObject* g = world.CreateObject(name);
        g->transform.localPosition = at;
        g->AddComponent<SphereCollider>()->radius = radius;
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    // Has no collider, so it holds joints without bumping into what hangs from it. Being
    // kinematic, it stays where code puts it.
    Rigidbody* Anchor(Vector3 at) {
        GameObject* g = world.CreateObject("anchor");
        g->transform.localPosition = at;
        auto* rb = g->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        return rb;
    }
    // Rounding to the nearest whole number of steps matters because seconds / frame can land just
    // below an integer in float, and truncating would drop a step. Run(1) makes 50 steps and
    // Run(0.1f) makes 5.
    void Run(float seconds, float frame = 0.02f) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) world.Step(frame);
    }
};

// Clamping guards acos: for nearly parallel vectors rounding can push the dot product slightly
// past 1, which would give NaN. Neither vector may have zero length, since normalizing divides by
// the length.
float AngleDegrees(const Vector3& a, const Vector3& b) {
    return std::acos(Mathf::Clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1, 1)) * Mathf::Rad2Deg;
}

}  // namespace

// --- ray casts --------------------------------------------------------------------------

TEST(PhysicsRaycast, HitsTheNearestColliderThatTheMaskAndTriggerRuleAllow) {
    // Everything is stacked on the Y axis so that one downward ray meets it in a known order:
    // water surface at 6, ghost top at 4.5, crate top at 2.5, ground at 0. Mask and trigger rule
    // alone then decide which is reported.
    Scene s;
    s.Ground();
    s.Box("crate", {0, 2, 0}, {1, 1, 1}, Layers::Default, "Crate");
    s.Box("ghost", {0, 4, 0}, {1, 1, 1}, Layers::IgnoreRaycast, "Ghost");
    GameObject* water = s.world.CreateObject("water");
    water->tag = "Water";
    water->layer = Layers::Water;
    water->transform.localPosition = {0, 6, 0};
    water->AddComponent<WaterCollider>();

    struct Case {
        const char* what;
        int mask;
        QueryTriggerInteraction triggers;
        const char* expectTag;
        float expectY;
    } cases[] = {
        {"default layers hit the water surface first", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal, "Water", 6.0f},
        {"triggers ignored: the crate top (the ignored layer is skipped)", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Ignore, "Crate", 2.5f},
        {"all layers, no triggers: the ghost", Physics::AllLayers, QueryTriggerInteraction::Ignore, "Ghost", 4.5f},
        {"terrain only", LayerMask::GetMask("Terrain"), QueryTriggerInteraction::UseGlobal, "Terrain", 0.0f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // Asserts rather than expects, because the checks below read the hit. The ray starts at y
        // = 10 and points straight down, so the distance is 10 minus the height of the surface:
        // 7.5 for the crate.
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 50, c.mask, hit, c.triggers)) << c.what;
        EXPECT_EQ(hit.gameObject()->tag, c.expectTag) << c.what;
        EXPECT_NEAR(hit.point.y, c.expectY, 1e-3f) << c.what;
        EXPECT_NEAR(hit.distance, 10 - c.expectY, 1e-3f) << c.what;
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f) << c.what;
    }
    // Too short, masked to an empty layer, or pointing away: nothing.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 3.9f));
    // The range would reach the ground, but nothing in this scene is on the Fish layer, so the
    // mask alone empties the result.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 50, LayerMask::GetMask("Fish")));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}));
    // A zero direction can't be normalized; the query has to answer with no hit instead of
    // carrying NaN into the cast.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}));

    // A fish's sideways probe from under the surface sees the bank, not the water around it.
    s.Box("bank", {5, 5.8f, 0}, {1, 1, 1}, Layers::Terrain, "Bank");
    // The probe runs 0.2 m below the surface at y = 6. The bank is centred at x = 5 and 1 m wide,
    // so its near face is at 4.5, well inside the range of 10.
    RaycastHit side;
    ASSERT_TRUE(Physics::Raycast({0, 5.8f, 0}, {1, 0, 0}, side, 10));
    EXPECT_EQ(side.gameObject()->tag, "Bank");

    // Results must come nearest first: distances 4, 5.5, 7.5 and 10. AllLayers brings in the
    // ghost, and the default trigger rule keeps the water. The bank stands off to the side and
    // isn't crossed.
    auto all = Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 50, Physics::AllLayers);
    std::vector<std::string> tags;
    for (auto& h : all) tags.push_back(h.gameObject()->tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"Water", "Ghost", "Crate", "Terrain"}));
}

// The seat has a collider but no body of its own, so it belongs to the boat's Rigidbody. A hit has
// to name the seat as the object and the boat's body as the rigidbody.
TEST(PhysicsRaycast, ReportsTheChildColliderOfACompoundBodyAndFollowsItAfterASteps) {
    Scene s;
    GameObject* boat = s.world.CreateObject("boat");
    boat->transform.localPosition = {5, 1, 0};
    auto* rb = boat->AddComponent<Rigidbody>();
    rb->useGravity = false;
    boat->AddComponent<BoxCollider>()->size = {2, 0.5f, 4};
    GameObject* seat = s.world.CreateObject("seat", &boat->transform);
    seat->transform.localPosition = {0, 1, 1};
    seat->tag = "Seat";
    seat->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};

    RaycastHit hit;
    // No step has run yet, so the query must already see the new colliders. The seat's centre is
    // at 1 + 1 = 2 and it is half a metre high, which puts its top at 2.25.
    ASSERT_TRUE(Physics::Raycast({5, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), seat);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
    // The seat covers z from 0.75 to 1.25, so a ray at z = -1 misses it and lands on the hull.
    ASSERT_TRUE(Physics::Raycast({5, 10, -1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), boat);

    // At 2 m/s for one second the boat moves 2 m, carrying the seat from z = 1 to z = 3. The ray
    // there shows that the child shape moved with the body.
    rb->SetVelocity({0, 0, 2});
    s.Run(1);
    EXPECT_NEAR(boat->transform.position().z, 2, 0.02f);
    ASSERT_TRUE(Physics::Raycast({5, 10, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), seat);
}

TEST(PhysicsRaycast, HeightFieldIsHitAtTheSampledHeight) {
    Scene s;
    GameObject* g = s.world.CreateObject("terrain");
    g->tag = "Terrain";
    g->transform.localPosition = {-10, 0, -10};
    // The object's position is the low corner of the grid, not its centre: from -10 with a size of
    // 20 it reaches +10. Three samples a side stand 10 m apart, and in the height list X runs
    // fastest.
    auto* terrain = g->AddComponent<TerrainCollider>();
    terrain->size = {20, 20};
    // A slope rising 1 m per metre along X, 3 samples each way.
    ASSERT_TRUE(terrain->SetHeights(3, 3, {0, 10, 20, 0, 10, 20, 0, 10, 20}));
    // Two values can't fill a 3 by 3 grid. The call has to return false before touching the stored
    // heights, so the nine old samples are still there for the rays below.
    EXPECT_FALSE(terrain->SetHeights(3, 3, {1, 2}));  // refused, old grid kept
    EXPECT_EQ(terrain->heights().size(), 9u);

    // The first and last x fall between samples and test interpolation: world x = -7.5 is 2.5 m
    // from the corner, so the height is 2.5. SampleHeight takes the same point relative to the
    // corner, hence the added 10 and z = 12.
    for (float x : {-7.5f, 0.0f, 4.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 50, 2}, {0, -1, 0}, hit)) << x;
        EXPECT_NEAR(hit.point.y, x + 10, 1e-2f) << x;
        EXPECT_NEAR(terrain->SampleHeight(x + 10, 12), x + 10, 1e-4f);
    }
    EXPECT_FALSE(Physics::Raycast({15, 50, 0}, {0, -1, 0}));  // beyond the grid
}

// --- bodies and forces ------------------------------------------------------------------

TEST(PhysicsBody, ForceModesChangeVelocityByTheirRule) {
    // Force and Impulse divide by the mass, Force and Acceleration scale with the step. With these
    // numbers the four results are 0.1, 0.2, 5 and 10 m/s, so mixing up two modes can't pass.
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one 0.02 s step from a push of 10 on a 2 kg body
    } cases[] = {
        {ForceMode::Force, 10 / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10 / 2.0f},
        {ForceMode::VelocityChange, 10},
    };
    for (const Case& c : cases) {
        Scene s;
        Rigidbody* rb = s.Ball("ball", {0, 5, 0}, 0.25f, 2);
        rb->useGravity = false;
        // Angular drag would shave the spin within the same step and spoil the exact torque
        // figures below.
        rb->angularDrag = 0;
        rb->AddForce({10, 0, 0}, c.mode);
        s.world.Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);

        rb->SetAngularVelocity({0, 0, 0});
        rb->AddTorque({0, 10, 0}, c.mode);
        s.world.Step(0.02f);
        // Only the modes that ignore mass have a result known without the sphere's moment of
        // inertia. For Force and Impulse the test settles for a turn in the right direction.
        if (c.mode == ForceMode::Acceleration) {
            EXPECT_NEAR(rb->angularVelocity().y, 0.2f, 1e-4f);
        } else if (c.mode == ForceMode::VelocityChange) {
            EXPECT_NEAR(rb->angularVelocity().y, 10, 1e-4f);
        }
        EXPECT_GT(rb->angularVelocity().y, 0);
    }
}

TEST(PhysicsBody, KinematicGravityAndFreezeSwitchesTakeEffect) {
    Scene s;
    Rigidbody* held = s.Ball("held", {0, 5, 0});
    held->isKinematic = true;
    Rigidbody* floating = s.Ball("floating", {2, 5, 0});
    floating->useGravity = false;
    Rigidbody* pinned = s.Ball("pinned", {4, 5, 0});
    pinned->constraints = RigidbodyConstraints::FreezePositionY;
    Rigidbody* falling = s.Ball("falling", {6, 5, 0});

    s.Run(1);
    EXPECT_FLOAT_EQ(held->transform->position().y, 5);
    EXPECT_FLOAT_EQ(floating->transform->position().y, 5);
    EXPECT_NEAR(pinned->transform->position().y, 5, 1e-5f);
    // The exact fall is 4.905 m. Stepping that updates velocity before position falls about 5.003
    // m over 50 steps, so the tolerance has to cover a gap of roughly 0.1 m.
    EXPECT_NEAR(falling->transform->position().y, 5 - 0.5f * 9.81f, 0.15f);

    // Released and switched on: they start to fall.
    held->isKinematic = false;
    floating->useGravity = true;
    s.Run(0.5f);
    EXPECT_LT(held->transform->position().y, 4);
    EXPECT_LT(floating->transform->position().y, 4);

    // Gravity can be changed for the whole world, sleeping bodies included.
    Physics::SetGravity({0, 0, 0});
    // The speed is read after gravity is switched off. Under the old gravity ten more steps would
    // change it by about 1.96 m/s, far beyond the tolerance.
    Vector3 v = held->velocity();
    s.Run(0.2f);
    EXPECT_NEAR(held->velocity().y, v.y, 1e-3f);
}

TEST(PhysicsBody, TeleportingATransformMovesTheBodyAndRestingBodiesSleep) {
    Scene s;
    s.Ground();
    Rigidbody* box = nullptr;
    {
        GameObject* g = s.Box("box", {0, 0.5f, 0}, {1, 1, 1});
        box = g->AddComponent<Rigidbody>();
    }
    // Long enough for the box to come to rest and fall asleep, so that the move below is made on a
    // sleeping body.
    s.Run(3);
    EXPECT_NEAR(box->transform->position().y, 0.5f, 0.02f);
    EXPECT_TRUE(box->IsSleeping());

    // Moving the transform has to reach the body and wake it. After one step it has dropped only
    // some 4 mm, so a height above 3.9 shows that the new pose wasn't overwritten by the old one.
    box->transform->SetPosition({3, 4, 0});
    s.world.Step(0.02f);
    EXPECT_NEAR(box->transform->position().x, 3, 1e-4f);
    EXPECT_GT(box->transform->position().y, 3.9f);
    // Falling 3.5 m takes about 0.85 s, which leaves more than a second to settle. A body moved
    // but left asleep would still hang at y = 4.
    s.Run(2);
    EXPECT_NEAR(box->transform->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->transform->position().x, 3, 0.01f);
}

TEST(PhysicsBody, IgnoredLayersPassThroughEachOther) {
    Scene s;
    s.Ground();
    Rigidbody* fish = s.Ball("fish", {0, 1, 0});
    fish->gameObject->layer = Layers::Fish;
    Rigidbody* stone = s.Ball("stone", {2, 1, 0});
    // The pair is set in one order and read back in the other, since the rule has to hold both
    // ways. The stone, on another layer, is the control that still lands on the ground.
    Physics::IgnoreLayerCollision(Layers::Fish, Layers::Terrain);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Terrain, Layers::Fish));
    s.Run(1.5f);
    EXPECT_LT(fish->transform->position().y, -2);
    EXPECT_NEAR(stone->transform->position().y, 0.25f, 0.02f);
}

// --- joints ------------------------------------------------------------------------------

TEST(PhysicsJoint, BodyHangingFromASpringSettlesAtItsMaximumDistance) {
    for (float maxDistance : {0.0f, 0.5f, 2.0f}) {
        Scene s;
        Rigidbody* anchor = s.Anchor({0, 10, 0});
        // The starting point matters: the connected anchor is taken where the weight is when the
        // joint is made, 0.3 m beside the anchor body. Distances below are therefore measured from
        // that point and x must stay at 0.3.
        Rigidbody* weight = s.Ball("weight", {0.3f, 10, 0}, 0.1f, 3);
        auto* spring = weight->gameObject->AddComponent<SpringJoint>();
        spring->connectedBody = anchor;
        spring->maxDistance = maxDistance;
        s.Run(4);
        Vector3 p = weight->transform->position();
        // A limit of 0 keeps the 3 kg weight at its start, and 2 lets it hang 2 m lower. The
        // tolerance allows no more than a centimetre of stretch.
        EXPECT_NEAR(glm::distance(p, Vector3(0.3f, 10, 0)), maxDistance, 0.01f) << maxDistance;
        EXPECT_NEAR(p.x, 0.3f, 0.02f) << maxDistance;
        EXPECT_NEAR(spring->currentDistance(), maxDistance, 0.01f);
        EXPECT_LT(glm::length(weight->velocity()), 0.05f);
    }
}

TEST(PhysicsJoint, ChainOfSpringLinksHangsToTheSumOfItsLimitsAndFollowsWhenLengthened) {
    Scene s;
    Rigidbody* tip = s.Anchor({0, 10, 0});
    std::vector<SpringJoint*> links;
    Rigidbody* previous = tip;
    // Hangs each link from the one before, the first from the tip. They start at the same point
    // with overlapping spheres, which works because the Rope layer doesn't collide with itself;
    // otherwise contacts would push the chain apart.
    for (int i = 0; i < 6; ++i) {
        Rigidbody* link = s.Ball("link", {0, 10, 0}, 0.01f, 0.05f);
        link->gameObject->layer = Layers::Rope;
        auto* j = link->gameObject->AddComponent<SpringJoint>();
        j->connectedBody = previous;
        j->maxDistance = 0.25f;
        links.push_back(j);
        previous = link;
    }
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Rope, Layers::Rope));  // the default
    s.Run(4);
    EXPECT_NEAR(previous->transform->position().y, 10 - 1.5f, 0.03f);

    // Changes the limit on joints already in use. The chain has come to rest by now, so the new
    // length must also set it moving again: six links of 0.5 m reach 3 m down.
    for (auto* j : links) j->maxDistance = 0.5f;
    s.Run(4);
    EXPECT_NEAR(previous->transform->position().y, 10 - 3.0f, 0.05f);
}

TEST(PhysicsJoint, RebuildingABodyKeepsItsJointsWhereTheyWere) {
    Scene s;
    Rigidbody* tip = s.Anchor({0, 10, 0});
    Rigidbody* weight = s.Ball("weight", {0, 10, 0}, 0.05f, 1);
    auto* spring = weight->gameObject->AddComponent<SpringJoint>();
    spring->connectedBody = tip;
    spring->maxDistance = 1;
    Rigidbody* tag = s.Ball("tag", {0, 9, 0}, 0.05f, 0.1f);
    // The tag starts 1 m below the weight and keeps that offset, so when the weight drops to 9 the
    // tag ends near 8.
    tag->gameObject->AddComponent<FixedJoint>()->connectedBody = weight;
    s.Run(3);
    ASSERT_NEAR(weight->transform->position().y, 9, 0.01f);
    // Measured after settling, so the comparison at the end shows only what the rebuilds changed.
    Vector3 offset = tag->transform->position() - weight->transform->position();

    // Resizing colliders rebuilds the bodies; the line must not grow and the tag must not move.
    auto* sphere = weight->GetComponent<SphereCollider>();
    // Three rebuilds make an error add up. If one took the current pose as a new connected anchor,
    // the weight would sink by the full 1 m limit each time, from 9 to 8 to 7 to 6.
    for (float r : {0.06f, 0.07f, 0.08f}) {
        sphere->radius = r;
        tag->GetComponent<SphereCollider>()->radius = r;
        s.Run(1);
    }
    EXPECT_NEAR(weight->transform->position().y, 9, 0.01f);
    EXPECT_NEAR(glm::distance(tag->transform->position() - weight->transform->position(), offset), 0, 0.01f);
}

TEST(PhysicsJoint, KinematicBodyMovedByCodeCarriesAJointedBody) {
    enum class Kind { Fixed, Character, Spring };
    for (Kind kind : {Kind::Fixed, Kind::Character, Kind::Spring}) {
        Scene s;
        Rigidbody* hand = s.Anchor({0, 2, 0});
        Rigidbody* fish = s.Ball("fish", {0, 1.5f, 0}, 0.1f, 0.5f);
        Joint* joint = nullptr;
        if (kind == Kind::Fixed) joint = fish->gameObject->AddComponent<FixedJoint>();
        if (kind == Kind::Character) joint = fish->gameObject->AddComponent<CharacterJoint>();
        if (kind == Kind::Spring) {
            auto* sj = fish->gameObject->AddComponent<SpringJoint>();
            // Equal to the height of the hand above the fish, but counted from the fish's own
            // start: the spring lets it sink from 1.5 to 1.0.
            sj->maxDistance = 0.5f;
            joint = sj;
        }
        joint->connectedBody = hand;
        fish->drag = 3;  // let the swing die down once the hand stops
        s.Run(0.5f);
        // Walk the hand 4 m along X over 2 s, half by transform and half by MovePosition.
        for (int i = 1; i <= 100; ++i) {
            // Moves 4 cm a step, which is 2 m/s. Small moves with a step after each let the joint
            // drag the fish along instead of being torn by one large jump.
            Vector3 at(0.04f * i, 2, 0);
            if (i <= 50)
                hand->transform->SetPosition(at);
            else
                hand->MovePosition(at);
            s.world.Step(0.02f);
        }
        EXPECT_NEAR(hand->transform->position().x, 4, 1e-4f);
        s.Run(2);
        Vector3 p = fish->transform->position();
        // The spring's connected anchor starts where the fish was, so it hangs its length lower.
        float expectY = kind == Kind::Spring ? 1.0f : 1.5f;
        EXPECT_NEAR(p.x, 4, 0.05f) << static_cast<int>(kind);
        EXPECT_NEAR(p.y, expectY, 0.05f) << static_cast<int>(kind);
        // The joint was added first and given its body, and for the spring its limit, afterwards.
        // Those edits must end in one live joint, not a leftover beside a new one.
        EXPECT_EQ(s.physics->jointCount(), 1);
    }
}

TEST(PhysicsJoint, CharacterJointSwingLimitHoldsAndDisconnectingReleases) {
    Scene s;
    Rigidbody* hook = s.Anchor({0, 5, 0});
    Rigidbody* fish = s.Ball("fish", {0, 4, 0}, 0.1f, 1);
    auto* joint = fish->gameObject->AddComponent<CharacterJoint>();
    // Given in the fish's local space: 1 m above y = 4 is y = 5, exactly where the hook is, so the
    // joint starts without any stretch.
    joint->anchor = {0, 1, 0};  // the hook point, 1 m above the fish
    joint->axis = {0, 1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->swing1Limit.limit = 10;
    joint->swing2Limit.limit = 10;
    joint->connectedBody = hook;
    // One step without the pull lets the joint be set up while the fish hangs straight down, so
    // that the swing is measured from that pose.
    s.world.Step(0.02f);
    // A steady sideways pull would swing it to 45 degrees without the limit.
    float worst = 0, settled = 0;
    for (int i = 0; i < 150; ++i) {
        fish->AddForce({9.81f, 0, 0}, ForceMode::Acceleration);
        s.world.Step(0.02f);
        // The line from fish to hook compared with straight up gives the swing angle. The peak and
        // the last value are kept apart because the limit may give a little at first but has to
        // hold in the end.
        settled = AngleDegrees(Vector3(0, 5, 0) - fish->transform->position(), {0, 1, 0});
        worst = std::max(worst, settled);
    }
    EXPECT_LT(worst, 15.0f);  // a brief overshoot while the pull starts
    EXPECT_NEAR(settled, 10.0f, 1.5f);

    // Disconnecting: the joint lets go of the hook and holds the fish to the world instead;
    // destroying the joint lets it fall.
    fish->gameObject->world().Destroy(joint);
    // The fish starts near 5 - cos 10° = 4.02 and falls about 4.9 m in a second, ending below
    // zero. Still hanging 1 m under the hook, it could not get below 4.
    s.Run(1);
    EXPECT_LT(fish->transform->position().y, 0);
    EXPECT_EQ(s.physics->jointCount(), 0);
}

// --- contacts and triggers --------------------------------------------------------------

TEST(PhysicsContact, CollisionEnterFiresOnceWithTheOtherTagThenStaysThenExits) {
    Scene s;
    GameObject* ground = s.Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    // The lower face starts at 1.5, so the box lands after about 0.55 s. Some 70 of the 100 steps
    // remain, and more than 20 stays is a loose bound on them.
    Rigidbody* box = s.Box("box", {0, 2, 0}, {1, 1, 1}, Layers::Default, "Player")->AddComponent<Rigidbody>();
    auto* log = box->gameObject->AddComponent<ContactLog>();

    s.Run(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Terrain"}));
    EXPECT_EQ(groundLog->events, (std::vector<std::string>{"enter:Player"}));
    EXPECT_GT(log->stays, 20);

    // Lifting the box clear must end the contact within the next step, with one exit on both
    // sides.
    box->transform->SetPosition({0, 5, 0});
    s.world.Step(0.02f);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Terrain", "exit:Terrain"}));
    EXPECT_EQ(groundLog->events, (std::vector<std::string>{"enter:Player", "exit:Player"}));

    // A disabled component hears nothing.
    log->SetEnabled(false);
    s.Run(2);
    EXPECT_EQ(log->events.size(), 2u);
    EXPECT_EQ(groundLog->events.size(), 3u);
}

TEST(PhysicsContact, TriggersReportEnterAndExitToBothSidesWithoutStoppingTheBody) {
    Scene s;
    GameObject* water = s.world.CreateObject("water");
    water->tag = "Water";
    // The water reaches from y = 0 down to -0.5. The bait crosses it at about 0.1 m a step, so it
    // spends several steps inside and can't jump over the trigger.
    water->AddComponent<WaterCollider>()->depth = 0.5f;
    auto* waterLog = water->AddComponent<ContactLog>();
    Rigidbody* bait = s.Ball("bait", {0, 1, 0}, 0.05f);
    bait->gameObject->tag = "Bait";
    auto* log = bait->gameObject->AddComponent<ContactLog>();

    s.Run(1.2f);
    EXPECT_LT(bait->transform->position().y, -1);  // fell straight through
    EXPECT_EQ(log->events, (std::vector<std::string>{"trigger-enter:Water", "trigger-exit:Water"}));
    EXPECT_EQ(waterLog->events, (std::vector<std::string>{"trigger-enter:Bait", "trigger-exit:Bait"}));

    // A kinematic body moved into a trigger counts too (the landing-stage zone).
    Rigidbody* angler = s.Anchor({20, 0, 0});
    angler->gameObject->tag = "Player";
    angler->gameObject->AddComponent<CapsuleCollider>();
    s.world.Step(0.02f);
    angler->transform->SetPosition({0, 0, 0});
    s.Run(0.1f);
    EXPECT_EQ(waterLog->events.back(), "trigger-enter:Player");
}

TEST(PhysicsContact, ObjectsLeavingMidContactGiveOneExitAndNoCrash) {
    enum class How { DestroyGround, DeactivateGround, DestroyBox, DisableCollider };
    // Covers four ways for a contact to end without the bodies moving apart. A fresh Scene for
    // each keeps the logs separate, and the number in a failure message is the position in the
    // enum.
    for (How how : {How::DestroyGround, How::DeactivateGround, How::DestroyBox, How::DisableCollider}) {
        Scene s;
        GameObject* ground = s.Ground();
        auto* groundLog = ground->AddComponent<ContactLog>();
        GameObject* boxObj = s.Box("box", {0, 0.5f, 0}, {1, 1, 1}, Layers::Default, "Crate");
        Rigidbody* box = boxObj->AddComponent<Rigidbody>();
        auto* log = boxObj->AddComponent<ContactLog>();
        s.Run(0.5f);
        ASSERT_EQ(log->events, (std::vector<std::string>{"enter:Terrain"}));

        switch (how) {
            case How::DestroyGround: s.world.Destroy(ground); break;
            case How::DeactivateGround: ground->SetActive(false); break;
            case How::DestroyBox: s.world.Destroy(boxObj); break;
            case How::DisableCollider: ground->GetComponent<BoxCollider>()->SetEnabled(false); break;
        }
        s.Run(1);
        int h = static_cast<int>(how);
        // Destroying the box takes its log and body along, so those pointers must not be read in
        // this case. The ground's log is checked instead, and the ground is the one body left.
        if (how == How::DestroyBox) {
            EXPECT_EQ(groundLog->events, (std::vector<std::string>{"enter:Crate", "exit:Crate"})) << h;
            EXPECT_EQ(s.physics->bodyCount(), 1) << h;
        } else {
            EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Terrain", "exit:Terrain"})) << h;
            // With its support gone the box should fall from 0.5 to about -4.4 in one second. One
            // that wasn't told of the change would stay in the air.
            EXPECT_LT(box->transform->position().y, -2) << h;  // nothing holds it up any more
        }
    }
}

TEST(PhysicsContact, ReactivatedObjectsRejoinTheWorld) {
    Scene s;
    GameObject* ground = s.Ground();
    // Switched off before the first step. The ball then falls only about 5 cm in 0.1 s, so it is
    // still above the surface when the ground returns and can land on it.
    ground->SetActive(false);
    Rigidbody* ball = s.Ball("ball", {0, 1, 0});
    auto* log = ball->gameObject->AddComponent<ContactLog>();
    s.Run(0.1f);
    ground->SetActive(true);
    s.Run(1);
    EXPECT_NEAR(ball->transform->position().y, 0.25f, 0.02f);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Terrain"}));
}

TEST(PhysicsWorldSetup, SystemAddedAfterTheObjectsPicksThemUp) {
    World world;
    // Created before the physics system exists, so the system has to collect what is already in
    // the world when it is added. The ray follows without a step in between.
    GameObject* g = world.CreateObject("ground");
    g->AddComponent<BoxCollider>()->size = {10, 1, 10};
    world.AddSystem(std::make_unique<PhysicsWorld>());
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    // And a world without physics answers queries with nothing.
    World bare;
    // The first world, with its box under this very ray, is still alive here. No hit therefore
    // also shows that the static query doesn't fall back to the older world.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST(PhysicsBody, CentreOfMassAndDragFollowTheirRules) {
    Scene s;
    Rigidbody* floatBody = s.Ball("float", {0, 5, 0}, 0.1f);
    floatBody->useGravity = false;
    floatBody->centerOfMass = {0, -1, 0};
    // Turning the body by 90 degrees swings its centre of mass from 1 m below the origin to 1 m
    // beside it. The check follows without a step, so worldCenterOfMass has to use the new
    // rotation at once.
    floatBody->transform->SetRotation(EulerDegrees({0, 0, 90}));
    Vector3 expected = floatBody->transform->TransformPoint({0, -1, 0});
    EXPECT_NEAR(glm::distance(floatBody->worldCenterOfMass(), expected), 0, 1e-4f);

    // A push through the centre of mass only moves it; off the centre it also turns it.
    floatBody->AddForceAtPosition({0, 0, 1}, floatBody->worldCenterOfMass(), ForceMode::Impulse);
    s.world.Step(0.02f);
    EXPECT_LT(glm::length(floatBody->angularVelocity()), 1e-4f);
    EXPECT_NEAR(floatBody->velocity().z, 1, 1e-4f);
    // The origin is 1 m from the centre of mass and the push is at right angles to that arm, so
    // the same impulse now also gives a spin.
    floatBody->AddForceAtPosition({0, 0, 1}, floatBody->transform->position(), ForceMode::Impulse);
    s.world.Step(0.02f);
    EXPECT_GT(glm::length(floatBody->angularVelocity()), 0.1f);
    // The pose it writes back keeps the object's origin, not the centre of mass.
    EXPECT_NEAR(glm::distance(floatBody->transform->TransformPoint({0, -1, 0}), floatBody->worldCenterOfMass()), 0,
                1e-3f);

    // Drag: each step divides the velocity by (1 + drag * step).
    Rigidbody* slowed = s.Ball("slowed", {5, 5, 0});
    slowed->useGravity = false;
    slowed->drag = 1;
    slowed->SetVelocity({4, 0, 0});
    s.Run(1);
    // Fifty steps divide 4 by 1.02 to the power of 50, giving about 1.486. Smooth exponential
    // decay would give 1.472, which the tolerance of 0.01 tells apart.
    EXPECT_NEAR(slowed->velocity().x, 4 * std::pow(1 / 1.02f, 50.0f), 0.01f);
}

TEST(PhysicsQuery, SphereCastAndOverlapSphereFindWhatTheyTouch) {
    Scene s;
    s.Ground();
    GameObject* bank = s.Box("bank", {5, 1, 0}, {1, 2, 1}, Layers::Default, "Bank");
    s.Box("fish", {-3, 1, 0}, {0.5f, 0.5f, 0.5f}, Layers::Fish, "Fish");

    RaycastHit hit;
    // At y = 1 the lower edge of the sphere is at 0.5, clear of the ground. Distance is how far
    // its centre travels: the bank's face is at 4.5, and the radius stops it at 4.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject(), bank);
    EXPECT_NEAR(hit.distance, 4.5f - 0.5f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-2f);
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, hit, 3.5f));

    // Sorts by name so that the comparisons don't depend on the order in which overlaps are found.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject->name);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({-3, 1, 0}, 0.5f)), (std::vector<std::string>{"fish"}));
    // The centre is 0.5 m above the ground and 0.25 m below the fish, so a radius of 0.6 reaches
    // both. The query before it, at y = 1 with radius 0.5, stops above the ground.
    EXPECT_EQ(names(Physics::OverlapSphere({-3, 0.5f, 0}, 0.6f)), (std::vector<std::string>{"fish", "ground"}));
    EXPECT_EQ(names(Physics::OverlapSphere({-3, 0.5f, 0}, 0.6f, LayerMask::GetMask("Terrain"))),
              (std::vector<std::string>{"ground"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 10, 0}, 1).empty());
}

TEST(PhysicsBody, NonFiniteInputIsRefusedAndTheWorldStaysSound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Scene s;
    s.Ground();
    Rigidbody* a = s.Ball("a", {0, 0.25f, 0});
    // Being in contact and jointed, the two are solved together, so a NaN let into one would
    // spread to the other. That is why both are checked at the end.
    Rigidbody* b = s.Ball("b", {0.5f, 0.25f, 0});  // touching a: one island
    auto* joint = b->gameObject->AddComponent<SpringJoint>();
    joint->connectedBody = a;
    joint->maxDistance = 1;
    s.Run(0.2f);

    // These calls cover the ways to push or place a body, with a bad value in the vector, the
    // point of attack or the rotation. They must be dropped at the call, leaving the body's state
    // as it was.
    a->AddForce({nan, 0, 0}, ForceMode::Impulse);
    a->AddTorque({0, inf, 0});
    a->SetVelocity({nan, nan, nan});
    a->AddForceAtPosition({1, 0, 0}, {nan, 0, 0});
    a->MovePosition({inf, 0, 0});
    a->MoveRotation(Quaternion(nan, 0, 0, 0));
    s.Run(0.2f);
    // A transform can be written without going through the body, so this bad value has to be
    // caught when the pose is taken over in a step.
    b->transform->SetPosition({nan, 1, 0});  // broken by game code
    s.Run(0.2f);
    joint->anchor = {nan, 0, 0};
    // Asks for the joint to be rebuilt with the broken anchor. No joint can be made from it, so
    // the count drops to 0 while the component lives on.
    joint->Reconnect();
    s.Run(0.2f);
    EXPECT_EQ(s.physics->jointCount(), 0);
    // This time there is no Reconnect: stepping alone has to notice the changed anchor and make
    // the joint again.
    joint->anchor = {0, 0, 0};  // mended: it holds again
    s.Run(0.2f);
    EXPECT_EQ(s.physics->jointCount(), 1);

    for (Rigidbody* rb : {a, b}) {
        Vector3 p = rb->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << rb->gameObject->name;
        Vector3 v = rb->velocity();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << rb->gameObject->name;
    }
    EXPECT_NEAR(a->transform->position().y, 0.25f, 0.02f);
    RaycastHit hit;
    // Hitting a at x = 0 shows that it is still within its radius of the start and that queries
    // still work. Had it been thrown aside, the ray would find the ground.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "a");
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {nan, -1, 0}));
}
