/*
 * Forwards pointer events to subscribable lists: each override passes its event data unchanged to
 * the matching UiEvent. EventSystem finds handlers with a dynamic_cast over an object's active,
 * enabled components, so adding this one component makes the object a handler for all ten pointer
 * interfaces, and disabling it takes it out of that look-up.
 */
#pragma once
#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UiEvent.h"

namespace lakeside {

// Pointer events as listener lists, for objects that want a handler without a class of their
// own (a press-and-hold button, a crank wheel).
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
public:
    UiEvent<const PointerEventData&> pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick;
    UiEvent<const PointerEventData&> beginDrag, drag, endDrag, drop, scroll;

    void OnPointerEnter(const PointerEventData& e) override { pointerEnter.Invoke(e); }
    void OnPointerExit(const PointerEventData& e) override { pointerExit.Invoke(e); }
    void OnPointerDown(const PointerEventData& e) override { pointerDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { pointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { pointerClick.Invoke(e); }
    // The drag interfaces are present even when these lists have no listeners, so
    // EventSystem::GetEventHandler stops here and does not climb to a parent that handles drags.
    void OnBeginDrag(const PointerEventData& e) override { beginDrag.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { drag.Invoke(e); }
    void OnEndDrag(const PointerEventData& e) override { endDrag.Invoke(e); }
    void OnDrop(const PointerEventData& e) override { drop.Invoke(e); }
    // The same holds for scroll.
    void OnScroll(const PointerEventData& e) override { scroll.Invoke(e); }
};

}  // namespace lakeside
