#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/KeyCode.h"

namespace lakeside {

// Everything the player's devices said, as the game reads it during one frame.
//
// Two sides. The backend (and tests) feed it between frames with the Set/Add calls; the
// InputSystem commits the feed at the start of each frame with BeginFrame, and from then until
// the next BeginFrame the game reads a stable picture: GetKeyDown/GetKeyUp are true for exactly
// that one frame. A key pressed and released between two frames is still seen: each key changes
// at most once per frame, so the release waits for the next frame.
//
// Screen coordinates are pixels with the origin at the bottom-left of the window and y up
// (the user interface uses the same space). Mouse deltas are pixels with +y up.
class InputState {
public:
    // Axis tuning for keys: the value walks toward the pressed direction at `sensitivity` per
    // second, back to 0 at `gravity` per second, and snaps to 0 first when the direction reverses.
    // GetAxisRaw skips the walk and reads -1, 0 or 1.
    float sensitivity = 3.f;
    float gravity = 3.f;
    float stickDeadZone = 0.19f;
    // "Mouse X"/"Mouse Y" are the frame's mouse delta times this (mouseLookDelta alone) ...
    float mouseSensitivity = 0.1f;
    // ... plus the right stick times this, per second of frame time.
    float stickLookSpeed = 150.f;
    // Looking up and down turned over ("Mouse Y" of the mouse and the right stick).
    bool invertLook = false;
    // Keys the player moved: a default key reads as held while its bound key is.
    KeyBindings bindings;

    // ---- Feed (backend, tests) ----
    void SetKey(KeyCode key, bool down);  // Backspace and Return presses also type '\b' / '\n', repeats too
    void SetMouseButton(int button, bool down);
    void SetButton(MouseButton button, bool down) { SetMouseButton(static_cast<int>(button), down); }
    void SetPointer(float x, float y);
    void SetPointer(Vector2 p) { SetPointer(p.x, p.y); }
    void AddMouseDelta(float dx, float dy);
    void AddScroll(float dx, float dy);  // wheel notches, +y away from the player
    void AddText(std::string_view utf8);  // typed characters; '\b' is backspace, '\n' return
    // A value fed straight into a virtual axis (an on-screen stick, scripted input, tests). It
    // holds until changed or cleared and wins over keys when larger.
    void SetAxis(const std::string& name, float value);
    void ClearAxis(const std::string& name);
    void SetGamepadConnected(bool connected);
    void SetGamepadButton(GamepadButton button, bool down);
    void SetGamepadAxis(GamepadAxis axis, float value);
    // Window lost focus: everything held is let go (with Up edges next frame).
    void ReleaseAll();

    // ---- Frame ----
    void BeginFrame(float unscaledDeltaTime);

    // ---- Read (game) ----
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 pointerPosition() const { return pointer_; }
    Vector2 mouseDelta() const { return frameMouseDelta_; }
    // The mouse's share of "Mouse X" / "Mouse Y" this frame.
    Vector2 mouseLookDelta() const {
        return Vector2(frameMouseDelta_.x, invertLook ? -frameMouseDelta_.y : frameMouseDelta_.y) * mouseSensitivity;
    }
    // Drops the motion gathered since the last frame (the jump SDL reports when the mouse is
    // captured or let go).
    void DiscardMouseDelta() { pendingMouseDelta_ = {0, 0}; }
    Vector2 scrollDelta() const { return frameScroll_; }
    const std::string& inputString() const { return frameText_; }
    bool gamepadConnected() const { return gamepadConnected_; }
    bool GetGamepadButton(GamepadButton b) const;
    bool GetGamepadButtonDown(GamepadButton b) const;
    float GetGamepadAxis(GamepadAxis a) const;
    // "Horizontal", "Vertical", "Turn", "Mouse X", "Mouse Y", "Mouse ScrollWheel"; 0 for any
    // other name.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    static bool IsAxisName(std::string_view name);

    // ---- Requests from the game to the backend ----
    // While set, the backend hides and captures the mouse for looking around, and pointer
    // events to the user interface stop.
    bool pointerCaptureWanted = false;
    void Vibrate(float strength = 1.f, float seconds = 0.25f);
    // The backend takes the latest rumble request (once).
    bool TakeVibration(float& strength, float& seconds);

private:
    enum Source { Keyboard, Mouse, Pad, SourceCount };
    struct Change {
        Source source;
        int index;
        bool down;
    };
    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    static constexpr int kMouse = static_cast<int>(MouseButton::Count);
    static constexpr int kPad = static_cast<int>(GamepadButton::Count);

    bool RawDown(Source s, int i) const;
    bool PendingDown(Source s, int i) const;
    float KeyAxisRaw(int axis) const;
    float StickAxis(int axis) const;
    float OverrideAxis(std::string_view name) const;

    // Committed raw state per source.
    std::array<bool, kKeys> keys_{};
    std::array<bool, kMouse> mouse_{};
    std::array<bool, kPad> pad_{};
    // Effective states (keyboard combined with controller aliases) now and one frame ago.
    std::array<bool, kKeys> keyNow_{}, keyPrev_{};
    std::array<bool, kMouse> mouseNow_{}, mousePrev_{};
    std::array<bool, kPad> padNow_{}, padPrev_{};
    std::vector<Change> pending_;

    Vector2 pointer_{0, 0};
    Vector2 pendingMouseDelta_{0, 0}, frameMouseDelta_{0, 0};
    Vector2 pendingScroll_{0, 0}, frameScroll_{0, 0};
    std::string pendingText_, frameText_;
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> padAxes_{};
    bool gamepadConnected_ = false;
    std::map<std::string, float, std::less<>> overrides_;
    std::array<float, 2> keyAxis_{};  // smoothed Horizontal, Vertical
    float frameDelta_ = 0;

    bool vibrationPending_ = false;
    float vibrationStrength_ = 0, vibrationSeconds_ = 0;
};

}  // namespace lakeside
