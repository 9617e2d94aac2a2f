#include <gtest/gtest.h>

#include "FishingScene.h"
#include "fishing/FindNearWater.h"
#include "fishing/FishingRope.h"
#include "platform/anim/Animator.h"
#include "platform/json/JsonHelper.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "fishing/FirstPersonController.h"
#include "fishing/PlayerView.h"
#include "platform/ui/Image.h"

namespace lakeside::test {

namespace {
std::vector<PlayerData::CLines> StoredLines() {
    return JsonHelper::FromJson<PlayerData::CLines>(PlayerPrefs::GetString("PlayerLines"));
}
}  // namespace

TEST_F(FishingScene, AnglerWalksOnTheTerrainAndIsKeptOutOfTheWater) {
    Build({0, 0.9f, -5});
    ASSERT_NE(rod(), nullptr);
    EXPECT_FALSE(player->hiddenHands);
    Vector3 start = player->transform->position();
    input().SetAxis("Vertical", 1);
    Step(1.f);
    Vector3 walked = player->transform->position();
    EXPECT_GT(walked.z - start.z, 1.5f);
    EXPECT_NEAR(walked.y, 0.9f, 0.1f);
    EXPECT_TRUE(player->isGrounded);
    // Keep walking toward the lake: the angler is put back on the bank every time the feet
    // reach the water, so they are never more than one step's motion deep.
    for (int i = 0; i < 64 * 8; ++i) {
        world->Step(kFrame);
        ASSERT_GT(player->transform->position().y - player->playerHeight * 0.5f, kWater - 0.1f);
    }
    EXPECT_LT(player->transform->position().z, 6.f);
    input().ClearAxis("Vertical");
}

TEST_F(FishingScene, StandingStillNextToWaterGetsReadyOnlyAfterTheProbeRan) {
    Build();
    player->ResetRod();
    player->findNearWater->SetEnabled(false);
    FixedSteps(1);  // enables the probe, does not switch
    EXPECT_TRUE(player->findNearWater->enabled());
    EXPECT_EQ(player->playerMode, MainPlayer::IDLE);
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::READY_FISHING; }, 0.5f));
    FixedSteps(1);
    EXPECT_TRUE(castPanel->gameObject->activeSelf());
}

TEST_F(FishingScene, ReadyOnlyWithWaterAroundOrAheadWithinReach) {
    // The ring reaches 2 m around the angler; ahead it reaches 6 m (the shore is at z = 5.5).
    struct Case {
        float z, yaw;
        bool ready;
    } cases[] = {
        {3.f, 0, true},      // 2.5 m back from the edge, facing the lake
        {3.f, 180, false},   // the same spot with the back to the lake
        {-1.f, 0, false},    // 6.5 m back: out of reach
    };
    for (const Case& c : cases) {
        Build({0, 0.9f, c.z});
        player->transform->SetLocalEulerAngles({0, c.yaw, 0});
        Step(1.f);
        EXPECT_EQ(player->playerMode == MainPlayer::READY_FISHING, c.ready) << "z " << c.z << " yaw " << c.yaw;
        EXPECT_EQ(castPanel->gameObject->activeSelf(), c.ready);
        TearDown();
        SetUp();
    }
}

TEST_F(FishingScene, PowerGaugeIsATriangleWave) {
    Build();
    ASSERT_TRUE(StepUntil([&] { return castPanel->gameObject->activeInHierarchy(); }, 2.f));
    struct Case {
        float held, power;
    };
    for (Case c : {Case{1.f, 1.f}, Case{1.5f, 0.5f}, Case{2.f, 0.f}, Case{0.25f, 0.25f}}) {
        castPanel->OnCastButtonDown();
        Step(c.held);
        EXPECT_NEAR(castPanel->currentPower, c.power, 1e-4f) << "held " << c.held;
        EXPECT_NEAR(castPanel->powerBar->fillAmount, c.power, 1e-4f);
        castPanel->isDownButton = false;
        castPanel->Reset_throw();
    }
}

TEST_F(FishingScene, HoldingSpaceCastsWithThePowerHeld) {
    Build();
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::READY_FISHING; }, 2.f));
    input().SetKey(KeyCode::Space, true);
    Step(0.5f);
    input().SetKey(KeyCode::Space, false);
    world->Step(kFrame);
    // Half a second of holding (plus the release frame) is about half power: 15 m out.
    ASSERT_TRUE(StepUntil([&] { return rod()->rod_state == Rod::FISHING; }, 5.f));
    Vector3 at = rod()->fishingFloat->transform.position();
    EXPECT_NEAR(at.z - 4.f, 30.f * 0.5f, 0.7f);
}

TEST_F(FishingScene, CastLandsAtThePowersDistanceAtWaterLevel) {
    struct Case {
        float power, distance;
    };
    for (Case c : {Case{1.f, 30.f}, Case{0.5f, 15.f}, Case{0.25f, 7.5f}}) {
        SCOPED_TRACE(c.power);
        TearDown();
        SetUp();
        Build();
        CastWithPower(c.power);
        Transform& body = rod()->fishingFloat->transform;
        // The release frame: the rig still hangs at the tip, the flight starts next step.
        ASSERT_TRUE(StepUntil([&] { return rod()->rod_state == Rod::TROWING; }, 3.f));
        float startY = body.position().y, top = startY;
        ASSERT_TRUE(StepUntil([&] {
            top = std::max(top, body.position().y);
            return rod()->rod_state == Rod::FISHING;
        }, 6.f));
        FixedSteps(1);
        EXPECT_EQ(player->playerMode, MainPlayer::FISHING);
        // Arrived means closer than 0.1 m to the target straight ahead at water level.
        Vector3 at = body.position();
        EXPECT_LT(glm::distance(at, Vector3(0, kWater, 4.f + c.distance)), 0.1f);
        EXPECT_NEAR(at.x, 0.f, 1e-3f);
        EXPECT_EQ(rod()->throwPointDst, Vector3(0));
        EXPECT_EQ(rod()->virtual_rope_point, at);
        // The flight lifts the rig by twice the curve at the power (default curve: the power).
        EXPECT_NEAR(top - startY, 2.f * c.power, 0.25f);
        EXPECT_TRUE(rod()->rope()->islineReady);
    }
}

TEST_F(FishingScene, ReleasingAtZeroPowerStartsNoCast) {
    Build();
    CastWithPower(0.f);
    Step(1.f);
    EXPECT_EQ(rod()->rod_state, Rod::IDLE);
    EXPECT_EQ(rod()->throwPointDst, Vector3(0));
    EXPECT_EQ(player->playerMode, MainPlayer::READY_FISHING);
}

TEST_F(FishingScene, ThrowAnimationFollowsThePower) {
    Build();
    struct Case {
        float power;
        const char* flag;
    };
    for (Case c : {Case{0.4f, "ThrowNear"}, Case{0.41f, "ThrowMid"}, Case{0.7f, "ThrowMid"}, Case{0.71f, "ThrowFar"}}) {
        player->ResetAnimationsHandsTriggers();
        player->StartThrowRod(c.power);
        for (const char* f : {"ThrowNear", "ThrowMid", "ThrowFar"})
            EXPECT_EQ(player->rightHandAnimator->GetBool(f), std::string(f) == c.flag) << c.power << " " << f;
    }
}

TEST_F(FishingScene, CastOntoTheJettyOrLandComesBackAndUsesAMetreOfLine) {
    struct Case {
        const char* what;
        float yaw, power;
    };
    for (Case c : {Case{"jetty", 0.f, 25.f / 30.f}, Case{"land", 180.f, 0.3f}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build();
        pd().PlayerLines[0].Ilosc = 150;
        if (c.yaw != 0) {
            // Turn round on the bank but stay near the water.
            player->transform->SetLocalEulerAngles({0, c.yaw, 0});
            if (auto* rb = player->GetComponent<Rigidbody>()) rb->MoveRotation(player->transform->rotation());
        }
        CastWithPower(c.power);
        ASSERT_TRUE(StepUntil([&] { return rod()->rod_state == Rod::TROWING; }, 3.f));
        EXPECT_TRUE(rod()->throwFail);
        ASSERT_TRUE(StepUntil([&] { return rod()->rod_state == Rod::IDLE; }, 6.f));
        EXPECT_NE(player->playerMode, MainPlayer::FISHING);
        EXPECT_EQ(rod()->throwPointDst, Vector3(0));
        EXPECT_FALSE(rod()->rope()->islineReady);
        EXPECT_EQ(pd().PlayerLines[0].Ilosc, 149);
        EXPECT_EQ(StoredLines().at(0).Ilosc, 149);
        // The next cast is the player's to start: no throw flag is left up.
        EXPECT_FALSE(player->rightHandAnimator->GetBool("ThrowMid"));
        EXPECT_FALSE(player->rightHandAnimator->GetBool("ThrowNear"));
    }
}

TEST_F(FishingScene, EachResetUsesOneMetreOfLineAndTheStoreFollows) {
    Build();
    CastWithPower(1.f);
    ASSERT_TRUE(StepUntil([&] { return rod()->rod_state == Rod::FISHING; }, 6.f));
    int before = pd().PlayerLines[0].Ilosc;
    player->ResetRod();
    EXPECT_EQ(pd().PlayerLines[0].Ilosc, before - 1);
    EXPECT_EQ(StoredLines().at(0).Ilosc, before - 1);
    EXPECT_EQ(player->playerMode, MainPlayer::IDLE);
    EXPECT_EQ(rod()->rod_state, Rod::IDLE);
    EXPECT_FALSE(player->GetComponent<Rigidbody>()->isKinematic);
    // The rig is back at the rod tip.
    Vector3 tip = rod()->linePoints[0]->position();
    EXPECT_LT(glm::distance(rod()->fishingFloat->transform.position(), tip), 0.01f);
}

}  // namespace lakeside::test

namespace lakeside::test {

TEST_F(FishingScene, SteeringABoatKeepsTheAnglerIdleAndCastsNothing) {
    Build();
    GameObject* boat = world->CreateObject("Boat");
    hub->BoardObject = boat;
    hub->isBoatControlPlayer = true;
    Step(0.1f);
    castPanel->OutPower = 1.f;
    Step(0.5f);
    EXPECT_EQ(player->playerMode, MainPlayer::IDLE);
    EXPECT_FALSE(player->controller()->enabled());
    EXPECT_EQ(rod()->throwPointDst, Vector3(0));
    // Without a boat the steering flag cannot stay on.
    world->Destroy(boat);
    Step(0.1f);
    EXPECT_FALSE(hub->isBoatControlPlayer);
}

TEST_F(FishingScene, StrikeButtonStrikesForAFifthOfASecond) {
    Build();
    CastWithPower(0.5f);
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::FISHING; }, 6.f));
    FixedSteps(1);
    EXPECT_TRUE(player->ManualTakeButton->activeSelf());
    player->ManualTake();
    FixedSteps(1);
    EXPECT_TRUE(player->manualTake);
    Step(0.25f);
    EXPECT_FALSE(player->manualTake);
}

TEST_F(FishingScene, FishViewZoomStaysBetweenTwelveAndFortyDegrees) {
    Build();
    player->ShowPlayerView(0, 6.f);
    ASSERT_TRUE(player->playerView);
    player->playerMode = MainPlayer::SHOW_FISH_PLAYER;
    for (float y : {1.f, -1.f}) {
        input().SetAxis("Vertical", y);
        Step(2.f);
        float fov = player->playerView_script->viewCamera->fieldOfView;
        EXPECT_FLOAT_EQ(fov, y > 0 ? 40.f : 12.f);
        EXPECT_TRUE(player->inventoryButtonLock);
    }
    input().ClearAxis("Vertical");
    player->ResetFishView();
    world->Step(kFrame);
    EXPECT_FALSE(player->playerView);
    EXPECT_EQ(player->playerMode, MainPlayer::IDLE);
}

}  // namespace lakeside::test
