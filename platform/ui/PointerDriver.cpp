/*
 * Drives the interface through simulated pointer input, one step per frame. The static look-ups
 * find an element, bring the layout up to date, choose a point on it and ask the event system what
 * lies on top there. A gesture starts in BeginClick or BeginHold, which only move the pointer;
 * Tick then walks the phases from Moving through Pressing, and Holding for a hold, to Releasing
 * and back to Idle. Just one gesture runs at a time, and its target, point and outcome live in the
 * members until it ends.
 */
#include "platform/ui/PointerDriver.h"

#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace lakeside {

GameObject* PointerDriver::Find(World& world, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // Roots may share a name, so a root without the rest of the path does not end the search; the
    // next one of that name is tried.
    for (GameObject* r : world.roots()) {
        if (r->name != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform.Find(path.substr(slash + 1))) return t->gameObject;
    }
    return nullptr;
}

Vector2 PointerDriver::CenterOf(World& world, GameObject* element) {
    Canvas::ForceUpdateCanvases(world);
    RectTransform* rt = RectTransform::Of(element);
    return rt->LocalToScreen(rt->rect().center());
}

Vector2 PointerDriver::AimPoint(World& world, GameObject* element) {
    Canvas::ForceUpdateCanvases(world);
    RectTransform* rt = RectTransform::Of(element);
    Rect r = rt->screenRect();
    Vector2 size = EventSystem::Install(world)->screenSize();
    // An element spanning x from -50 to 50 shows only 0 to 50, so the aim is x = 25 rather than
    // its centre at 0, on the screen's edge.
    Rect seen = r.Intersect(Rect(0, 0, size.x, size.y));
    // Nothing of the element is on screen, so its true centre is returned, which may lie outside
    // the screen.
    if (seen.width <= 0 || seen.height <= 0) return rt->LocalToScreen(rt->rect().center());
    return seen.center();
}

GameObject* PointerDriver::ObjectAt(World& world, Vector2 screen) {
    auto* es = EventSystem::Install(world);
    es->Refresh(world);
    return es->RaycastTop(screen);
}

namespace {
// A hit on a descendant counts as a hit on the element, since a button's label, for example, may
// be the top-most thing under the pointer.
bool Within(GameObject* hit, GameObject* element) {
    return hit && (hit == element || hit->transform.IsChildOf(&element->transform));
}
}  // namespace

GameObject* PointerDriver::Blocker(World& world, GameObject* element) {
    if (!element) return nullptr;
    GameObject* hit = ObjectAt(world, AimPoint(world, element));
    return Within(hit, element) ? nullptr : hit;
}

bool PointerDriver::Reaches(World& world, GameObject* element) {
    return element && Reaches(world, element, AimPoint(world, element));
}

bool PointerDriver::Reaches(World& world, GameObject* element, Vector2 at) {
    if (!element || !element->activeInHierarchy() || element->isPendingDestroy()) return false;
    return Within(ObjectAt(world, at), element);
}

PointerDriver::PointerDriver(World& world) : world_(world) { EventSystem::Install(world); }

InputState& PointerDriver::input() const { return InputSystem::Install(world_)->state; }

bool PointerDriver::BeginClick(GameObject* element) {
    if (busy() || !element || !element->activeInHierarchy() || element->isPendingDestroy()) return false;
    // The element is checked again in the first Tick, because it can vanish or be covered between
    // the two calls.
    target_ = element;
    hold_ = false;
    landed_ = false;
    at_ = AimPoint(world_, element);
    input().SetPointer(at_);
    phase_ = Phase::Moving;
    return true;
}

bool PointerDriver::BeginHold(GameObject* element) {
    if (!BeginClick(element)) return false;
    hold_ = true;
    return true;
}

void PointerDriver::LetGo() {
    // Ignored while still Moving: the button is not down yet, so a hold that has not pressed
    // carries on.
    if (phase_ != Phase::Holding && phase_ != Phase::Pressing) return;
    input().SetButton(MouseButton::Left, false);
    hold_ = false;
    phase_ = Phase::Releasing;
}

void PointerDriver::MoveHeld(Vector2 screen) {
    if (phase_ != Phase::Holding) return;
    at_ = screen;
    input().SetPointer(at_);
}

void PointerDriver::Cancel() {
    // The button is raised only in the phases where this driver has it down; no result is reported
    // for a cancelled gesture.
    if (phase_ == Phase::Pressing || phase_ == Phase::Holding) input().SetButton(MouseButton::Left, false);
    phase_ = Phase::Idle;
    hold_ = false;
    target_ = nullptr;
}

// A click takes three ticks after BeginClick: the first presses, the second releases, the third
// returns Clicked. A hold stays in Holding until LetGo, and the tick after that also returns
// Clicked.
PointerDriver::Result PointerDriver::Tick() {
    GameObject* element = target_.get();
    switch (phase_) {
        case Phase::Idle: return Result::Idle;
        case Phase::Moving:
            // The pointer has been over the element for a frame; aim again (an opening
            // animation may have moved it) and press only where it really is on top.
            if (!element || !element->activeInHierarchy() || element->isPendingDestroy()) {
                phase_ = Phase::Idle;
                return Result::Missed;
            }
            at_ = AimPoint(world_, element);
            input().SetPointer(at_);
            // While the game holds the pointer for looking around, no press reaches a control.
            landed_ = !input().pointerCaptureWanted && Reaches(world_, element, at_);
            if (!landed_) {
                phase_ = Phase::Idle;
                return Result::Missed;
            }
            input().SetButton(MouseButton::Left, true);
            phase_ = Phase::Pressing;
            return Result::Running;
        case Phase::Pressing:
            if (hold_) {
                phase_ = Phase::Holding;
                return Result::Running;
            }
            input().SetButton(MouseButton::Left, false);
            phase_ = Phase::Releasing;
            return Result::Running;
        case Phase::Holding:
            // Held where it was pressed: controls do not move under a finger.
            input().SetPointer(at_);
            return Result::Running;
        case Phase::Releasing:
            phase_ = Phase::Idle;
            target_ = nullptr;
            // The result waits for a tick after the release, leaving the button change a frame to
            // be handled before the caller hears of it.
            return landed_ ? Result::Clicked : Result::Missed;
    }
    return Result::Idle;
}

}  // namespace lakeside
