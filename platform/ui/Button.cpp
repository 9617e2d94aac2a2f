/*
 * Invokes onClick for a left click or a call to Press, if interactable.
 */
#include "platform/ui/Button.h"

namespace lakeside {

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace lakeside
