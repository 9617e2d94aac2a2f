/*
 * Feeds key, mouse and gamepad changes into an InputState and checks what game code sees through
 * the static Input accessors. The fixture installs the input system in its own World, and the
 * order is to set the state, step a frame, then read. KeyWatcher samples from inside Update, while
 * the other checks read between steps. Two tests stand apart: one steps a world without an input
 * system, the other covers key names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

using namespace lakeside;

namespace {
// Records what Update saw through the static accessors, one entry per frame.
struct KeyWatcher : Behaviour {
    // The answers are stored as 0 or 1, so a whole history can be compared with one literal, where
    // the index is the frame number.
    std::vector<int> down, held, up;
    void Update() override {
        down.push_back(Input::GetKeyDown(KeyCode::Space));
        held.push_back(Input::GetKey(KeyCode::Space));
        up.push_back(Input::GetKeyUp(KeyCode::Space));
    }
};

struct InputFixture : ::testing::Test {
    World world;
    // Has to be declared after the world, because members are initialised in declaration order and
    // this one installs into it.
    InputState& in = InputSystem::Install(world)->state;
    void Frame(float dt = 0.02f) { world.Step(dt); }
};
}  // namespace

TEST_F(InputFixture, KeyEdgesLastExactlyOneFrame) {
    // The watcher is added before the first step, so entry 0 belongs to frame 0.
    auto* w = world.CreateObject("w")->AddComponent<KeyWatcher>();
    Frame();                             // 0: idle
    in.SetKey(KeyCode::Space, true);
    Frame();                             // 1: pressed
    Frame();                             // 2: held
    in.SetKey(KeyCode::Space, true);     // auto-repeat changes nothing
    Frame();                             // 3: held
    in.SetKey(KeyCode::Space, false);
    Frame();                             // 4: released
    Frame();                             // 5: idle
    EXPECT_EQ(w->down, (std::vector<int>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(w->held, (std::vector<int>{0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(w->up, (std::vector<int>{0, 0, 0, 0, 1, 0}));
}

TEST_F(InputFixture, TapBetweenTwoFramesIsSeenAsPressThenRelease) {
    auto* w = world.CreateObject("w")->AddComponent<KeyWatcher>();
    in.SetKey(KeyCode::Space, true);
    // Both changes arrive before a step. If the release took effect at once, no frame would see
    // the tap, so it is held back: frame 0 reports the press and frame 1 the release.
    in.SetKey(KeyCode::Space, false);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(w->down, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(w->held, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(w->up, (std::vector<int>{0, 1, 0}));

    // Mouse buttons follow the same rule, read here from the state itself.
    in.SetMouseButton(0, true);
    in.SetMouseButton(0, false);
    Frame();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    Frame();
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
}

TEST_F(InputFixture, KeyAxesRawAndEased) {
    // Raw axes read the keys directly; opposite keys cancel.
    struct Case {
        std::vector<KeyCode> keys;
        float horizontal, vertical;
    } cases[] = {
        {{}, 0, 0},
        {{KeyCode::D}, 1, 0},
        {{KeyCode::LeftArrow}, 0, 0},  // the side arrows turn instead
        {{KeyCode::W, KeyCode::A}, -1, 1},
        {{KeyCode::A, KeyCode::D}, 0, 0},
        {{KeyCode::DownArrow}, 0, -1},
    };
    for (const Case& c : cases) {
        in.ReleaseAll();
        // Lets the releases take effect before the next case presses its keys, so no case inherits
        // keys from the one before.
        Frame();
        for (KeyCode k : c.keys) in.SetKey(k, true);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
    }

    // Eased: 3 units per second toward the key, snapping through 0 on reversal, back on release.
    in.ReleaseAll();
    // 50 frames of 0.02 s make one second, while easing from 1 back to 0 at 3 units per second
    // takes a third of that.
    for (int i = 0; i < 50; ++i) Frame();
    in.SetKey(KeyCode::D, true);
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
    Frame(0.1f);
    // The second 0.1 s step brings the axis to 0.6, and this one would add 1.5, so the result also
    // shows the clamp at 1.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
    in.SetKey(KeyCode::D, false);
    in.SetKey(KeyCode::A, true);
    Frame(0.1f);
    // Without the snap to 0, easing down from 1 would give 0.7 here.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5);
    in.SetKey(KeyCode::A, false);
    Frame(0.05f);
    // On release the axis moves back by 3 * 0.05 = 0.15, from -0.3 to -0.15.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-5);
}

TEST_F(InputFixture, ControllerFeedsTheSameAxesAndKeys) {
    in.SetGamepadConnected(true);
    in.SetGamepadAxis(GamepadAxis::LeftX, 0.1f);  // inside the dead zone
    in.SetGamepadAxis(GamepadAxis::LeftY, -1.f);
    in.SetGamepadButton(GamepadButton::A, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    // The stick shows in full after one 0.02 s frame, where an eased key would have reached only
    // 0.06.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));  // A reels like Space
    // Keys and stick together: the larger wins, so a stick resting off-centre never hides the keys.
    in.SetGamepadAxis(GamepadAxis::LeftY, -0.5f);
    in.SetKey(KeyCode::W, true);
    Frame();
    // W gives 1 and the stick about -0.38, so the key has the larger magnitude.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.f);
    in.SetKey(KeyCode::W, false);
    Frame();
    // Stick travel from 0.19 to 1 is stretched over 0 to 1, so the axis starts from 0 at the edge
    // of the dead zone instead of jumping. Here 0.31 / 0.81 is about 0.383.
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -(0.5f - 0.19f) / 0.81f, 1e-5);  // rescaled past the dead zone
    // Unplugging lets go of everything.
    in.SetGamepadConnected(false);
    Frame();
    // Button A was never released by hand, so this edge comes from the disconnect.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputFixture, PointerMouseLookTextAndRequests) {
    in.SetPointer(100, 200);
    in.AddMouseDelta(10, -4);
    in.AddMouseDelta(5, 0);
    in.AddScroll(0, 1);
    in.AddText("ab");
    in.SetKey(KeyCode::Backspace, true);
    in.SetKey(KeyCode::Backspace, true);  // held: repeats type again
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
    // The two deltas add up to (15, -4) and are scaled by 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.4f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));
    // The second Backspace call yields another character, although a repeated press makes no new
    // key edge.
    EXPECT_EQ(Input::inputString(), "ab\b\b");
    Frame();
    // Deltas and text belong to one frame.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.f);
    EXPECT_EQ(Input::inputString(), "");

    EXPECT_FALSE(Input::pointerCaptured());
    // This request travels the other way, from game code into the state.
    Input::SetPointerCaptured(true);
    EXPECT_TRUE(in.pointerCaptureWanted);

    float strength = 0, seconds = 0;
    // Nothing has been requested yet, so there is nothing to take. Taking a request also removes
    // it, as the last check shows.
    EXPECT_FALSE(in.TakeVibration(strength, seconds));
    Input::Vibrate(0.5f, 0.2f);
    ASSERT_TRUE(in.TakeVibration(strength, seconds));
    EXPECT_FLOAT_EQ(strength, 0.5f);
    EXPECT_FLOAT_EQ(seconds, 0.2f);
    EXPECT_FALSE(in.TakeVibration(strength, seconds));  // played once
}

TEST(Input, WithoutAnInputSystemEverythingIsIdle) {
    World world;
    world.Step(0.02f);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("No Such Axis"), 0.f);
    Input::Vibrate();  // nowhere to go, no crash
}

TEST(KeyCodeNames, RoundTripAndUnknown) {
    // Value 0 is left out and Count ends the range, so a key added before Count is covered without
    // changes here.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
    }
    EXPECT_EQ(KeyCodeFromName("space"), KeyCode::Space);
    EXPECT_EQ(KeyCodeFromName("f11"), KeyCode::F11);
    // An unknown name gives None and no error.
    EXPECT_EQ(KeyCodeFromName("Hyper"), KeyCode::None);
}
