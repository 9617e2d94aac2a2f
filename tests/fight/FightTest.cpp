/*
 * Checks the fight from its bare rules up to what the angler sees and hears. NextFightLoads and
 * PullOf are tried on plain numbers first, then the same figures are looked for in the rod, the
 * control point and the panel of a running scene. Tension there is the gap between line end and
 * control point times the drag, so tests choose a tension by placing those two points. Many checks
 * call one method such as RollLine, RollFish or PanelStep directly instead of stepping the world,
 * so that a single update can be measured.
 */
#include <gtest/gtest.h>

#include <optional>

#include "FightScene.h"
#include "fishing/FightLoads.h"
#include "fishing/Reel.h"
#include "fishing/ReelCrank.h"
#include "fishing/Rodbending.h"
#include "fishing/TakePanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lakeside::test {

namespace {

// A line end at the height of the water surface, well beyond the slope of the bank.
const Vector3 kOut{0, -0.5f, 25};

}  // namespace

// The shown line tension is half the tension. Drag enters the shown reel load twice: 0.375 with
// the drag locked becomes 0.3 at drag 0.8, and 0.24 once shown. Clamping comes before the last
// multiplication, so at tension 10 the rod load of 1.5 becomes 1 and shows as 0.8. The bend grows
// by 2.75 for each unit of tension and stops at 25, where 10 would give 27.5.
TEST(FightLoadsRule, LoadsShownForATension) {
    const FightRig rig{3.f, 10.f, 8.f, 0.8f};  // line, rod, reel, drag
    const FightLoads before{0.7f, 0.6f, 0.5f, 4.f};
    const FightFish fish{2.f, 1.f};
    struct Case {
        const char* name;
        FightRig rig;
        std::optional<FightFish> fish;
        float tension;
        FightLoads expected;
    } cases[] = {
        // rod load 0.15, reel load 0.3, both shown times the drag
        {"worked example", rig, fish, 1.f, {0.5f, 0.12f, 0.24f, 2.75f}},
        {"no fish: only the line follows", rig, std::nullopt, 1.f, {0.5f, 0.6f, 0.5f, 4.f}},
        {"slack line", rig, fish, 0.f, {0.f, 0.f, 0.f, 0.f}},
        {"locked drag shows the full load", {3.f, 10.f, 8.f, 1.f}, fish, 1.f, {0.5f, 0.15f, 0.375f, 2.75f}},
        // rod load 0.75; the reel load 1.5 x drag clamps at 1
        {"loads clamp at 1", rig, fish, 5.f, {2.5f, 0.6f, 0.8f, 13.75f}},
        {"rod past its limit", rig, fish, 10.f, {5.f, 0.8f, 0.8f, 25.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same earlier loads, which matters without a fish: 0.7 becomes
        // 0.5 while 0.6, 0.5 and 4 are carried over.
        FightLoads got = NextFightLoads(before, c.rig, c.fish, c.tension);
        EXPECT_NEAR(got.lineTension, c.expected.lineTension, 1e-5f);
        EXPECT_NEAR(got.rodLoad, c.expected.rodLoad, 1e-5f);
        EXPECT_NEAR(got.reelLoad, c.expected.reelLoad, 1e-5f);
        EXPECT_NEAR(got.rodBend, c.expected.rodBend, 1e-4f);
    }
}

TEST(FightLoadsRule, PullOfTheTugOfWar) {
    struct Case {
        const char* name;
        float drag, tension, weight, power;
        float towardLine, lineOut;  // m/s
    } cases[] = {
        {"weak pull: P = -0.5", 1.f, 0.5f, 2.f, 1.f, 1.f, 0.f},
        {"hard pull capped: P = 4", 1.f, 2.f, 2.f, 1.f, 8.f, 0.f},
        {"strong fish held at P = -1", 1.f, 0.f, 5.f, 1.f, 0.f, 0.f},
        {"a tired fish resists less", 1.f, 0.5f, 2.f, 0.5f, 3.f, 0.f},
        {"drag 0.8 gives line", 0.8f, 0.5f, 2.f, 1.f, 1.f, 0.6f},
        {"open drag", 0.f, 0.f, 2.f, 1.f, 0.f, 3.f},
        {"open drag, a fish of weight x power 0.5", 0.f, 0.f, 0.5f, 1.f, 1.f, 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FightPull pull = PullOf(FightRig{3.f, 10.f, 8.f, c.drag}, FightFish{c.weight, c.power}, c.tension);
        EXPECT_NEAR(pull.towardLine, c.towardLine, 1e-5f);
        EXPECT_NEAR(pull.lineOut, c.lineOut, 1e-5f);
    }
}

TEST_F(FightScene, TheRodKeepsTheLoadsAndThePanelShowsThem) {
    Build();
    CastOut();
    player->messageBoxLock = true;
    StandInFish* f = HookFish(2.f);
    ASSERT_NE(f, nullptr);
    Rod* r = rod();
    // The loads expected below are the worked example of the rule test, so they hold only for
    // these three strengths.
    ASSERT_FLOAT_EQ(r->lineStrength, 3.f);
    ASSERT_FLOAT_EQ(r->rodStrength, 10.f);
    ASSERT_FLOAT_EQ(r->reelStrength, 8.f);
    panel()->brake_value = 0.8f;
    r->virtual_rope_point = kOut;
    f->controlPoint->transform.SetPosition(kOut + Vector3(0, 0, 1.25f));  // T = 1.25 x 0.8
    EXPECT_NEAR(r->GetLinesTension(), 1.f, 1e-5f);
    // One direct call is enough: the loads jump to their new values and do not ease toward them
    // over several steps.
    r->RollLine();
    EXPECT_EQ(panel()->loadsShown(), r);
    EXPECT_NEAR(r->fightLoads.lineTension, 0.5f, 1e-5f);
    EXPECT_NEAR(r->fightLoads.rodLoad, 0.12f, 1e-5f);
    EXPECT_NEAR(r->fightLoads.reelLoad, 0.24f, 1e-5f);
    EXPECT_NEAR(r->bending->bend, 2.75f, 1e-4f);
    EXPECT_FLOAT_EQ(panel()->shownLoads().rodLoad, r->fightLoads.rodLoad);
    // A step of zero time refreshes the bars without moving any timer on.
    panel()->PanelStep(0);
    EXPECT_FLOAT_EQ(panel()->rodStrengthBar[0]->fillAmount, r->fightLoads.rodLoad);
    // Hiding the panel forgets the rod: its bars start from zero when it shows again.
    panel()->gameObject->SetActive(false);
    EXPECT_FLOAT_EQ(panel()->shownLoads().rodLoad, 0.f);
    panel()->gameObject->SetActive(true);
    f->controlPoint->transform.SetPosition(kOut);
    r->virtual_rope_point = kOut;
    r->fish = nullptr;
    // RollLine hands the rod to the panel again, and the 0.12 left from the fish must not come
    // back with it.
    r->RollLine();
    EXPECT_EQ(panel()->loadsShown(), r);
    EXPECT_FLOAT_EQ(r->fightLoads.rodLoad, 0.f);
}

TEST_F(FightScene, FishPullAndDragRates) {
    Build();
    CastOut();
    player->messageBoxLock = true;
    StandInFish* f = HookFish(2.f);
    ASSERT_NE(f, nullptr);
    Rod* r = rod();
    const float dt = world->clock.fixedDeltaTime;
    struct Case {
        const char* name;
        float brake, tension;
        float pull;     // m/s of the control point toward the line
        float lineOut;  // m/s of the line end toward the fish
    } cases[] = {
        {"weak pull: P = -0.5", 1.f, 0.5f, 1.f, 0.f},
        {"hard pull capped: P = 4", 1.f, 2.f, 8.f, 0.f},
        {"drag 0.8 gives line", 0.8f, 0.5f, 1.f, 0.6f},
        {"open drag: no tension, no pull for weight x power 2", 0.f, 0.f, 0.f, 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel()->brake_value = c.brake;
        // Tension is gap times drag, so the gap is worked backwards: 0.5 at drag 0.8 needs 0.625
        // m. With an open drag the division is impossible and any gap gives no tension, so 5 m
        // serves.
        float gap = c.brake > 0 ? c.tension / c.brake : 5.f;
        Vector3 cp0 = kOut + Vector3(0, 0, gap);
        // RollFish moves both ends, so each case has to put them back.
        r->virtual_rope_point = kOut;
        f->controlPoint->transform.SetPosition(cp0);
        EXPECT_NEAR(r->GetLinesTension(), c.tension, 1e-5f);
        r->RollFish();
        Vector3 cp1 = f->controlPoint->transform.position();
        // Distance over one fixed step gives the speed. Dividing by so short a time enlarges
        // rounding errors, hence the wider tolerance than in the rule test.
        EXPECT_NEAR(glm::distance(cp0, cp1) / dt, c.pull, 1e-3f);
        EXPECT_NEAR(glm::distance(kOut, r->virtual_rope_point) / dt, c.lineOut, 1e-3f);
    }
}

TEST_F(FightScene, ReelingBringsAnEmptyRigBackAtTwiceTheSpeed) {
    Build();
    CastOut();
    Rod* r = rod();
    panel()->speed = 1;
    panel()->brake_value = 0.8f;
    panel()->isRolling = true;
    Vector3 before = r->virtual_rope_point;
    Step(0.5f);
    float moved = glm::distance(before, r->virtual_rope_point);
    // At speed 1 an empty rig comes in at 2 m/s, so half a second brings it 1 m closer.
    EXPECT_NEAR(moved, 2.f * 0.5f, 0.1f);
    EXPECT_TRUE(r->reel->isReeling);
    EXPECT_TRUE(r->reel->showHand);
    EXPECT_TRUE(r->reel->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(r->reel->audioSource->pitch, 2.f);
    // Reeling goes on until the rig is home, which puts both rod and angler back to idle.
    ASSERT_TRUE(StepUntil([&] { return r->rod_state == Rod::IDLE; }, 30.f));
    EXPECT_EQ(player->playerMode, MainPlayer::IDLE);
    // The reel needs a few more frames to notice the end and silence its sound.
    Step(0.1f);
    EXPECT_FALSE(r->reel->audioSource->isPlaying());
}

TEST_F(FightScene, OpenDragOrZeroSpeedMovesNothing) {
    for (auto [brake, speed] : {std::pair{0.f, 1.f}, std::pair{0.8f, 0.f}}) {
        SCOPED_TRACE(testing::Message() << "drag " << brake << " speed " << speed);
        // Each pair gets a fresh world. The framework has already run SetUp and will run TearDown
        // at the end, so calling them in this order keeps the two paired.
        TearDown();
        SetUp();
        Build();
        CastOut();
        Rod* r = rod();
        panel()->brake_value = brake;
        panel()->speed = speed;
        panel()->isRolling = true;
        Vector3 at = r->fishingFloat->transform.position();
        Step(2.f);
        EXPECT_EQ(r->rod_state, Rod::FISHING);
        // The float lies in moving physics, so a little drift is allowed; two seconds of reeling
        // at full speed would bring it in by metres.
        EXPECT_LT(glm::distance(at, r->fishingFloat->transform.position()), 0.3f);
        // Tension is multiplied by the drag, so an open drag shows none however far the line is
        // stretched.
        if (brake == 0) EXPECT_FLOAT_EQ(panel()->shownLoads().lineTension, 0.f);
        panel()->isRolling = false;
    }
}

TEST_F(FightScene, CrankWheelTurningSpeedIsTheReelingSpeed) {
    Build();
    auto* wheel = panel()->gameObject->AddComponent<SteeringWheel>();
    panel()->steeringWheel = wheel;
    panel()->ChangeReelType(ReelRollPanel::ROLL);
    wheel->wheelCenter = {0, 0};
    // The press is at the top of the wheel and the drag ends 50 degrees clockwise, near (77, 64).
    // Turn takes up the pointer's movement, and SampleVelocity then measures how far the angle has
    // come since the last sample.
    wheel->PressDown({0, 100});
    float a = 50.f * Mathf::Deg2Rad;
    wheel->Dragged({100 * std::sin(a), 100 * std::cos(a)});
    wheel->Turn();
    EXPECT_NEAR(wheel->wheelAngle, 50.f, 1e-3f);
    wheel->SampleVelocity();  // 50 degrees in this 0.2 s
    panel()->PanelStep(0.02f);
    EXPECT_TRUE(panel()->isRolling);
    // 50 degrees in 0.2 s is 250 degrees a second and gives speed 0.5. One degree is therefore
    // worth 0.01 of speed, which is the tolerance plus a little for rounding.
    EXPECT_NEAR(panel()->speed, 0.5f, 0.011f);  // the angle is sampled in whole degrees
    // Held still: the next sample stops the reeling.
    wheel->Turn();
    wheel->SampleVelocity();
    panel()->PanelStep(0.02f);
    EXPECT_FALSE(panel()->isRolling);
    // Turning the other way on the left half also reels.
    wheel->PressDown({-100, 0});
    // The pointer moves from the left edge up toward the top, and the angle grows on from the
    // first 50 degrees instead of starting again.
    wheel->Dragged({-100 * std::cos(a), 100 * std::sin(a)});
    wheel->Turn();
    EXPECT_GT(wheel->wheelAngle, 50.f);
    wheel->DragEnded();
    // After the release it takes one more Turn to bring the speed down to zero.
    wheel->Turn();
    EXPECT_FLOAT_EQ(wheel->reelRoolVelocity, 0.f);
}

TEST_F(FightScene, CrankbaitDivesWhileReeledAndFloatsUpAtRest) {
    Build(true);
    CastOut();
    Rod* r = rod();
    ASSERT_EQ(r->lureType, 1);
    ASSERT_NE(r->takePanelScript, nullptr);
    const float dt = world->clock.fixedDeltaTime;
    // A reference, so the checks below read the depth as RollLine changes it.
    float& deep = r->takePanelScript->spinningDeep;
    deep = 0;
    panel()->speed = 1;
    panel()->isRolling = true;
    r->RollLine();
    // One call is one fixed step, in which a reeled lure dives at 0.7 a second.
    EXPECT_NEAR(deep, 0.7f * dt, 1e-6f);
    EXPECT_FLOAT_EQ(r->takePanelScript->speedAnimation, 2.f);
    // Far more steps than the dive needs, to show that the depth stops at 1.
    for (int i = 0; i < 200; ++i) r->RollLine();
    EXPECT_FLOAT_EQ(deep, 1.f);
    panel()->isRolling = false;
    r->RollLine();
    // At rest it rises at 0.3 a second, less than half as fast as it dives, starting from the
    // clamped 1.
    EXPECT_NEAR(deep, 1.f - 0.3f * dt, 1e-6f);
    EXPECT_FLOAT_EQ(r->takePanelScript->speedAnimation, 0.6f);  // slow lure: 0.1 + 0.5
}

TEST_F(FightScene, DragAndSpeedButtonsClampAndPersist) {
    Build();
    GameObject* label = world->CreateObject("BrakeText");
    auto* text = label->AddComponent<Text>();
    panel()->brakeValueText[0] = text;
    // SetBrake takes a change, not a value, so 0 only writes out the current 80%.
    panel()->SetBrake(0);
    EXPECT_EQ(text->text, "80%");
    // 0.8 + 0.5 would be 1.3 and is held at 1. The next step counts from there: 1 - 0.25 = 0.75,
    // not 1.05.
    panel()->SetBrake(0.5f);
    EXPECT_EQ(text->text, "100%");
    panel()->SetBrake(-0.25f);
    EXPECT_EQ(text->text, "75%");
    EXPECT_FLOAT_EQ(pd().brakeReelValue, 0.75f);
    panel()->SetSpeed(-2);
    EXPECT_FLOAT_EQ(panel()->speed, 0.f);
    // Counted from the clamped 0, so the result is 0.3 and not -1.7.
    panel()->SetSpeed(0.3f);
    EXPECT_FLOAT_EQ(pd().speedReelValue, 0.3f);
    // Switching the control type reloads both from the profile.
    panel()->speed = 1;
    panel()->ChangeReelType(ReelRollPanel::ROLL);
    EXPECT_FLOAT_EQ(panel()->speed, 0.3f);
    EXPECT_FLOAT_EQ(panel()->brake_value, 0.75f);
}

}  // namespace lakeside::test

namespace lakeside::test {

TEST_F(FightScene, DragSoundPlaysOnlyWhileLineGoesOutUnderTension) {
    Build();
    CastOut();
    Rod* r = rod();
    Transform& body = r->fishingFloat->transform;
    struct Case {
        const char* name;
        float brake, tension, moveOut;
        bool plays;
    } cases[] = {
        {"line going out", 0.8f, 1.f, 1.f, true},
        {"locked drag", 1.f, 1.f, 1.f, false},
        {"slack line", 0.8f, 0.4f, 1.f, false},
        {"line coming in", 0.8f, 1.f, -1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is kept between cases, so a sound left over from the one before would spoil
        // the result.
        if (r->dragAudioSource) r->dragAudioSource->Stop();
        panel()->brake_value = c.brake;
        r->setRoolSoundDrag(0);  // creates the source
        // The sound depends on the change in distance since the last call. Storing the present
        // distance makes the coming move of 1 m the only change the next call sees.
        r->lastDstDrag = glm::distance(body.position(), Camera::main()->transform->position());
        // The angler faces +z, so a positive move takes the float away from the camera and a
        // negative one brings it closer.
        body.SetPosition(body.position() + Vector3(0, 0, c.moveOut));
        r->setRoolSoundDrag(c.tension);
        EXPECT_EQ(r->dragAudioSource && r->dragAudioSource->isPlaying(), c.plays);
    }
}

}  // namespace lakeside::test

namespace lakeside::test {

TEST_F(FightScene, ReelPanelControlsAreBuiltAndWired) {
    Build();
    pd().brakeReelValue = 0.6f;  // the profile's drag, read when the panel first shows
    CastOut();
    ReelRollPanel* p = panel();
    ASSERT_TRUE(p->gameObject->activeInHierarchy());
    ASSERT_TRUE(p->panelTypes[0] && p->panelTypes[1]);
    Step(0.05f);
    EXPECT_TRUE(p->panelTypes[0]->activeSelf());
    EXPECT_FALSE(p->panelTypes[1]->activeSelf());
    EXPECT_EQ(p->brakeValueText[0]->text, "60%");
    Transform* reel = p->panelTypes[0]->transform.Find("ReelButton");
    ASSERT_NE(reel, nullptr);
    auto* trigger = reel->gameObject->GetComponent<EventTrigger>();
    // The handlers are called directly, so this checks what the button is wired to and not whether
    // a pointer would hit it.
    trigger->OnPointerDown(PointerEventData{});
    EXPECT_TRUE(p->isRolling);
    trigger->OnPointerUp(PointerEventData{});
    EXPECT_FALSE(p->isRolling);
    // Holding space reels too.
    InputState& keys = InputSystem::Install(*world)->state;
    keys.SetKey(KeyCode::Space, true);
    Step(0.05f);
    EXPECT_TRUE(p->isRolling);
    keys.SetKey(KeyCode::Space, false);
    Step(0.05f);
    EXPECT_FALSE(p->isRolling);
    // The bars follow the loads.
    p->ShowLoadsOf(rod());
    rod()->fightLoads.lineTension = 0.5f;
    // Bars are filled in PanelStep, so a load written to the rod shows only after this call.
    p->PanelStep(0);
    EXPECT_FLOAT_EQ(p->lineTensonBar[0]->fillAmount, 0.5f);
    // The crank wheel replaces the button.
    p->ChangeReelType(ReelRollPanel::ROLL);
    Step(0.05f);
    EXPECT_FALSE(p->panelTypes[0]->activeSelf());
    EXPECT_TRUE(p->panelTypes[1]->activeSelf());
    EXPECT_NE(p->steeringWheel, nullptr);
    // Index 0 belongs to the button and 1 to the wheel; the drag stays at 60% across the switch.
    EXPECT_EQ(p->brakeValueText[1]->text, "60%");
}

}  // namespace lakeside::test

namespace lakeside::test {

// While reeling, the marker over the float follows it on screen, but a float that comes in
// under the rod must not push it down over the distance plate at the bottom.
TEST_F(FightScene, TheFloatMarkerKeepsAboveTheDistancePlate) {
    Build();
    CastOut();
    Step(0.05f);
    ReelRollPanel* p = panel();
    Camera* cam = ReelRollPanel::ViewCamera();
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(p->pointerObject);
    auto* marker = p->pointerObject->GetComponent<RectTransform>();
    auto* parent = p->pointerObject->transform.parent()->gameObject->GetComponent<RectTransform>();
    // Positions count from the middle of the parent, so its bottom edge lies at minus half the
    // height, and the plate's offset and height are added to that.
    const float plateTop = -parent->rect().height * 0.5f + ReelRollPanel::kDistancePlateBottom + ReelRollPanel::kDistancePlateHeight;
    Vector3 eye = cam->transform->position(), ahead = cam->transform->forward();
    // Without the vertical part, the distances below are measured level, however the camera is
    // tilted.
    ahead = glm::normalize(Vector3(ahead.x, 0, ahead.z));
    p->isRolling = true;
    // Half a metre out is almost straight below the camera, where following the float would take
    // the marker lowest; 20 m is far enough for it to follow freely.
    for (float metres : {0.5f, 2.f, 20.f}) {
        Vector3 rig = eye + ahead * metres;
        p->ShowHidePointer(rig);
        // Half the marker's height is taken off because its lower edge, not its middle, has to
        // stay above the plate.
        EXPECT_GE(marker->anchoredPosition.y - marker->sizeDelta.y * 0.5f, plateTop) << metres << " m out";
        if (metres >= 20.f) {
            // Far out it sits where the float is.
            Vector3 s = cam->WorldToScreenPoint(Vector3(rig.x, Rod::WaterLevel(), rig.z));
            EXPECT_NEAR(marker->anchoredPosition.y, parent->ScreenToLocal(Vector2(s.x, s.y)).y, 0.01f);
        }
    }
}

}  // namespace lakeside::test
