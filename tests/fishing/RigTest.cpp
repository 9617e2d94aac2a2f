/*
 * Drives a built fishing scene through assembling the rig, using up gear, queueing messages,
 * casting and resetting, and checks what the rod, the line chain and the player data hold
 * afterwards. The scene tests call Build first, change the gear lists through pd(), and let time
 * pass with Step or FixedSteps before looking at what the game made of it. A rebuild replaces the
 * rod object, so the rod is fetched again through rod() and an old pointer serves only for
 * comparison. The whip test needs no scene: it wires a bending component to bare objects in its
 * own world.
 */
#include <gtest/gtest.h>

#include "FishingScene.h"
#include "fishing/FishingRope.h"
#include "fishing/FloatContainer.h"
#include "fishing/GearModels.h"
#include "platform/render/Camera.h"
#include "fishing/Reel.h"
#include "fishing/Rodbending.h"
#include "fishing/RopeLink.h"
#include "platform/engine/Log.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/LineRenderer.h"

namespace lakeside::test {

TEST_F(FishingScene, RigIsAssembledFromTheActiveGear) {
    Build();
    Rod* r = rod();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rod_method, Rod::FLOAT);
    EXPECT_FLOAT_EQ(r->throwMaxRange, 30.f);
    EXPECT_FLOAT_EQ(r->rodStrength, 3.f);
    EXPECT_FLOAT_EQ(r->reelStrength, 4.f);
    EXPECT_FLOAT_EQ(r->lineStrength, 2.5f);
    EXPECT_TRUE(r->currReel && r->currHook && r->currBait && r->currFloat);
    EXPECT_EQ(r->currentBaitId, 0);
    ASSERT_TRUE(r->fishingFloat);
    EXPECT_NE(r->fishingFloat->GetComponent<FloatContainer>(), nullptr);
    EXPECT_EQ(r->bending->ControlPoint, r->linePoints[0]);
    EXPECT_EQ(r->bending->Target, &r->fishingFloat->transform);

    // Switching to a lure rebuilds the rig for spinning: no hook, no float model.
    pd().PlayerBaits.push_back({1, 3, 42, 100, true});
    // The lure was added as active, so the starter bait has to give up its flag before the reload,
    // or two baits would claim the rig.
    pd().PlayerBaits[0].isActive = false;
    player->ReLoadRod();
    Step(1.f);
    // Fetched anew, because a rebuild can replace the rod object and leave the earlier pointer
    // dangling.
    r = rod();
    EXPECT_EQ(r->rod_method, Rod::SPINNING);
    EXPECT_FALSE(r->currHook);
    EXPECT_FALSE(r->currFloat);
    EXPECT_TRUE(r->currBait);
    EXPECT_EQ(r->lureType, static_cast<int>(GameBaits::TypeLure::Sinking));
    // A spinning rig still has an object in fishingFloat, since the line needs its end body; what
    // tells it from a float rig is the absent FloatContainer.
    EXPECT_EQ(r->fishingFloat->GetComponent<FloatContainer>(), nullptr);
}

// Each case makes a one-unit item the active one and uses that unit. The item must leave the list,
// the starter (unique id 0) must become active again, and one message must name both items.
TEST_F(FishingScene, UsedUpGearIsRemovedTheStarterGoesBackAndThePlayerIsTold) {
    Build();
    struct Case {
        int category;
        const char* name;
    };
    // The cases share one scene, so each starts from the rig the previous one left; the message
    // queue and the active flags are therefore cleared every time round.
    for (Case c : {Case{2, "line"}, Case{3, "hook"}, Case{4, "float"}, Case{6, "lure"}}) {
        SCOPED_TRACE(c.name);
        pd().PlayerMessges.clear();
        player->messageBoxLock = true;  // keep the queue for reading
        // Gives 502 for the line up to 506 for the lure, clear of the starter's id 0.
        int uid = 500 + c.category;
        // The lambda takes auto because it is handed the list of whichever category is asked for,
        // and those lists need not share an item type.
        pd().WithList(c.category, [&](auto& list) {
            for (auto& it : list) it.isActive = false;
            // The second field is the amount: with one unit left, a single use empties the item.
            list.push_back({1, 1, uid, 100, true});
        });
        Rod* before = rod();
        // The Ref turns false once the object is destroyed, which a raw pointer could not show;
        // the pointer kept above is only compared, not followed, after the rebuild.
        Ref<GameObject> oldRod(before->gameObject);
        rod()->SubAmountOfItem(static_cast<ItemCategory>(c.category), 1);
        bool stillOwned = false, starterActive = false;
        pd().WithList(c.category, [&](auto& list) {
            for (auto& it : list) {
                stillOwned = stillOwned || it.uniqueId == uid;
                starterActive = starterActive || (it.uniqueId == 0 && it.isActive);
            }
        });
        // The list, the starter's flag and the message are checked before any step, so they must
        // change within the call itself; the new rod is looked for only after time has passed.
        EXPECT_FALSE(stillOwned);
        EXPECT_TRUE(starterActive);
        ASSERT_EQ(pd().PlayerMessges.size(), 1u);
        const auto& m = pd().PlayerMessges[0];
        EXPECT_EQ(m.messageTypeID, 4);
        EXPECT_EQ(m.OutOfAmountItemCategoryID, c.category);
        EXPECT_EQ(m.oldItemID, 1);
        EXPECT_EQ(m.newItemID, 0);
        Step(1.f);
        EXPECT_NE(rod(), before);  // rebuilt
        EXPECT_FALSE(oldRod);
        EXPECT_TRUE(rod()->fishingFloat);
    }
}

// Three hooks less one leaves two, so the item stays, nobody is told, and the same rod object
// remains in hand.
TEST_F(FishingScene, GearWithUnitsLeftOnlyCountsDown) {
    Build();
    pd().PlayerHooks[0].isActive = false;
    pd().PlayerHooks.push_back({1, 3, 9, 100, true});
    // Must exist before the call whose log line it is to catch.
    LogCapture log;
    Rod* before = rod();
    rod()->SubAmountOfItem(ItemCategory::Hooks, 1);
    EXPECT_EQ(pd().PlayerHooks.back().Ilosc, 2);
    EXPECT_TRUE(log.Contains("Hooks ilosc: 2"));
    EXPECT_TRUE(pd().PlayerMessges.empty());
    Step(0.1f);
    EXPECT_EQ(rod(), before);
    // Nothing on the rig: nothing is used and nobody is told.
    for (auto& f : pd().PlayerFloats) f.isActive = false;
    rod()->SubAmountOfItem(ItemCategory::Floats, 1);
    EXPECT_TRUE(pd().PlayerMessges.empty());
    EXPECT_EQ(rod(), before);
}

// The queue goes from two to one, stays there while the lock holds, and empties after the release.
// Showing a message takes it off the queue and sets the lock in the same fixed step.
TEST_F(FishingScene, QueuedMessagesAreShownOneAtATime) {
    Build();
    gm->BuildMessage(0, "");
    gm->BuildMessage(2, "5");
    FixedSteps(1);
    EXPECT_TRUE(player->messageBoxLock);
    EXPECT_EQ(pd().PlayerMessges.size(), 1u);
    Step(0.5f);
    EXPECT_EQ(pd().PlayerMessges.size(), 1u);
    hub->ReleaseMessageLock();
    FixedSteps(1);
    EXPECT_TRUE(pd().PlayerMessges.empty());
}

TEST_F(FishingScene, LineChainHasItsSectionsAndJoints) {
    Build();
    FishingRope* rope = rod()->rope();
    ASSERT_EQ(rope->links.size(), 10u);
    // Links 0 to 5 are the main line (section 0) and 6 to 9 the leader (section 1).
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rope->links[i]->section_id, i < 6 ? 0 : 1) << i;
    auto body = [&](int i) { return rope->GetCapsuleLink(i)->GetComponent<Rigidbody>(); };
    // The chain hangs from the start point: link 0 is sprung to it, and every later link to the
    // one before. The float joins at link 5, the last of the main line, and the bait at link 9,
    // the last of the leader.
    EXPECT_EQ(rope->links[0]->GetComponent<SpringJoint>()->connectedBody.get(),
              rope->startPoint->gameObject->GetComponent<Rigidbody>());
    for (int i = 1; i < 10; ++i) EXPECT_EQ(rope->links[i]->GetComponent<SpringJoint>()->connectedBody.get(), body(i - 1));
    EXPECT_EQ(rod()->fishingFloat->GetComponent<CharacterJoint>()->connectedBody.get(), body(5));
    EXPECT_EQ(rod()->fishingBait->GetComponent<CharacterJoint>()->connectedBody.get(), body(9));
    // One past the last link gives null instead of reading beyond the list.
    EXPECT_EQ(rope->GetCapsuleLink(10), nullptr);

    // Shortening takes links from the main line, not the leader: with ten links the split falls
    // after the sixth, with six after the second, which leaves four for the leader both times.
    rope->SetLinksNumber(6);
    EXPECT_EQ(rope->links.size(), 6u);
    EXPECT_EQ(rope->links[1]->section_id, 0);
    EXPECT_EQ(rope->links[2]->section_id, 1);
}

TEST_F(FishingScene, MainLineFloatsWhileCastAndPullsInAfterTheReset) {
    Build();
    FishingRope* rope = rod()->rope();
    CastWithPower(0.7f);  // 21 m out, short of the jetty the line would lie across
    // The condition also serves as a check during the flight, so a link that sinks and recovers
    // before the landing is still noticed.
    ASSERT_TRUE(StepUntil([&] {
        for (RopeLink* l : rope->links)
            // A link dropping fast may dip for one step before it is put back.
            if (l->section_id == 0) EXPECT_GE(l->_rigidbody->position().y, kWater - 0.1f);
        return rod()->rod_state == Rod::FISHING;
    }, 6.f));
    Step(4.f);
    for (RopeLink* l : rope->links) {
        if (l->section_id != 0) continue;
        EXPECT_GE(l->_rigidbody->position().y, kWater - 1e-3f);
        // Once the line is out, a spring's limit follows from the link spacing, and the spacing is
        // about an eighth of the line's length: 20 m of line gives 2.5 m per link.
        EXPECT_FLOAT_EQ(l->springJoin->maxDistance, l->capsule_min_distance * RopeLink::kReach);
        EXPECT_NEAR(l->capsule_min_distance, rope->rope_lenght * 0.125f, 0.01f);
    }
    EXPECT_GT(rope->rope_lenght, 18.f);
    // The end of the line has followed the rig most of the way out (the hard-limited chain
    // keeps closing the rest while the rig lies still).
    EXPECT_LT(glm::distance(rope->endPoint->position(), rod()->fishingFloat->transform.position()),
              0.25f * rope->rope_lenght);
    // The drawn line starts exactly at the rod tip guide.
    Step(kFrame);
    EXPECT_EQ(rope->lineRenderer->GetPosition(0), rope->startPoint->position());
    EXPECT_GE(rope->lineRenderer->positionCount(), 11);

    // Pushed under, a main-line link comes back to the surface band and stops falling;
    // lifted clear of it, it falls again.
    RopeLink* link = rope->links[3];
    // Only the height changes in both moves; x and z are kept so the link is not dragged along the
    // line as well.
    Vector3 p = link->_rigidbody->position();
    link->_rigidbody->MovePosition({p.x, kWater - 0.3f, p.z});
    FixedSteps(3);
    EXPECT_GE(link->_rigidbody->position().y, kWater - 1e-3f);
    EXPECT_FALSE(link->_rigidbody->useGravity);
    link->_rigidbody->MovePosition({p.x, kWater + 1.f, p.z});
    FixedSteps(2);
    EXPECT_TRUE(link->_rigidbody->useGravity);

    // The reset draws the line in by cutting the main-line springs to a limit of zero, which pulls
    // those links together, while the leader links get their fixed stretch back.
    player->ResetRod();
    FixedSteps(1);
    EXPECT_FALSE(rope->islineReady);
    for (RopeLink* l : rope->links)
        EXPECT_FLOAT_EQ(l->springJoin->maxDistance, l->section_id == 0 ? 0.f : RopeLink::kLeaderStretch);
    // Pulled together, the rig hangs at the tip again.
    Step(1.f);
    EXPECT_LT(rope->rope_lenght, 1.f);
}

TEST_F(FishingScene, FloatModelGrowsWithDistanceButNeverPastTen) {
    Build();
    // Read before the cast, because the reset has to bring back exactly this scale.
    Vector3 original = rod()->orginalFloatScale;
    CastWithPower(1.f);
    ASSERT_TRUE(StepUntil([&] { return rod()->rod_state == Rod::FISHING; }, 6.f));
    FixedSteps(1);
    // 30 m out, half the distance would be 15 times the size: held at 10.
    EXPECT_EQ(rod()->currFloat->transform.localScale, Vector3(10.f));
    player->ResetRod();
    FixedSteps(1);
    EXPECT_EQ(rod()->currFloat->transform.localScale, original);
}

TEST_F(FishingScene, RodBendsTowardTheLineUnderALoadAndIsClamped) {
    Build();
    CastWithPower(0.5f);
    ASSERT_TRUE(StepUntil([&] { return rod()->rod_state == Rod::FISHING; }, 6.f));
    Step(0.5f);
    Rodbending* bend = rod()->bending;
    Transform* tip = rod()->linePoints[0];
    // The float's position is taken once and used for both distances, so its drifting cannot pass
    // for a bend of the rod.
    Vector3 target = rod()->fishingFloat->transform.position();
    float straight = glm::distance(tip->position(), target);
    bend->bend = 100;  // far over the limit
    FixedSteps(1);
    EXPECT_FLOAT_EQ(bend->bend, bend->clamp_bend);
    float loaded = glm::distance(tip->position(), target);
    EXPECT_LT(loaded, straight);  // the tip bows toward the float
    // Starts at 1 to leave out the root bone, which carries the rod's own pose.
    for (size_t i = 1; i < bend->Bones.size(); ++i) {
        Vector3 e = bend->Bones[i]->localEulerAngles();
        for (float a : {e.y, e.z}) {
            // Euler angles may be reported from 0 to 360, so a small negative turn has to be
            // folded back before comparing: 350 becomes -10.
            float signedA = a > 180 ? a - 360 : a;
            EXPECT_LE(std::fabs(signedA), 2 * bend->clamp_bend + 1e-3f);
        }
    }
    // The result is the load's bend plus the whip, with the whip's axes swapped: y takes its z,
    // and z takes its negated y. Taking the whip out again leaves the load part, which alone is
    // held to the clamp.
    EXPECT_LE(std::fabs(bend->Bend_result.y - bend->Bowing_engler_static.z), bend->clamp_bend + 1e-4f);
    EXPECT_LE(std::fabs(bend->Bend_result.z + bend->Bowing_engler_static.y), bend->clamp_bend + 1e-4f);
    // The reset straightens the line part at once.
    player->ResetRod();
    FixedSteps(1);
    EXPECT_FLOAT_EQ(bend->bend, 0.f);
}

// Two steps of 0.02 s at 5 degrees per second take 0.2 off the whip's length, from about 2.236 to
// 2.036, without turning its direction.
TEST(Rodbending, WhipDecaysAtFiveDegreesPerSecond) {
    World world;
    GameObject* rodObject = world.CreateObject("rod");
    auto* bend = rodObject->AddComponent<Rodbending>();
    GameObject* tip = world.CreateObject("tip", &rodObject->transform);
    GameObject* target = world.CreateObject("target");
    target->transform.localPosition = Vector3(0, -1, 5);
    GameObject* bone = world.CreateObject("bone", &rodObject->transform);
    bend->Bones = {&rodObject->transform, &bone->transform};
    bend->ControlPoint = &tip->transform;
    bend->Target = &target->transform;
    bend->Bowing_engler_static = Vector3(0, 2, 1);
    world.Step(0.02f);
    world.Step(0.02f);
    // The whip vector steps straight toward rest by 5 degrees per second.
    EXPECT_NEAR(glm::length(Vector3(0, 2, 1) - bend->Bowing_engler_static), 5.f * 0.04f, 1e-4f);
    EXPECT_NEAR(bend->Bend_result.y, bend->Bowing_engler_static.z, 1e-4f);  // no load: whip only
}

}  // namespace lakeside::test

namespace lakeside::test {

TEST_F(FishingScene, RodOnAStandIsPickedUpWhenLookedAtWithEmptyHands) {
    Build({0, 0.9f, -5});
    // With no rod active the reload leaves the hands empty, which picking up from a stand
    // requires.
    for (auto& r : pd().PlayerRods) r.isActive = false;
    player->ReLoadRod();
    Step(0.1f);
    ASSERT_EQ(rod(), nullptr);
    GameObject* stand = Template::Find("Rod").Instantiate();
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->tag, "Rod");
    Vector3 eye = player->headCamera->transform->position();
    float length = GearModels::RodLength("rod_universal");
    stand->transform.localRotation = EulerDegrees({0, 90, 0});  // the blank lies across the view
    // Turned by 90 degrees, the rod's forward axis runs sideways. Moving it back by half its
    // length puts the middle of the blank, not the handle, 0.6 m before the eye: a 3 m rod starts
    // 1.5 m to the side.
    stand->transform.localPosition = eye + Vector3(0, 0, 0.6f) - stand->transform.forward() * (length * 0.5f);
    ASSERT_TRUE(StepUntil([&] { return rod() != nullptr; }, 1.f));
    // The very object from the stand is taken into the hand, not a copy, and the matching rod in
    // the player's list becomes active.
    EXPECT_EQ(rod()->gameObject, stand);
    EXPECT_EQ(stand->transform.parent(), player->rodContainer);
    EXPECT_TRUE(pd().PlayerRods[0].isActive);
    EXPECT_FALSE(player->hiddenHands);
}

}  // namespace lakeside::test
