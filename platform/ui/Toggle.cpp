/*
 * Switches a toggle and keeps its group to one: Set turns the others off and raises their events
 * before its own, while LateUpdate shows or hides the mark.
 */
#include "platform/ui/Toggle.h"

#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"

namespace lakeside {

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (value == isOn_) return;
    ToggleGroup* g = group.get();
    if (g && !value && !g->allowSwitchOff) return;  // the group keeps one on
    // Changed before any event, so listeners already see the new state.
    isOn_ = value;
    if (g && value && gameObject)
        for (Toggle* other : gameObject->world().FindObjectsOfType<Toggle>(true))
            if (other != this && other->group.get() == g && other->isOn_) {
                // Written directly, because Set would refuse to switch off a toggle whose group
                // keeps one on.
                other->isOn_ = false;
                if (notify) other->onValueChanged.Invoke(false);
            }
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
    if (e.button != MouseButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace lakeside
