#pragma once
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace lakeside {

class ToggleGroup;

// An on/off switch; its graphic (the check mark) is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEventData& e) override;
    void LateUpdate() override;

private:
    void Set(bool value, bool notify);
    bool isOn_ = false;
};

// At most one toggle of the group is on; with allowSwitchOff false, exactly one once set.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
};

}  // namespace lakeside
