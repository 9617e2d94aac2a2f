/*
 * Turns clicks, drags and pointer moves into input state changes, each followed by a world step so
 * the event system sees it as its own frame. Finding elements and hit testing go to PointerDriver.
 * The calls are synchronous: when one returns, its frames have already run.
 */
#include "UiDriver.h"

#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerDriver.h"
#include "platform/ui/Text.h"

namespace lakeside::test {

UiDriver::UiDriver(World& world, float frameSeconds) : world_(world), frame_(frameSeconds) {
    EventSystem::Install(world);
}

InputState& UiDriver::input() const { return InputSystem::Install(world_)->state; }

void UiDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) world_.Step(frame_);
}

GameObject* UiDriver::Find(std::string_view path) const { return PointerDriver::Find(world_, path); }

Vector2 UiDriver::CenterOf(GameObject* element) const { return PointerDriver::CenterOf(world_, element); }

GameObject* UiDriver::ObjectAt(Vector2 screen) const { return PointerDriver::ObjectAt(world_, screen); }

void UiDriver::MoveTo(Vector2 p) {
    // The state is set before the step, because the step is what reads it.
    input().SetPointer(p);
    Step();
}

void UiDriver::Press(Vector2 p) {
    input().SetPointer(p);
    input().SetButton(MouseButton::Left, true);
    Step();
}

void UiDriver::Release(Vector2 p) {
    input().SetPointer(p);
    input().SetButton(MouseButton::Left, false);
    Step();
}

void UiDriver::ClickAt(Vector2 p) {
    MoveTo(p);
    Press(p);
    Release(p);
}

bool UiDriver::Click(std::string_view path) {
    GameObject* g = Find(path);
    // An unknown path gives false and runs no frames.
    return g ? Click(g) : false;
}

bool UiDriver::Click(GameObject* element) {
    if (!element) return false;
    Vector2 p = CenterOf(element);
    MoveTo(p);
    p = CenterOf(element);  // it may have moved (an opening animation) while the pointer came
    // Asked before the press, since the click itself may close or move the element. The press is
    // sent even when something covers it, as a player's would be.
    bool reached = PointerDriver::Reaches(world_, element, p);
    Press(p);
    Release(p);
    return reached;
}

void UiDriver::DragBetween(Vector2 from, Vector2 to, int steps) {
    // Keeps the division below from having a zero divisor.
    if (steps < 1) steps = 1;
    MoveTo(from);
    Press(from);
    // From x = 0 to 60 in 6 steps the pointer stops at 10, 20 and so on up to 60, so the last move
    // lands on the target before the release.
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / steps));
    Release(to);
}

bool UiDriver::Drag(std::string_view fromPath, std::string_view toPath, int steps) {
    GameObject* a = Find(fromPath);
    GameObject* b = Find(toPath);
    if (!a || !b) return false;
    // Both centres are worked out before the press; a target that moves during the drag is not
    // followed. True means both ends were found, not that a drop was accepted.
    DragBetween(CenterOf(a), CenterOf(b), steps);
    return true;
}

std::string UiDriver::ReadRawText(std::string_view path) const {
    GameObject* g = Find(path);
    if (!g) return {};
    Text* t = g->GetComponent<Text>();
    if (!t) t = g->GetComponentInChildren<Text>(true);
    // An unknown path and an element without text both read as an empty string.
    return t ? t->text : std::string();
}

std::string UiDriver::ReadText(std::string_view path) const {
    GameObject* g = Find(path);
    if (!g) return {};
    Text* t = g->GetComponent<Text>();
    if (!t) t = g->GetComponentInChildren<Text>(true);
    return t ? t->plainText() : std::string();
}

}  // namespace lakeside::test
