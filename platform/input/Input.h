#pragma once
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/input/KeyCode.h"

namespace lakeside {

class InputState;

// Game-side view of the current world's input, like Time for the clock. With no input system
// in the world everything reads as idle.
//
// Axes: "Horizontal" (A/D, left stick), "Vertical" (S/W, up/down arrows, left stick),
// "Turn" (Q/E, left/right arrows: -1, 0 or 1), "Mouse X" / "Mouse Y" (mouse delta × 0.1 per
// frame, right stick), "Mouse ScrollWheel".
// Key axes ease toward -1/1 and back to 0 at 3 per second and snap through 0 on reversal;
// GetAxisRaw reads -1, 0 or 1 directly. Controller A also holds Space, B Escape, the d-pad
// the arrows.
class Input {
public:
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();  // pixels, bottom-left origin, y up
    static Vector2 mouseScrollDelta();
    static std::string inputString();  // this frame's typed text
    static bool gamepadConnected();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);

    // Captures the mouse for looking around (walking) or releases it (a panel is open).
    static void SetPointerCaptured(bool captured);
    static bool pointerCaptured();
    // Asks the backend to rumble the controller.
    static void Vibrate(float strength = 1.f, float seconds = 0.25f);

    // The current world's state, or null without an input system.
    static InputState* state();
};

}  // namespace lakeside
