// The hooked fish: swings across the line, bank flips, the leash, stamina and splashes.
#include <cmath>

#include "FishScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"

namespace lakeside::test {

namespace {

// Drops the height, so distances and sides are measured on the water plane alone.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

TEST_F(FishScene, HookedFishIsTheSpeciesModelWithItsControlPointAndWake) {
    Fish* fish = HookFish(0.5f);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(rod()->fish->name, "Fish");
    ASSERT_TRUE(fish->controlPoint);
    Step(0.1f);
    ASSERT_NE(fish->smugsWaterParticle, nullptr);
    // The wake rides on the surface above the fish.
    fish->WaterEffects();
    Vector3 wake = fish->smugsWater->transform.position(), at = fish->transform->position();
    EXPECT_NEAR(wake.y, kWater + 0.001f, 1e-4f);
    EXPECT_NEAR(wake.x, at.x, 1e-4f);
    EXPECT_NEAR(wake.z, at.z, 1e-4f);
    // A Ref turns false once its object is gone, which lets the check below look at the control
    // point after the fish that owned it has been destroyed.
    Ref<GameObject> cp = fish->controlPoint;
    world->Destroy(rod()->fish.get());
    Step(0.05f);
    EXPECT_FALSE(cp) << "the control point goes with the fish";
}

TEST_F(FishScene, SwingsAlternateSidesWithinWeightPlusOneMetre) {
    // One light and one heavy fish: their swings may reach 1.3 m and 11 m from the control point.
    for (float weight : {0.3f, 10.f}) {
        SCOPED_TRACE(weight);
        Fish* fish = HookFish(weight, {0, kWater - 0.3f, 20});
        ASSERT_NE(fish, nullptr);
        Step(0.05f);
        Transform& cp = fish->controlPoint->transform;
        float lastSide = 0, widest = 0;
        for (int i = 0; i < 60; ++i) {
            fish->RandomDstMovePoint();
            Vector3 off = fish->dstPointMove - cp.position();
            float r = glm::length(Flat(off));
            // The sign of this dot product tells the side: positive is to the control point's
            // right, negative to its left. Consecutive swings must differ in sign.
            float side = glm::dot(Flat(off), cp.right());
            EXPECT_GE(r, 0.2f - 1e-4f);
            EXPECT_LE(r, weight + 1.f + 1e-4f);
            if (i > 0) EXPECT_NE(std::signbit(side), std::signbit(lastSide)) << "swing " << i << " stays on its side";
            lastSide = side;
            // The target's depth is held within the top metre of water, here from -1.5 to -0.5,
            // whatever the fish weighs.
            EXPECT_GE(fish->dstPointMove.y, kWater - 1.f);
            EXPECT_LE(fish->dstPointMove.y, kWater);
            // Speed is half the swing's length, held between 0.5 and 2: a 0.4 m swing gives 0.2
            // and is raised to 0.5, a 3 m swing gives 1.5, and an 11 m swing gives 5.5 and is cut
            // to 2.
            EXPECT_FLOAT_EQ(fish->speed, Mathf::Clamp(0.5f * r, 0.5f, 2.f));
            widest = std::max(widest, r);
        }
        // Heavy fish really do swing wide.
        if (weight > 5) EXPECT_GT(widest, 6.f);
        // The rod must be free of this fish before the next weight is hooked on it.
        player->ResetFish();
        Step(0.05f);
    }
}

TEST_F(FishScene, ASwingTowardTheBankGoesToTheOtherSide) {
    Fish* fish = HookFish(3.f, {0, kWater - 0.3f, 20});
    ASSERT_NE(fish, nullptr);
    Step(0.05f);
    Transform& cp = fish->controlPoint->transform;
    // A rock 2 m off the control point's right, well inside the 4 m probe.
    GameObject* rock = world->CreateObject("Rock");
    rock->tag = "Untagged";
    // The centre sits 2.5 m out and the box is 1 m wide, so its near face is at 2 m. The 20 m
    // depth keeps it beside the control point even if that drifts along the line.
    rock->transform.SetPosition(cp.position() + cp.right() * 2.5f);
    rock->AddComponent<BoxCollider>()->size = Vector3(1, 4, 20);
    Step(0.05f);
    // Swings otherwise alternate, so about half of these twenty would go right if the rock were
    // not noticed.
    for (int i = 0; i < 20; ++i) {
        fish->RandomDstMovePoint();
        EXPECT_LT(glm::dot(Flat(fish->dstPointMove - cp.position()), cp.right()), 0) << "swing " << i;
    }
}

TEST_F(FishScene, AFishAtItsTargetPicksTheNextAndStaysPut) {
    Fish* fish = HookFish(1.f);
    ASSERT_NE(fish, nullptr);
    Step(0.1f);
    Vector3 old = fish->dstPointMove;
    // Being landed and jumping are both ruled out, so the update below deals with plain swimming.
    fish->gettingToHand = false;
    fish->isJump = false;
    // A tenth of a metre from the target counts as having arrived.
    fish->transform->SetPosition(old + Vector3(0.1f, 0, 0));
    Vector3 before = fish->transform->position();
    // Called directly rather than through Step, so exactly one update of the fish runs and no
    // physics step can move it in between.
    fish->FixedUpdate();
    EXPECT_EQ(fish->transform->position(), before);
    EXPECT_NE(fish->dstPointMove, old);
}

TEST_F(FishScene, AFishDraggedPastTheLeashHurriesBack) {
    Fish* fish = HookFish(1.f);
    ASSERT_NE(fish, nullptr);
    Step(0.1f);
    fish->isJump = false;
    Vector3 cp = fish->controlPoint->transform.position();
    // The fish is put 3 m from its control point, while its target is 5 m further on. Only the
    // leash can then explain a change of target.
    fish->transform->SetPosition(cp + Vector3(3, 0, 0));
    fish->dstPointMove = cp + Vector3(8, 0, 0);  // far from the fish, so no new swing
    fish->FixedUpdate();
    // Read again because the control point may itself have moved during the update; the new target
    // and speed are compared with its present place.
    Vector3 cpNow = fish->controlPoint->transform.position();
    EXPECT_NEAR(glm::distance(fish->dstPointMove, cpNow), 0, 1e-5f);
    EXPECT_NEAR(fish->speed, glm::distance(fish->transform->position(), cpNow), 1e-4f);
    // Swings top out at 2, so a speed near 3 for a fish 3 m away shows that the return is not
    // bound by the swing limit.
    EXPECT_GT(fish->speed, 2.f);
}

TEST_F(FishScene, StaminaStaysBetweenTwoTenthsAndOne) {
    Fish* fish = HookFish(2.f);
    ASSERT_NE(fish, nullptr);
    // A slack line: no tiring at all, only jumps can lift it.
    hub->reelRollPanel->brake_value = 0;
    fish->power = 0.6f;
    float low = 1, high = 0;
    for (int i = 0; i < 64 * 10; ++i) {
        world->Step(kFrame);
        low = std::min(low, fish->power);
    }
    EXPECT_GE(low, 0.6f);
    // A taut line (kept just under its breaking load) wears it down to 0.2 and no further.
    hub->reelRollPanel->brake_value = 1;
    // Starting just above the floor means five seconds are enough to reach it, and leaves plenty
    // of time to show that it holds there.
    fish->power = 0.21f;
    for (int i = 0; i < 64 * 5; ++i) {
        // Checked before each frame because the fish pointer is used right after; it would dangle
        // if the line had broken and taken the fish with it.
        ASSERT_TRUE(rod()->fish) << "the line held";
        // The rope point is put back 1.6 m from the control point each frame, so the pull stays
        // constant however the fish swims.
        rod()->virtual_rope_point = fish->controlPoint->transform.position() + Vector3(0, 0, -1.6f);
        world->Step(kFrame);
        low = std::min(low, fish->power);
        high = std::max(high, fish->power);
    }
    EXPECT_FLOAT_EQ(low, 0.2f);
    EXPECT_LE(high, 1.f);
    EXPECT_FLOAT_EQ(fish->power, 0.2f);
}

TEST_F(FishScene, JumpsRiseAndSplashBackAtTheJumpBase) {
    Fish* fish = HookFish(2.f);
    ASSERT_NE(fish, nullptr);
    Step(0.05f);
    hub->reelRollPanel->brake_value = 0;
    // Height and duration are set by hand, so the jump does not depend on the random draw. After
    // the landing the height is expected within 0.2 to 1.1 again, ready for the next jump.
    fish->jumpHeightRandom = 1;
    fish->jumping_time = 1;
    fish->AddJump();
    float top = -100;
    // StepUntil evaluates the condition before each step, so the lambda also samples the height on
    // every frame and stops on the one where the jump ends. The splash is looked for right then,
    // before it has time to fade.
    bool landed = StepUntil(
        [&] {
            top = std::max(top, fish->transform->position().y);
            return !fish->isJump;
        },
        5.f);
    ASSERT_TRUE(landed);
    EXPECT_GT(top, kWater + 0.2f) << "the fish leaves the water";
    EXPECT_FLOAT_EQ(fish->jumping_time, 1.f);
    EXPECT_GE(fish->jumpHeightRandom, 0.2f);
    EXPECT_LE(fish->jumpHeightRandom, 1.1f);
    bool splash = false;
    for (auto* ps : world->FindObjectsOfType<ParticleSystem>())
        if (ps->gameObject->name == "WaterPlusk") splash = true;
    EXPECT_TRUE(splash);
}

// The cases fit a fifth of the weight held between 0.2 and 1.1: 2.5 kg gives 0.5, 0.3 kg gives
// 0.06 and is raised to 0.2, 10 kg gives 2 and is cut to 1.1.
TEST(FishSplash, ScaleFollowsWeightWithinBounds) {
    struct Case {
        float weight, scale;
    } cases[] = {{10, 1.1f}, {0.5f, 0.2f}, {0.3f, 0.2f}, {2.5f, 0.5f}, {5.5f, 1.1f}};
    for (auto c : cases) EXPECT_FLOAT_EQ(Fish::SplashScale(c.weight), c.scale) << c.weight << " kg";
}

}  // namespace lakeside::test
