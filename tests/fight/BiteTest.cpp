/*
 * Pins down when a fish bites and what a bite leads to. A table first feeds hand-filled BiteCheck
 * values to JudgeBite without any scene, which fixes the rules and their order. The scene tests
 * then build a rig, cast it out and drive the rod's CalculateFishTake, to see that the rod gathers
 * the same facts, logs its reason and keeps its pauses. The last tests set isTake by hand and
 * follow the bite through Take and TakeFish until it lapses or hooks a fish. TakeFishDelay is the
 * shared lever: 0 forces a check, 10 holds further ones off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FightScene.h"
#include "fishing/BiteCheck.h"
#include "fishing/FloatContainer.h"
#include "fishing/TakePanel.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"

namespace lakeside::test {

namespace {

// Far out over 3.5 m of water, well away from the camera.
const Vector3 kFar{0, -0.5f, 30};

}  // namespace

namespace {

// A float rig of the fight scene's tackle (limit 9.8 kg) whose hook takes 0..12 kg, baited with
// a bait the fish takes, far out over 3.5 m of water; the roll 0 against efficacy 25.
BiteCheck Passing(float weight) {
    BiteCheck c;
    c.weight = weight;
    c.method = BiteCheck::Method::Float;
    c.hookFitted = true;
    c.hookMinWeight = 0;
    c.hookMaxWeight = 12;
    c.lineStrength = 3;
    c.rodStrength = 10;
    c.reelStrength = 8;
    c.baitAttracts = true;
    c.efficacy = 25;
    c.depth = 3.5f;
    // 30 m clears both the 4 m float limit and the 7 m lure limit, and the 0.25 below is under the
    // 0.5 at which a lure rests, so a row may switch to Spinning without breaking another rule.
    c.distanceToCamera = 30;
    c.lureDepthIndicator = 0.25f;
    c.roll = 0;
    return c;
}

// Changes a fresh passing check, so that a row differs from it only in the fields it names. The
// parameter is a plain function pointer, so the lambdas given to it cannot capture anything.
BiteCheck Passing(float weight, void (*change)(BiteCheck&)) {
    BiteCheck c = Passing(weight);
    change(c);
    return c;
}

}  // namespace

TEST(BiteRule, VerdictsInTheOrderTheRulesAreTried) {
    using V = BiteVerdict;
    using M = BiteCheck::Method;
    struct Case {
        const char* name;
        BiteCheck check;
        BiteVerdict expected;
    };
    // Rows that break several rules at once prove the order: 4.5 kg in 0.3 m is under the 0.4, 0.7
    // and 1.5 m limits, yet the 1 kg verdict comes out. Rows at a limit and just beyond it prove
    // which side the limit itself belongs to.
    const std::vector<Case> cases = {
        {"all rules pass, roll under the efficacy", Passing(2.f), V::Take},
        {"roll at the efficacy", Passing(2.f, [](BiteCheck& c) { c.roll = 25; }), V::NoTake},
        {"efficacy 0 never bites", Passing(2.f, [](BiteCheck& c) { c.efficacy = 0; }), V::NoTake},
        {"efficacy 100 always bites", Passing(2.f, [](BiteCheck& c) { c.efficacy = 100; c.roll = 99; }), V::Take},
        // The hook
        {"hook too small", Passing(2.5f, [](BiteCheck& c) { c.hookMaxWeight = 2; }), V::HookNotAccepted},
        {"fish under the hook's minimum", Passing(0.5f, [](BiteCheck& c) { c.hookMinWeight = 1; }),
         V::HookNotAccepted},
        {"hook's maximum exactly", Passing(2.f, [](BiteCheck& c) { c.hookMaxWeight = 2; }), V::Take},
        {"no hook on the rig", Passing(2.f, [](BiteCheck& c) { c.hookFitted = false; }), V::HookNotAccepted},
        {"spinning has no hook rule", Passing(2.f, [](BiteCheck& c) { c.method = M::Spinning; c.hookFitted = false; }),
         V::Take},
        // The tackle limit: 3 + 5 + 1 + 0.8
        {"tackle limit exactly", Passing(9.8f), V::Take},
        {"over the tackle limit", Passing(9.81f), V::EquipmentNotAccepted},
        {"hook before tackle", Passing(9.81f, [](BiteCheck& c) { c.hookMaxWeight = 2; }), V::HookNotAccepted},
        {"tackle before depth", Passing(9.81f, [](BiteCheck& c) { c.depth = 0.3f; }), V::EquipmentNotAccepted},
        // The depth
        {"1.00 kg in 0.3 m", Passing(1.f, [](BiteCheck& c) { c.depth = 0.3f; }), V::Take},
        {"1.01 kg in 0.3 m", Passing(1.01f, [](BiteCheck& c) { c.depth = 0.3f; }), V::TooShallowFor1Kg},
        {"1.5 kg in 0.4 m", Passing(1.5f, [](BiteCheck& c) { c.depth = 0.4f; }), V::Take},
        {"2.5 kg in 0.6 m", Passing(2.5f, [](BiteCheck& c) { c.depth = 0.6f; }), V::TooShallowFor2Kg},
        {"4.5 kg in 1.2 m", Passing(4.5f, [](BiteCheck& c) { c.depth = 1.2f; }), V::TooShallowFor4Kg},
        {"4.5 kg in 0.3 m: the first depth rule", Passing(4.5f, [](BiteCheck& c) { c.depth = 0.3f; }),
         V::TooShallowFor1Kg},
        {"4.5 kg in 1.5 m", Passing(4.5f, [](BiteCheck& c) { c.depth = 1.5f; }), V::Take},
        // The bait
        {"bait not taken", Passing(1.f, [](BiteCheck& c) { c.baitAttracts = false; }), V::BaitNotAccepted},
        {"bait before the depth rules pass", Passing(1.f, [](BiteCheck& c) { c.baitAttracts = false; c.depth = 0; }),
         V::BaitNotAccepted},
        // The silent skips come after every rule
        {"reeling the float", Passing(1.f, [](BiteCheck& c) { c.reeling = true; }), V::Reeling},
        {"reeling, but the bait is wrong", Passing(1.f, [](BiteCheck& c) { c.reeling = true; c.baitAttracts = false; }),
         V::BaitNotAccepted},
        {"float at 3.9 m", Passing(1.f, [](BiteCheck& c) { c.distanceToCamera = 3.9f; }), V::FloatTooClose},
        {"float at 4.0 m", Passing(1.f, [](BiteCheck& c) { c.distanceToCamera = 4.f; }), V::Take},
        {"reeling a lure does not stop a bite", Passing(1.f, [](BiteCheck& c) { c.method = M::Spinning; c.reeling = true; }),
         V::Take},
        {"lure at 6.9 m", Passing(1.f, [](BiteCheck& c) { c.method = M::Spinning; c.distanceToCamera = 6.9f; }),
         V::LureTooClose},
        {"lure resting at 1", Passing(1.f, [](BiteCheck& c) { c.method = M::Spinning; c.lureDepthIndicator = 1; }),
         V::LureResting},
        {"lure resting at 0.5", Passing(1.f, [](BiteCheck& c) { c.method = M::Spinning; c.lureDepthIndicator = 0.5f; }),
         V::LureResting},
        {"lure moving at 0.49", Passing(1.f, [](BiteCheck& c) { c.method = M::Spinning; c.lureDepthIndicator = 0.49f; }),
         V::Take},
        {"ground rig: no hook or distance rule",
         Passing(1.f, [](BiteCheck& c) { c.method = M::Other; c.hookFitted = false; c.distanceToCamera = 0; }), V::Take},
        // What the check asks for, and when
        {"depth asked once the tackle fits", Passing(1.f, [](BiteCheck& c) { c.depth.reset(); }), V::NeedsDepth},
        {"no depth asked for a rejected hook",
         Passing(1.f, [](BiteCheck& c) { c.depth.reset(); c.hookFitted = false; }), V::HookNotAccepted},
        {"roll asked once every rule passed", Passing(1.f, [](BiteCheck& c) { c.roll.reset(); }), V::NeedsRoll},
        {"no roll asked when skipped", Passing(1.f, [](BiteCheck& c) { c.roll.reset(); c.reeling = true; }),
         V::Reeling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth and roll are optional inputs. With one reset, the verdict asks for it only when
        // judging gets that far, so a rig refused by its hook needs no depth probe and a skipped
        // check uses up no roll.
        EXPECT_EQ(JudgeBite(c.check), c.expected);
    }
}

// One bite check at once, as after its half-second wait.
static void CheckNow(Rod* r) {
    // A delay above 0 would only be counted down by the call. It has to be zeroed before each
    // check, because the check itself sets a new delay.
    r->TakeFishDelay = 0;
    r->CalculateFishTake();
}

// The rod gathers the check from the scene (hook, tackle, the probed depth, the bait) and logs
// each verdict's line; the order of the rules is the table above.
TEST_F(FightScene, BiteCheckGathersTheRigAndLogsItsReason) {
    Build();
    CastOut();
    Rod* r = rod();
    // 3 + 5 + 1 + 0.8 = 9.8. The rows at 9.8 and 9.81 kg rest on this sum, so a change in the
    // scene's tackle stops the test here instead of failing them obscurely.
    ASSERT_FLOAT_EQ(r->lineStrength + 5 + 0.1f * r->rodStrength + 0.1f * r->reelStrength, 9.8f);
    struct Case {
        const char* name;
        float weight;
        float baitZ;  // depth z - 5.5 on the slope
        int baitId;
        float hookMax;
        const char* reason;  // nullptr: the check reaches the roll
    } cases[] = {
        {"hook too small", 2.5f, 30, 0, 2.f, "hook not accept"},
        {"tackle limit exactly", 9.8f, 30, 0, 12.f, nullptr},
        {"over the tackle limit", 9.81f, 30, 0, 12.f, "equipment not accept"},
        {"1.00 kg in 0.3 m", 1.f, 5.8f, 0, 12.f, nullptr},
        {"1.01 kg in 0.3 m", 1.01f, 5.8f, 0, 12.f, "deep < 0.4 not accept"},
        {"2.5 kg in 0.6 m", 2.5f, 6.1f, 0, 12.f, "deep < 0.7 not accept"},
        {"4.5 kg in 1.2 m", 4.5f, 6.7f, 0, 12.f, "deep < 1.5 not accept"},
        {"bait not taken", 1.f, 30, 7, 12.f, "bait not accept"},
        {"no bait", 1.f, 30, -1, 12.f, "bait not accept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bite left over from the row before would keep the next check from running.
        r->isTake = false;
        OnlyFish(c.weight);
        gm->gameHooks[0].weightFishAccept = {0, c.hookMax};
        r->currentBaitId = c.baitId;
        // The first point decides the distance to the camera, the second where the depth is
        // probed. The float can thus stay far out while the bait lies in shallow water: z 5.8
        // gives 5.8 - 5.5 = 0.3 m.
        PlaceRig(kFar, {0, -0.5f, c.baitZ});
        LogCapture log;
        CheckNow(r);
        // Each known reason is looked for, so a second, unexpected one fails too. For a null
        // reason the && stops before a string is compared with it.
        for (const char* reason : {"hook not accept", "equipment not accept", "deep < 0.4 not accept",
                                   "deep < 0.7 not accept", "deep < 1.5 not accept", "bait not accept"})
            EXPECT_EQ(log.Contains(reason), c.reason && std::string(reason) == c.reason) << reason;
        // This text marks that the roll was reached, not that it was won: with efficacy 0 it is
        // logged as well.
        EXPECT_EQ(log.Contains(" take: "), c.reason == nullptr);
        // One line a check, the reason verbatim.
        ASSERT_EQ(log.lines().size(), 1u);
        if (c.reason) EXPECT_EQ(log.lines()[0], c.reason);
        // Equating a reached roll with a bite needs a bait whose roll cannot fail.
        EXPECT_EQ(r->isTake, c.reason == nullptr);
        if (!c.reason) EXPECT_FLOAT_EQ(r->fishTakeWeight, c.weight);
    }
}

TEST_F(FightScene, DepthProbeReadsTheBedOrFiftyOverOpenWater) {
    Build();
    CastOut();
    PlaceRig(kFar, {0, -0.5f, 7.5f});
    // On the slope 7.5 - 5.5 = 2 m. At x = 200 there is no bed to hit, and the 50 returned instead
    // passes every depth rule.
    EXPECT_NEAR(rod()->getDeep(), 2.f, 0.05f);
    PlaceRig(kFar, {200, -0.5f, 30});
    EXPECT_FLOAT_EQ(rod()->getDeep(), 50.f);
}

TEST_F(FightScene, EfficacyDecidesTheRoll) {
    Build();
    CastOut();
    Rod* r = rod();
    // 0 and 100 are the two efficacies with a certain outcome, so the count does not depend on the
    // random numbers.
    for (int efficacy : {0, 100}) {
        SCOPED_TRACE(efficacy);
        gm->gameBaits[0].efficacy = efficacy;
        int bites = 0;
        for (int i = 0; i < 200; ++i) {
            PlaceRig(kFar, kFar);
            // Without this, one bite would stay open and be counted again in every later round.
            r->isTake = false;
            CheckNow(r);
            bites += r->isTake;
        }
        EXPECT_EQ(bites, efficacy == 0 ? 0 : 200);
    }
}

TEST_F(FightScene, ChecksRunEveryHalfSecondAndPauseAfterABite) {
    Build();
    CastOut();
    Rod* r = rod();
    // Rolls are still logged but none wins, so no bite stretches the half-second rhythm.
    gm->gameBaits[0].efficacy = 0;
    r->TakeFishDelay = 0.5f;
    PlaceRig(kFar, kFar);
    LogCapture log;
    float dt = world->clock.fixedDeltaTime;
    // Adding 0.5 rounds to the nearest whole step; plain truncation could lose one to float error.
    // At a step of 0.02 s this is 100 calls, with checks due at 0.5, 1, 1.5 and 2 s.
    int steps = static_cast<int>(2.f / dt + 0.5f);
    for (int i = 0; i < steps; ++i) r->CalculateFishTake();
    EXPECT_EQ(log.Count(" take: "), 4u);
    // A bite, then the pause it drew: 2 to 5 s.
    gm->gameBaits[0].efficacy = 100;
    CheckNow(r);
    ASSERT_TRUE(r->isTake);
    EXPECT_GE(r->TakeFishDelay, 2.f);
    EXPECT_LE(r->TakeFishDelay, 5.f);
    float pause = r->TakeFishDelay;
    // No time passes for the pause while the bite lasts.
    for (int i = 0; i < 100; ++i) r->CalculateFishTake();
    EXPECT_FLOAT_EQ(r->TakeFishDelay, pause);
}

TEST_F(FightScene, NoBiteTooCloseToTheCameraOrWithTheLureResting) {
    struct Case {
        bool spinning;
        float distance;
        float deep;
        bool bites;
    } cases[] = {
        {false, 3.9f, 0, false}, {false, 4.1f, 0, true},  {true, 6.9f, 0.3f, false}, {true, 7.1f, 0.3f, true},
        {true, 20.f, 1.f, false}, {true, 20.f, 0.5f, false}, {true, 20.f, 0.49f, true},
    };
    for (bool spinning : {false, true}) {
        // The fishing method is fixed by Build, so each one needs a new scene. This TearDown
        // answers the SetUp that gtest ran, and gtest's own TearDown answers the last SetUp here.
        TearDown();
        SetUp();
        Build(spinning);
        CastOut();
        Rod* r = rod();
        ASSERT_EQ(r->rod_method, spinning ? Rod::SPINNING : Rod::FLOAT);
        ASSERT_NE(r->takePanelScript, nullptr);
        Vector3 cam = Camera::main()->transform->position();
        for (const Case& c : cases) {
            if (c.spinning != spinning) continue;
            SCOPED_TRACE(testing::Message() << c.distance << " m, depth " << c.deep);
            r->isTake = false;
            r->takePanelScript->spinningDeep = c.deep;
            // Only the first point moves with the case; the bait's point stays over deep water, so
            // the depth rules cannot be what refuses the bite.
            PlaceRig(cam + Vector3(0, 0, c.distance), kFar);
            CheckNow(r);
            EXPECT_EQ(r->isTake, c.bites);
        }
    }
}

TEST_F(FightScene, BiteWindowTwitchesTheLineNearWhereItBegan) {
    Build();
    CastOut();
    Rod* r = rod();
    player->messageBoxLock = true;
    Vector3 start = r->virtual_rope_point;
    r->TakeFishDelay = 10;  // no further checks
    r->isTake = true;
    r->fishTakeID = 0;
    r->fishTakeWeight = 1;
    auto* fc = r->fishingFloat->GetComponent<FloatContainer>();
    bool floatDipped = false, panelShowed = false;
    float maxOff = 0;
    ASSERT_TRUE(StepUntil([&] {
        // Both signs are gone again once the window closes, so they are latched while stepping
        // rather than read afterwards.
        floatDipped = floatDipped || fc->isTake;
        panelShowed = panelShowed || (r->takePanelScript && r->takePanelScript->isTake);
        // Zero means that no window is open. The last real starting point is kept, since the rod
        // clears the field when the bite ends.
        if (!(r->takeStartPointMove == Vector3(0))) start = r->takeStartPointMove;
        maxOff = std::max(maxOff, glm::distance(r->virtual_rope_point, start));
        return !r->isTake;
    }, 4.f));
    EXPECT_TRUE(floatDipped);
    EXPECT_TRUE(panelShowed);
    EXPECT_GT(maxOff, 0.f);
    // The line end stays within half a metre of that point; the small extra allows for float
    // rounding.
    EXPECT_LE(maxOff, 0.5f + 1e-4f);
    EXPECT_FALSE(fc->isTake);
    EXPECT_FALSE(r->takePanelScript->isTake);
    EXPECT_EQ(r->takeStartPointMove, Vector3(0));
}

TEST_F(FightScene, ReelingEndsABiteOnlyInFloatFishing) {
    for (bool spinning : {false, true}) {
        SCOPED_TRACE(spinning ? "spinning" : "float");
        TearDown();
        SetUp();
        Build(spinning);
        CastOut();
        Rod* r = rod();
        r->TakeFishDelay = 10;
        r->isTake = true;
        // The first call, without reeling, must leave the bite alone, so that the second one shows
        // the effect of reeling by itself.
        r->Take();
        ASSERT_TRUE(r->isTake);
        panel()->isRolling = true;
        r->Take();
        EXPECT_EQ(r->isTake, spinning);
        panel()->isRolling = false;
    }
}

TEST_F(FightScene, StrikeHooksOnlyDuringABite) {
    Build();
    CastOut();
    Rod* r = rod();
    player->messageBoxLock = true;
    r->TakeFish();
    EXPECT_FALSE(r->fish);
    r->TakeFishDelay = 10;
    r->isTake = true;
    r->Take();  // the window is open
    // Makes sure the starting point was really set, otherwise finding it zero after the strike
    // would prove nothing.
    ASSERT_NE(r->takeStartPointMove, Vector3(0));
    StandInFish* f = HookFish(2.f);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(r->isTake);
    // The next bite starts its window afresh.
    EXPECT_EQ(r->takeStartPointMove, Vector3(0));
    EXPECT_EQ(f->gameId, 0);
    EXPECT_FLOAT_EQ(f->weight, 2.f);
    EXPECT_EQ(f->_rod, r);
    EXPECT_FALSE(r->takePanel->activeSelf());
    // Hooking wears the float and the hook one point each.
    EXPECT_EQ(Owned(3, ActiveUid(3))->wear, 99);
    EXPECT_EQ(Owned(4, ActiveUid(4))->wear, 99);
    // The line end is now the fish: no more bite checks while it is on.
    LogCapture log;
    // The delay is forced to 0 here, so the silence comes from the fish on the line and not from a
    // pause.
    CheckNow(r);
    EXPECT_FALSE(log.Contains(" take: "));
}

}  // namespace lakeside::test
