#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace lakeside {

// Calls its onClick listeners when clicked with the left button while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
    // Clicks it from code (only when interactable), as a keyboard submit would.
    void Press();
};

}  // namespace lakeside
