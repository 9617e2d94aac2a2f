/*
 * Opens the gear window from a button or a key press and keeps the button grey while the rig is
 * locked.
 */
#include "equipment/InventoryButtonScript.h"

#include "core/IAnglerRig.h"
#include "equipment/InventoryAndShop.h"
#include "gameui/EscapeClose.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace lakeside {

void InventoryButtonScript::FixedUpdate() {
    IAnglerRig* rig = IAnglerRig::Current();
    const bool locked = rig && rig->IsRigLocked();
    // The button's own flag serves as the memory of the last state, so the icon is repainted only
    // on a change.
    if (button && button->interactable == !locked) return;
    if (button) button->interactable = !locked;
    if (icon) icon->color = locked ? Color(0.5f, 0.5f, 0.5f, 1) : Color(1, 1, 1, 1);
}

void InventoryButtonScript::Update() {
    const bool asked = Input::GetKeyDown(KeyCode::I) || Input::GetGamepadButtonDown(GamepadButton::Y);
    if (asked && !EscapeClose::Top()) Open();
}

void InventoryButtonScript::Open() {
    // Checked again because a key press gets here without passing the button's interactable flag.
    if (IAnglerRig* rig = IAnglerRig::Current(); rig && rig->IsRigLocked()) return;
    InventoryAndShop::Open(InventoryAndShop::Mode::Equipment);
}

}  // namespace lakeside
