/*
 * Forwards static input queries to the InputState of the current world's InputSystem, looked up
 * anew on each call so that a change of world needs no rebinding. Without such a system, queries
 * read an idle state, while capture and rumble requests are dropped. Axis queries check the name
 * first and log an unknown one, then still read it, which gives 0.
 */
#include "platform/input/Input.h"

#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"

namespace lakeside {

namespace {
// The fallback is one default-built state that never gets a BeginFrame, so its keys read false and
// its axes 0.
const InputState& Read() {
    static const InputState idle;
    InputState* s = Input::state();
    return s ? *s : idle;
}

// Logs once per name, so an axis asked for every frame doesn't flood the log. The transparent
// comparator finds a string_view without building a string.
void WarnUnknownAxis(std::string_view name) {
    static std::set<std::string, std::less<>> warned;
    if (warned.find(name) != warned.end()) return;
    warned.emplace(name);
    Log::Error("input axis '{}' is not set up", name);
}
}  // namespace

InputState* Input::state() {
    World* w = World::Current();
    if (!w) return nullptr;
    auto* sys = w->GetSystem<InputSystem>();
    return sys ? &sys->state : nullptr;
}

float Input::GetAxis(std::string_view name) {
    if (!InputState::IsAxisName(name)) WarnUnknownAxis(name);
    return Read().GetAxis(name);
}
float Input::GetAxisRaw(std::string_view name) {
    if (!InputState::IsAxisName(name)) WarnUnknownAxis(name);
    return Read().GetAxisRaw(name);
}
bool Input::GetKey(KeyCode key) { return Read().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return Read().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return Read().GetKeyUp(key); }
bool Input::anyKey() { return Read().anyKey(); }
bool Input::anyKeyDown() { return Read().anyKeyDown(); }
bool Input::GetMouseButton(int b) { return Read().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return Read().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return Read().GetMouseButtonUp(b); }
Vector2 Input::mousePosition() { return Read().pointerPosition(); }
Vector2 Input::mouseScrollDelta() { return Read().scrollDelta(); }
std::string Input::inputString() { return Read().inputString(); }
bool Input::gamepadConnected() { return Read().gamepadConnected(); }
bool Input::GetGamepadButton(GamepadButton b) { return Read().GetGamepadButton(b); }
bool Input::GetGamepadButtonDown(GamepadButton b) { return Read().GetGamepadButtonDown(b); }

void Input::SetPointerCaptured(bool captured) {
    if (InputState* s = state()) s->pointerCaptureWanted = captured;
}
// Reports the request last made, not whether the backend has acted on it.
bool Input::pointerCaptured() { return Read().pointerCaptureWanted; }
void Input::Vibrate(float strength, float seconds) {
    if (InputState* s = state()) s->Vibrate(strength, seconds);
}

}  // namespace lakeside
