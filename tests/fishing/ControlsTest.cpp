/*
 * Checks how mouse, keys and pointer capture drive looking, turning, casting and striking. The
 * decision rules are tested first on their own, by passing plain ControlFrame values to
 * ApplyControlRules with no world behind them. The other tests build the fishing scene, set input,
 * step frames and then read the angler, the cast panel, the rod and AnglerControls. A key or
 * button stays down until the test lifts it, and a change takes effect only when a frame runs, so
 * presses and releases are followed by steps.
 */
#include <gtest/gtest.h>

#include "FishingScene.h"
#include "fishing/AnglerControls.h"
#include "fishing/ControlRules.h"
#include "fishing/FloatContainer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/TakePanel.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside::test {

// A row names the one action it expects, so comparing all five flags also proves that the others
// stayed off. Look and hint have their own columns because they vary separately from the action:
// the capturing click already looks and hides the hint in the same frame.
TEST(ControlRules, CapturedOrFreeTimesKeyOrButton) {
    enum What { Nothing, Capture, Release, CastPress, CastRelease, Strike };
    struct Case {
        const char* name;
        ControlFrame f;
        What what;
        bool look, hint;
    };
    // Starts from a default ControlFrame in the play view, so a row lists just what differs. The
    // two window rows at the end skip this helper and leave inPlayView at its default, which is
    // what makes them window rows.
    auto frame = [](auto edit) {
        ControlFrame f;
        f.inPlayView = true;
        edit(f);
        return f;
    };
    // The same left press has several meanings. With the pointer free it captures, even when
    // castReady is set, and over a button it does nothing. Once captured it casts if castReady is
    // set, strikes if waitingForBite is set, with or without a bite, and otherwise does nothing.
    const Case cases[] = {
        {"free, pointer moves", frame([](auto&) {}), Nothing, false, true},
        {"free, right button held", frame([](auto& f) { f.rightHeld = true; }), Nothing, true, true},
        {"free, click in the lake view", frame([](auto& f) { f.leftDown = true; }), Capture, true, false},
        {"free, click on a button", frame([](auto& f) { f.leftDown = f.pointerOverUi = true; }), Nothing, false, true},
        {"free, click in the view while ready: captures, no cast",
         frame([](auto& f) { f.leftDown = f.castReady = true; }), Capture, true, false},
        {"captured, pointer moves", frame([](auto& f) { f.captured = true; }), Nothing, true, false},
        {"captured, Esc or Tab", frame([](auto& f) { f.captured = f.freeKeyDown = true; }), Release, false, true},
        {"captured, left down while ready", frame([](auto& f) { f.captured = f.leftDown = f.castReady = true; }),
         CastPress, true, false},
        {"captured, left up after a mouse cast",
         frame([](auto& f) { f.captured = f.leftUp = f.castHeldByMouse = true; }), CastRelease, true, false},
        {"captured, left down on a bite",
         frame([](auto& f) { f.captured = f.leftDown = f.waitingForBite = f.biting = true; }), Strike, true, false},
        {"captured, left down with no bite (too early)",
         frame([](auto& f) { f.captured = f.leftDown = f.waitingForBite = true; }), Strike, true, false},
        {"captured, left down while walking", frame([](auto& f) { f.captured = f.leftDown = true; }), Nothing, true,
         false},
        {"Space on a bite", frame([](auto& f) { f.spaceDown = f.waitingForBite = f.biting = true; }), Strike, false,
         true},
        {"Space with no bite reels", frame([](auto& f) { f.spaceDown = f.waitingForBite = true; }), Nothing, false, true},
        {"a window opens while captured", ControlFrame{.captured = true, .leftDown = true}, Release, false, false},
        {"a window, pointer free", ControlFrame{.leftDown = true}, Nothing, false, false},
    };
    for (const Case& c : cases) {
        ControlOutcome o = ApplyControlRules(c.f);
        EXPECT_EQ(o.capture, c.what == Capture) << c.name;
        EXPECT_EQ(o.release, c.what == Release) << c.name;
        EXPECT_EQ(o.castPress, c.what == CastPress) << c.name;
        EXPECT_EQ(o.castRelease, c.what == CastRelease) << c.name;
        EXPECT_EQ(o.strike, c.what == Strike) << c.name;
        EXPECT_EQ(o.look, c.look) << c.name;
        EXPECT_EQ(o.showHint, c.hint) << c.name;
    }
}

namespace {
float Yaw(MainPlayer* p) { return p->transform->localEulerAngles().y; }
// Signed turn the short way round, in degrees. From 350 to 10 the remainder is 200, giving 20;
// from 10 to 350 it is 160, giving -20. Adding 540 keeps the input of fmod positive for angles
// between 0 and 360, where a negative one would give a negative remainder.
float Turned(float from, float to) {
    float d = std::fmod(to - from + 540.f, 360.f) - 180.f;
    return d;
}
}  // namespace

TEST_F(FishingScene, MouseLooksOnlyWhenCapturedOrRightHeldAndKeysTurn) {
    Build();
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::READY_FISHING; }, 2.f));
    struct Case {
        const char* name;
        bool captured, right;
        KeyCode key;
        float mouseDx;
        bool turns;
    } cases[] = {
        {"free pointer moving to a button", false, false, KeyCode::None, 40, false},
        {"right button held", false, true, KeyCode::None, 40, true},
        {"captured", true, false, KeyCode::None, 40, true},
        {"E", false, false, KeyCode::E, 0, true},
        {"Q", false, false, KeyCode::Q, 0, true},
        {"right arrow", false, false, KeyCode::RightArrow, 0, true},
        {"left arrow", false, false, KeyCode::LeftArrow, 0, true},
    };
    for (const Case& c : cases) {
        Input::SetPointerCaptured(c.captured);
        input().SetButton(MouseButton::Right, c.right);
        if (c.key != KeyCode::None) input().SetKey(c.key, true);
        Frames(1);
        // Read after one frame with the key or button already down, so the turn is measured over
        // the eight frames below alone.
        float before = Yaw(player);
        for (int i = 0; i < 8; ++i) {
            input().AddMouseDelta(c.mouseDx, 0);
            Frames(1);
        }
        float turned = Turned(before, Yaw(player));
        EXPECT_EQ(std::fabs(turned) > 1.f, c.turns) << c.name << ": turned " << turned;
        if (c.key == KeyCode::Q || c.key == KeyCode::LeftArrow) EXPECT_LT(turned, 0) << c.name;
        if (c.key == KeyCode::E || c.key == KeyCode::RightArrow) EXPECT_GT(turned, 0) << c.name;
        if (c.key != KeyCode::None) input().SetKey(c.key, false);
        input().SetButton(MouseButton::Right, false);
        Frames(1);
    }
    Input::SetPointerCaptured(false);
}

// D has to come first: the angler still faces +z then, so a sidestep shows up fully in x. The
// right arrow turns the angler, after which x would no longer be the sideways direction. Starting
// at z = -5 keeps the water well out of the way.
TEST_F(FishingScene, ADStrafeAndTheSideArrowsDoNot) {
    Build({0, 0.9f, -5});
    for (KeyCode k : {KeyCode::D, KeyCode::RightArrow}) {
        float x = player->transform->position().x;
        input().SetKey(k, true);
        Step(0.5f);
        input().SetKey(k, false);
        // Lets any motion left after the release run out here, so it is not counted against the
        // next key.
        Step(0.3f);
        float moved = player->transform->position().x - x;
        if (k == KeyCode::D) EXPECT_GT(std::fabs(moved), 0.3f);
        else EXPECT_LT(std::fabs(moved), 0.05f);
    }
}

TEST_F(FishingScene, ClickInTheViewCapturesThenTheLeftButtonCastsAndEscFrees) {
    Build();
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::READY_FISHING; }, 2.f));
    auto* controls = player->GetComponent<AnglerControls>();
    ASSERT_NE(controls, nullptr);
    Frames(2);
    EXPECT_TRUE(controls->hintText->gameObject->activeSelf());
    // A click away from every button captures and casts nothing.
    input().SetPointer(20, 300);
    input().SetButton(MouseButton::Left, true);
    Frames(1);
    input().SetButton(MouseButton::Left, false);
    Frames(1);
    EXPECT_TRUE(Input::pointerCaptured());
    // The angler is ready to cast at this point, so this shows that the capturing click is used up
    // by the capture.
    EXPECT_FALSE(castPanel->isDownButton);
    EXPECT_FALSE(controls->hintText->gameObject->activeSelf());
    // Captured, the left button is the cast button.
    input().SetButton(MouseButton::Left, true);
    Frames(1);
    EXPECT_TRUE(castPanel->isDownButton);
    Step(0.5f);
    input().SetButton(MouseButton::Left, false);
    Frames(1);
    EXPECT_FALSE(castPanel->isDownButton);
    // The released power may still wait in the panel or may already have passed to the rod.
    // Summing the two keeps the check independent of which one updates first.
    EXPECT_GT(castPanel->OutPower + rod()->throwPower, 0.f);
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::FISHING; }, 6.f));
    input().SetKey(KeyCode::Escape, true);
    Frames(1);
    input().SetKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_FALSE(Input::pointerCaptured());
}

TEST_F(FishingScene, StrikingWithNoBiteSaysTooEarly) {
    Build();
    CastWithPower(0.5f);
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::FISHING; }, 6.f));
    auto* controls = player->GetComponent<AnglerControls>();
    ASSERT_FALSE(rod()->isTake);
    player->ManualTake();
    Frames(1);
    EXPECT_EQ(controls->noticeKey(), "STRIKE_TOO_EARLY");
    EXPECT_TRUE(controls->noticeText->gameObject->activeSelf());
    EXPECT_EQ(controls->noticeText->text, GameManager::GetText("STRIKE_TOO_EARLY"));
    // The wait follows the notice's own duration, with about six frames to spare for it to be
    // hidden.
    Step(controls->noticeSeconds + 0.1f);
    EXPECT_FALSE(controls->noticeText->gameObject->activeSelf());
}

// From z = 4 the cast ends at 4.6, short of the shore line at 5.5. The wait is on the notice
// itself, so the test does not depend on when during the cast it appears.
TEST_F(FishingScene, ACastOntoTheBankSaysSo) {
    Build();
    CastWithPower(0.02f);  // 0.6 m ahead: still the bank
    ASSERT_TRUE(StepUntil([&] { return !player->GetComponent<AnglerControls>()->noticeKey().empty(); }, 6.f));
    EXPECT_EQ(player->GetComponent<AnglerControls>()->noticeKey(), "CAST_ON_LAND");
    EXPECT_NE(player->playerMode, MainPlayer::FISHING);
}

TEST_F(FishingScene, ANibbleLooksAndActsUnlikeABite) {
    Build();
    CastWithPower(0.6f);
    // Waits for the panel pointer as well as the mode, because the pointer is dereferenced below.
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::FISHING && rod()->takePanelScript; }, 6.f));
    TakePanel* panel = rod()->takePanelScript;
    auto* fc = rod()->fishingFloat->GetComponent<FloatContainer>();
    ASSERT_NE(fc, nullptr);
    rod()->Nibble();
    FixedSteps(1);
    EXPECT_GT(panel->nibbleTime, 0.f);
    EXPECT_GT(fc->nibbleTime, 0.f);
    EXPECT_FALSE(rod()->isTake);
    EXPECT_FLOAT_EQ(panel->background->color.a, 0.f);  // the panel stays calm
    Color dim = player->ManualTakeButton->GetComponent<Image>()->color;
    // A real bite lights the panel and the strike button.
    rod()->isTake = true;
    // Four frames are 0.0625 s, which is all the time the panel has to pass 0.3 alpha and drop the
    // nibble.
    Frames(4);
    EXPECT_TRUE(panel->isTake);
    EXPECT_GT(panel->background->color.a, 0.3f);
    EXPECT_FLOAT_EQ(panel->nibbleTime, 0.f);
    Color lit = player->ManualTakeButton->GetComponent<Image>()->color;
    EXPECT_GT(lit.a, dim.a);
    // Space strikes on a bite instead of reeling (reeling would end a float bite at once).
    input().SetKey(KeyCode::Space, true);
    // Both flags are read after a single frame, so Space must strike at once without starting the
    // reel even briefly.
    Frames(1);
    EXPECT_TRUE(player->manualTake);
    EXPECT_FALSE(hub->reelRollPanel->isRolling);
    input().SetKey(KeyCode::Space, false);
    Frames(1);
}

}  // namespace lakeside::test
