/*
 * Turns the pointer's state in each frame into events on interface objects. ProcessPointer
 * rebuilds the draw list, finds the topmost object under the pointer, and then handles press,
 * release, hover and drag for each button, and the scroll last. Each button has a ButtonState
 * whose event data lasts from press to release and is passed to the handlers. Objects are held
 * through handles that read as null once the object is gone, so code here reads them again after
 * calling handlers.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <memory>

#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace lakeside {

// Can be called repeatedly: a world that already has the system gets that one back. InputSystem is
// installed too, as ProcessPointer takes the pointer from it.
EventSystem* EventSystem::Install(World& world) {
    InputSystem::Install(world);
    if (auto* s = world.GetSystem<EventSystem>()) return s;
    return world.AddSystem(std::make_unique<EventSystem>());
}

EventSystem* EventSystem::current() {
    World* w = World::Current();
    return w ? w->GetSystem<EventSystem>() : nullptr;
}

void EventSystem::SetScreenSize(int width, int height) {
    // At least 1 by 1, so a minimised window does not give an empty or negative area. RaycastAll
    // ignores points outside it.
    screenSize_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = selected_.get();
    if (old == object) return;
    // The new selection is stored before the handlers run, so one that asks for it sees the new
    // object. The old object hears of it first.
    selected_ = object;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::isEditingText() const {
    GameObject* g = selected_.get();
    if (!g) return false;
    for (InputField* f : g->GetComponents<InputField>())
        if (f->isFocused()) return true;
    return false;
}

void EventSystem::Refresh(World& world) {
    items_ = Canvas::BuildDrawList(world);
    liveObjects_.clear();
    // Handles in the same order as items_, so that index i in both means the same object.
    for (auto& item : items_) liveObjects_.emplace_back(item.gameObject);
}

namespace {
bool Hits(const UiDrawItem& item, Vector2 p) {
    if (!item.raycastable || !item.gameObject || !item.rectTransform) return false;
    if (item.clipped && !item.clipRect.Contains(p)) return false;
    // The upright bounds reject most points; the last test is against the element itself, which
    // may be rotated.
    if (!item.screenRect.Contains(p)) return false;  // cheap bounds first
    return item.rectTransform->ContainsScreenPoint(p);
}
}  // namespace

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<GameObject*> out;
    if (screen.x < 0 || screen.y < 0 || screen.x > screenSize_.x || screen.y > screenSize_.y) return out;
    // Items hold raw pointers: check each object is still alive and still a live target.
    for (size_t i = items_.size(); i-- > 0;) {
        const UiDrawItem* it = &items_[i];
        GameObject* g = i < liveObjects_.size() ? liveObjects_[i].get() : nullptr;
        if (!g || g->isPendingDestroy() || !g->activeInHierarchy()) continue;
        if (!Hits(*it, screen)) continue;
        // An object with several graphics has several items but is listed once, at its topmost.
        if (std::find(out.begin(), out.end(), it->gameObject) == out.end()) out.push_back(it->gameObject);
    }
    return out;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) const {
    auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

// Refreshes what changes between frames and leaves the press position, click count and drag flags
// alone. The result refers to the button's own data, so later calls and handlers work on the same
// object.
PointerEventData& EventSystem::Fill(ButtonState& b, GameObject* over) {
    PointerEventData& d = b.data;
    d.position = pointer_;
    d.delta = pointer_ - lastPointer_;
    d.pointerCurrentRaycast = {over, pointer_};
    d.pointerEnter = hovered_.get();
    d.pointerPress = b.press.get();
    d.rawPointerPress = b.rawPress.get();
    d.pointerDrag = b.drag.get();
    d.hovered.clear();
    for (auto& h : hoveredChain_)
        if (h) d.hovered.push_back(h.get());
    return d;
}

void EventSystem::UpdateHover(GameObject* over, PointerEventData& base) {
    // With the same object under the pointer there is nothing to send, unless an ancestor in the
    // chain has been destroyed; then the chain is rebuilt.
    if (over == hovered_.get() && static_cast<bool>(hovered_) == (over != nullptr)) {
        bool intact = true;
        for (auto& h : hoveredChain_)
            if (!h) intact = false;
        if (intact) return;
    }
    std::vector<GameObject*> chain;
    // From the object up to its root. Moving from B to C, both children of A, compares B, A with
    // C, A: B gets the exit, C the enter, and A neither.
    for (Transform* t = over ? &over->transform : nullptr; t; t = t->parent()) chain.push_back(t->gameObject);
    base.pointerEnter = over;
    // Leave what is no longer under the pointer, leaf first.
    for (auto& h : hoveredChain_) {
        GameObject* g = h.get();
        if (!g) continue;
        // The first shared object ends the walk, as everything above it is shared too.
        if (std::find(chain.begin(), chain.end(), g) != chain.end()) break;
        Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(base); });
    }
    // Collected after the exit handlers have run, so objects they destroyed are left out.
    std::vector<GameObject*> old;
    for (auto& h : hoveredChain_)
        if (h) old.push_back(h.get());
    for (GameObject* g : chain) {
        if (std::find(old.begin(), old.end(), g) != old.end()) break;
        Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(base); });
    }
    hovered_ = over;
    hoveredChain_.clear();
    for (GameObject* g : chain) hoveredChain_.push_back(g);
}

void EventSystem::PressButton(ButtonState& b, GameObject* over) {
    PointerEventData& d = Fill(b, over);
    d.eligibleForClick = true;
    // The movement that led up to the press is not part of a drag, so DragButton sends no OnDrag
    // for it in this frame.
    d.delta = {0, 0};
    d.dragging = false;
    // Set again at each press; the potential-drag handler below receives the data writable and may
    // turn it off.
    d.useDragThreshold = true;
    d.pressPosition = pointer_;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.scrollDelta = {0, 0};

    // A press where nothing can be selected clears the selection.
    SetSelectedGameObject(GetEventHandler<ISelectHandler>(over));

    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not presses still counts as pressed, or it could not be
    // clicked.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over);
    // d.clickTime is still that of the previous press here. If doubleClickTime were 0.3, presses
    // on one object at 1.0 and 1.2 seconds would count 2, and a next one at 2.0 would start again
    // at 1.
    if (pressed && pressed == b.lastPress.get() && now_ - d.clickTime < doubleClickTime)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now_;
    b.press = pressed;
    b.lastPress = pressed;
    b.rawPress = over;
    b.drag = GetEventHandler<IDragHandler>(over);
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    d.pointerDrag = b.drag.get();
    if (GameObject* drag = b.drag.get())
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    b.down = true;
}

void EventSystem::DragButton(ButtonState& b) {
    GameObject* drag = b.drag.get();
    if (!drag || !b.down) return;
    PointerEventData& d = b.data;
    if (!d.dragging) {
        Vector2 moved = pointer_ - d.pressPosition;
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag.
        bool far = glm::dot(moved, moved) >= dragThreshold * dragThreshold;
        if (!far && d.useDragThreshold) return;
        // Without the threshold, a drag still waits until the pointer has moved at all.
        if (glm::dot(moved, moved) <= 0 && !d.useDragThreshold && glm::dot(d.delta, d.delta) <= 0) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        // A drag is never also a click.
        d.eligibleForClick = false;
        // When the drag belongs to another object, such as a list around a button, the pressed one
        // gets its pointer-up now. Clearing the handles keeps ReleaseButton from sending a second
        // one.
        if (GameObject* press = b.press.get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            b.press = nullptr;
            b.rawPress = nullptr;
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
        // OnBeginDrag or OnPointerUp may have destroyed the dragged object.
        drag = b.drag.get();
        if (!drag) return;
    }
    // OnDrag comes only in frames with movement, and that can include the frame in which the drag
    // began.
    if (glm::dot(d.delta, d.delta) > 0)
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

// The order is pointer-up, then click or drop, then end-drag, so a drop target acts while the drag
// is still marked as running.
void EventSystem::ReleaseButton(ButtonState& b, GameObject* over) {
    PointerEventData& d = Fill(b, over);
    if (GameObject* press = b.press.get())
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(over);
    // Read again, since the pointer-up handler may have destroyed the object.
    GameObject* press = b.press.get();
    // A click needs the release to be over the pressed object or something below it that leads to
    // the same click handler, with no drag begun since the press.
    if (press && press == clickTarget && d.eligibleForClick) {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (b.drag && d.dragging) {
        ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    if (GameObject* drag = b.drag.get(); drag && d.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // lastPress, the click time and the click count stay, because the next press needs them to
    // recognise a double click.
    b.press = nullptr;
    b.rawPress = nullptr;
    b.drag = nullptr;
    b.down = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = d.rawPointerPress = d.pointerDrag = nullptr;
}

// Ends presses and drags without a click or a drop, for when the pointer is taken away rather than
// let go. Hovered objects get their exit as well.
void EventSystem::ReleaseAll() {
    for (auto& b : buttons_) {
        if (!b.down) continue;
        PointerEventData& d = Fill(b, nullptr);
        if (GameObject* press = b.press.get())
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        if (GameObject* drag = b.drag.get(); drag && d.dragging)
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        b.press = b.rawPress = b.drag = nullptr;
        b.down = false;
        d.dragging = false;
        d.eligibleForClick = false;
    }
    UpdateHover(nullptr, buttons_[0].data);
}

void EventSystem::BeforeUpdate(World& world) { ProcessPointer(world); }

void EventSystem::ProcessPointer(World& world) {
    now_ = static_cast<float>(world.clock.unscaledTime);
    // Comes first so that hits are tested against this frame's layout.
    Refresh(world);

    auto* input = world.GetSystem<InputSystem>();
    if (!input) return;
    const InputState& s = input->state;
    // While capture is wanted the interface gets no pointer events. Forgetting the pointer makes
    // the first delta afterwards zero instead of a jump from the old position.
    if (s.pointerCaptureWanted) {
        ReleaseAll();
        havePointer_ = false;
        return;
    }
    lastPointer_ = havePointer_ ? pointer_ : s.pointerPosition();
    pointer_ = s.pointerPosition();
    havePointer_ = true;
    GameObject* over = RaycastTop(pointer_);

    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        ButtonState& b = buttons_[static_cast<size_t>(i)];
        // The index doubles as the MouseButton value, so the two must keep the same numbering.
        b.data.button = static_cast<MouseButton>(i);
        Fill(b, over);
        // Press comes before release, so a button that goes down and up within one frame still
        // clicks. A release without a recorded press is ignored.
        if (s.GetMouseButtonDown(i)) PressButton(b, over);
        if (s.GetMouseButtonUp(i) && b.down) ReleaseButton(b, over);
        // Hover belongs to the pointer, not to a button, so it is updated once, with the left
        // button's data.
        if (i == 0) UpdateHover(over, b.data);
        DragButton(b);
    }

    Vector2 scroll = s.scrollDelta();
    if (over && (scroll.x != 0 || scroll.y != 0)) {
        PointerEventData& d = Fill(buttons_[0], over);
        d.scrollDelta = scroll;
        ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(d); });
        // The data is kept between frames, so the scroll is cleared to keep it out of later
        // events.
        d.scrollDelta = {0, 0};
    }
}

// Forgets presses, hover and selection without sending exit, pointer-up or deselect events.
void EventSystem::SceneUnloaded(World&) {
    for (auto& b : buttons_) b = ButtonState{};
    hovered_ = nullptr;
    hoveredChain_.clear();
    selected_ = nullptr;
    items_.clear();
    liveObjects_.clear();
}

}  // namespace lakeside
