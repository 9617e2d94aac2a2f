#pragma once
#include <string>
#include <string_view>

namespace lakeside {

// The keys the game reads. Letters and digits are contiguous so they can be offset from A / Alpha0.
enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Return, Tab, Backspace, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count
};

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2, Count = 3 };

// Positional names of a standard game controller (A is the bottom face button).
enum class GamepadButton : int {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

// Sticks run -1..1 with +y up; triggers run 0..1.
enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// "Space", "A", "Alpha1", "F11", "LeftShift" ... (the enumerator names; case-insensitive).
// None for an unknown name, so scripted input can report it.
KeyCode KeyCodeFromName(std::string_view name);
std::string KeyCodeName(KeyCode key);

}  // namespace lakeside
