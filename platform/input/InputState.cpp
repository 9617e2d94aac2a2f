/*
 * Turns device events into a per-frame picture of buttons, motion, text and axes. Button changes
 * queue up and motion and text gather until BeginFrame commits them; pointer position, stick
 * values and axis overrides take effect at once. BeginFrame first applies the queue to the raw
 * states, then derives the effective ones through key bindings and controller aliases, and last
 * eases the key axes, which read those effective keys. Edge queries compare the current effective
 * state with that of the frame before.
 */
#include "platform/input/InputState.h"

#include <cmath>

namespace lakeside {

namespace {
constexpr int K(KeyCode k) { return static_cast<int>(k); }
constexpr int P(GamepadButton b) { return static_cast<int>(b); }

// Controller buttons that stand in for keys, so game code reading keys works on a pad too.
struct Alias {
    GamepadButton button;
    KeyCode key;
};
constexpr Alias kAliases[] = {
    {GamepadButton::A, KeyCode::Space},           {GamepadButton::B, KeyCode::Escape},
    {GamepadButton::DpadUp, KeyCode::UpArrow},    {GamepadButton::DpadDown, KeyCode::DownArrow},
    {GamepadButton::DpadLeft, KeyCode::LeftArrow}, {GamepadButton::DpadRight, KeyCode::RightArrow},
};

float Sign(float v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); }
}  // namespace

// Doesn't check the index: callers must have done so.
bool InputState::RawDown(Source s, int i) const {
    switch (s) {
        case Keyboard: return keys_[i];
        case Mouse: return mouse_[i];
        default: return pad_[i];
    }
}

// Gives the state a button will have once the queue is used up: the newest queued change wins,
// else the committed state. Comparing with the committed state alone would drop the release of a
// key pressed and let go within one frame, and the key would stay down.
bool InputState::PendingDown(Source s, int i) const {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        if (it->source == s && it->index == i) return it->down;
    return RawDown(s, i);
}

void InputState::SetKey(KeyCode key, bool down) {
    int i = K(key);
    // Index 0 is refused here and reads as not held in the key queries.
    if (i <= 0 || i >= kKeys) return;
    // Text is added before the duplicate check below, so auto-repeat keeps typing while the key
    // state changes only once.
    if (down && key == KeyCode::Backspace) pendingText_ += '\b';
    if (down && key == KeyCode::Return) pendingText_ += '\n';
    if (PendingDown(Keyboard, i) == down) return;  // auto-repeat or a duplicate
    pending_.push_back({Keyboard, i, down});
}

void InputState::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouse) return;
    if (PendingDown(Mouse, button) == down) return;
    pending_.push_back({Mouse, button, down});
}

void InputState::SetGamepadButton(GamepadButton button, bool down) {
    int i = P(button);
    if (i < 0 || i >= kPad) return;
    if (PendingDown(Pad, i) == down) return;
    pending_.push_back({Pad, i, down});
}

void InputState::SetPointer(float x, float y) {
    if (std::isfinite(x) && std::isfinite(y)) pointer_ = {x, y};
}

void InputState::AddMouseDelta(float dx, float dy) {
    if (std::isfinite(dx) && std::isfinite(dy)) pendingMouseDelta_ += Vector2(dx, dy);
}

void InputState::AddScroll(float dx, float dy) {
    if (std::isfinite(dx) && std::isfinite(dy)) pendingScroll_ += Vector2(dx, dy);
}

void InputState::AddText(std::string_view utf8) { pendingText_.append(utf8); }

void InputState::SetAxis(const std::string& name, float value) {
    // NaN would pass through a clamp and spoil later sums, so it becomes 0.
    if (!std::isfinite(value)) value = 0;
    overrides_[name] = Mathf::Clamp(value, -1.f, 1.f);
}

void InputState::ClearAxis(const std::string& name) { overrides_.erase(name); }

void InputState::SetGamepadConnected(bool connected) {
    gamepadConnected_ = connected;
    if (!connected) {
        // Goes through the queue, so the keys these buttons stand in for get their Up edge too.
        // Buttons that aren't held are filtered out as duplicates.
        for (int i = 0; i < kPad; ++i) SetGamepadButton(static_cast<GamepadButton>(i), false);
        padAxes_.fill(0);
    }
}

void InputState::SetGamepadAxis(GamepadAxis axis, float value) {
    auto i = static_cast<size_t>(axis);
    if (i >= padAxes_.size()) return;
    if (!std::isfinite(value)) value = 0;
    padAxes_[i] = Mathf::Clamp(value, -1.f, 1.f);
}

// Queues releases rather than clearing the arrays, so edges still show. A press still waiting in
// the queue is committed first, and its release follows a frame later.
void InputState::ReleaseAll() {
    for (int i = 1; i < kKeys; ++i) SetKey(static_cast<KeyCode>(i), false);
    for (int i = 0; i < kMouse; ++i) SetMouseButton(i, false);
    for (int i = 0; i < kPad; ++i) SetGamepadButton(static_cast<GamepadButton>(i), false);
    padAxes_.fill(0);
}

void InputState::BeginFrame(float dt) {
    // A zero, negative or non-finite step counts as 0, which holds the key axes still and stops
    // stick look for the frame.
    frameDelta_ = dt > 0 && std::isfinite(dt) ? dt : 0;

    // Apply at most one change per button; later changes of the same button wait a frame.
    std::array<bool, kKeys> keyChanged{};
    std::array<bool, kMouse> mouseChanged{};
    std::array<bool, kPad> padChanged{};
    std::vector<Change> later;
    for (const Change& c : pending_) {
        bool* changed = c.source == Keyboard ? &keyChanged[c.index]
                        : c.source == Mouse  ? &mouseChanged[c.index]
                                             : &padChanged[c.index];
        bool* raw = c.source == Keyboard ? &keys_[c.index] : c.source == Mouse ? &mouse_[c.index] : &pad_[c.index];
        // Once a button has changed, the rest of its queue is kept in order. Down, up, down queued
        // together are seen as down, up and down over three frames.
        if (*changed) {
            later.push_back(c);
        } else if (*raw != c.down) {
            *raw = c.down;
            *changed = true;
        }
    }
    pending_.swap(later);

    // The old effective states must be saved before they are overwritten below, or no Down or Up
    // edge would ever show.
    keyPrev_ = keyNow_;
    mousePrev_ = mouseNow_;
    padPrev_ = padNow_;
    keyNow_ = keys_;
    // Reads the raw keys_, not keyNow_, so two actions that swap keys don't see each other's
    // result. An out-of-range binding leaves the default key working as itself.
    for (int a = 0; a < KeyBindings::Count; ++a) {
        auto action = static_cast<KeyBindings::Action>(a);
        KeyCode bound = bindings.Key(action), standard = KeyBindings::DefaultKey(action);
        if (bound != standard && K(bound) > 0 && K(bound) < kKeys) keyNow_[K(standard)] = keys_[K(bound)];
    }
    // Runs after the bindings, whose assignment would overwrite an alias. It only ever sets keys,
    // so a key held on the keyboard stays held when the pad button is up.
    for (const Alias& a : kAliases)
        if (pad_[P(a.button)]) keyNow_[K(a.key)] = true;
    mouseNow_ = mouse_;
    padNow_ = pad_;

    frameMouseDelta_ = pendingMouseDelta_;
    pendingMouseDelta_ = {0, 0};
    frameScroll_ = pendingScroll_;
    pendingScroll_ = {0, 0};
    // After the swap pendingText_ holds last frame's text, which must be cleared or it would be
    // typed again.
    frameText_.swap(pendingText_);
    pendingText_.clear();

    // With sensitivity 3 and a 0.1 s frame, a held key takes the axis through 0.3, 0.6 and 0.9 to
    // 1. Reversing at 0.6 drops to 0 and gives -0.3 in the same frame. Opposite keys held together
    // make the target 0, so the value eases back.
    for (int axis = 0; axis < 2; ++axis) {
        float target = KeyAxisRaw(axis);
        float& v = keyAxis_[axis];
        if (target != 0) {
            if (v != 0 && Sign(v) != Sign(target)) v = 0;
            v = Mathf::MoveTowards(v, target, sensitivity * frameDelta_);
        } else {
            v = Mathf::MoveTowards(v, 0, gravity * frameDelta_);
        }
    }
}

bool InputState::GetKey(KeyCode key) const {
    int i = K(key);
    return i > 0 && i < kKeys && keyNow_[i];
}
bool InputState::GetKeyDown(KeyCode key) const {
    int i = K(key);
    return i > 0 && i < kKeys && keyNow_[i] && !keyPrev_[i];
}
bool InputState::GetKeyUp(KeyCode key) const {
    int i = K(key);
    return i > 0 && i < kKeys && !keyNow_[i] && keyPrev_[i];
}
// Pad buttons count only through their key aliases.
bool InputState::anyKey() const {
    for (int i = 1; i < kKeys; ++i)
        if (keyNow_[i]) return true;
    for (bool b : mouseNow_)
        if (b) return true;
    return false;
}
bool InputState::anyKeyDown() const {
    for (int i = 1; i < kKeys; ++i)
        if (keyNow_[i] && !keyPrev_[i]) return true;
    for (int i = 0; i < kMouse; ++i)
        if (mouseNow_[i] && !mousePrev_[i]) return true;
    return false;
}
bool InputState::GetMouseButton(int b) const { return b >= 0 && b < kMouse && mouseNow_[b]; }
bool InputState::GetMouseButtonDown(int b) const { return b >= 0 && b < kMouse && mouseNow_[b] && !mousePrev_[b]; }
bool InputState::GetMouseButtonUp(int b) const { return b >= 0 && b < kMouse && !mouseNow_[b] && mousePrev_[b]; }
bool InputState::GetGamepadButton(GamepadButton b) const {
    int i = P(b);
    return i >= 0 && i < kPad && padNow_[i];
}
bool InputState::GetGamepadButtonDown(GamepadButton b) const {
    int i = P(b);
    return i >= 0 && i < kPad && padNow_[i] && !padPrev_[i];
}
// The stored stick value, without the dead zone that the named axes apply.
float InputState::GetGamepadAxis(GamepadAxis a) const {
    auto i = static_cast<size_t>(a);
    return i < padAxes_.size() ? padAxes_[i] : 0.f;
}

float InputState::KeyAxisRaw(int axis) const {
    bool neg, pos;
    if (axis == 0) {
        // The side arrows turn (see "Turn"), so strafing is A/D only.
        neg = keyNow_[K(KeyCode::A)];
        pos = keyNow_[K(KeyCode::D)];
    } else {
        neg = keyNow_[K(KeyCode::S)] || keyNow_[K(KeyCode::DownArrow)];
        pos = keyNow_[K(KeyCode::W)] || keyNow_[K(KeyCode::UpArrow)];
    }
    return (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
}

float InputState::StickAxis(int axisIndex) const {
    float v = padAxes_[static_cast<size_t>(axisIndex)];
    float a = std::fabs(v);
    // With the default 0.19, a push of 0.19 gives 0 and one of 0.595 gives 0.405 / 0.81 = 0.5.
    if (a <= stickDeadZone) return 0;
    // Rescale so the stick starts from 0 just past the dead zone.
    return Sign(v) * std::min(1.f, (a - stickDeadZone) / (1.f - stickDeadZone));
}

float InputState::OverrideAxis(std::string_view name) const {
    auto it = overrides_.find(name);
    return it == overrides_.end() ? 0.f : it->second;
}

namespace {
// Picks by magnitude and keeps the sign. A tie keeps the first argument, so a full key press beats
// an opposite override of the same size.
float Largest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
}

// Must list the same names as GetAxisRaw, or Input would log an axis that works.
bool InputState::IsAxisName(std::string_view n) {
    return n == "Horizontal" || n == "Vertical" || n == "Turn" || n == "Mouse X" || n == "Mouse Y" ||
           n == "Mouse ScrollWheel";
}

float InputState::GetAxis(std::string_view name) const {
    if (name == "Horizontal")
        return Largest(Largest(keyAxis_[0], StickAxis(static_cast<int>(GamepadAxis::LeftX))), OverrideAxis(name));
    if (name == "Vertical")
        return Largest(Largest(keyAxis_[1], StickAxis(static_cast<int>(GamepadAxis::LeftY))), OverrideAxis(name));
    // Only the two movement axes are eased; the others read the same either way.
    return GetAxisRaw(name);
}

float InputState::GetAxisRaw(std::string_view name) const {
    if (name == "Horizontal")
        return Largest(Largest(KeyAxisRaw(0), StickAxis(static_cast<int>(GamepadAxis::LeftX))), OverrideAxis(name));
    if (name == "Vertical")
        return Largest(Largest(KeyAxisRaw(1), StickAxis(static_cast<int>(GamepadAxis::LeftY))), OverrideAxis(name));
    // Mouse motion is already a per-frame amount, while the stick is a rate and needs the frame
    // time. Ten pixels give 1; a full stick over 0.02 s gives 150 * 0.02 = 3. The sources add up
    // here.
    if (name == "Mouse X")
        return frameMouseDelta_.x * mouseSensitivity +
               StickAxis(static_cast<int>(GamepadAxis::RightX)) * stickLookSpeed * frameDelta_ + OverrideAxis(name);
    // Inversion covers the mouse and the stick but not the override, which keeps its sign.
    if (name == "Mouse Y")
        return (invertLook ? -1.f : 1.f) * (frameMouseDelta_.y * mouseSensitivity +
                                             StickAxis(static_cast<int>(GamepadAxis::RightY)) * stickLookSpeed * frameDelta_) +
               OverrideAxis(name);
    if (name == "Mouse ScrollWheel") return frameScroll_.y * 0.1f + OverrideAxis(name);
    if (name == "Turn") {
        bool left = keyNow_[K(KeyCode::Q)] || keyNow_[K(KeyCode::LeftArrow)];
        bool right = keyNow_[K(KeyCode::E)] || keyNow_[K(KeyCode::RightArrow)];
        return Largest((right ? 1.f : 0.f) - (left ? 1.f : 0.f), OverrideAxis(name));
    }
    return 0;
}

// A newer request replaces one not yet taken. Zero strength or duration still counts as a request
// and is handed over.
void InputState::Vibrate(float strength, float seconds) {
    vibrationPending_ = true;
    vibrationStrength_ = Mathf::Clamp01(std::isfinite(strength) ? strength : 0.f);
    vibrationSeconds_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.f;
}

// Leaves both outputs untouched when it returns false.
bool InputState::TakeVibration(float& strength, float& seconds) {
    if (!vibrationPending_) return false;
    vibrationPending_ = false;
    strength = vibrationStrength_;
    seconds = vibrationSeconds_;
    return true;
}

}  // namespace lakeside
