#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventHandlers.h"

namespace lakeside {

class Button;
class Spinner;

// The flick control over the wheel's strip: while the pointer is held, every fixed step
// compares where it is with where it was; a quick leftward move starts the wheel.
class SpinnerDrag : public Component,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler,
                    public IInitializePotentialDragHandler {
public:
    Spinner* spinner = nullptr;
    bool isOnDrag = false;
    Button* SpinnButton = nullptr;
    Vector2 startDragPosition{0, 0};
    Vector2 endDragPosition{0, 0};
    Vector2 lastDragPosition{0, 0};
    Vector2 dragPosition{0, 0};

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void FixedUpdate() override;

    // The spin button: a random start speed.
    void SpinnByButton();
};

}  // namespace lakeside
