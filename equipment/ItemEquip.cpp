/*
 * Ties an equipment tile to the slots: the start of a drag sets the fitting slot blinking, and the
 * end of the drag or the tile's destruction stops it.
 */
#include "equipment/ItemEquip.h"

#include "equipment/DraggableItem.h"
#include "equipment/EquipmentUI.h"
#include "equipment/GearRules.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace lakeside {

void ItemEquip::FixedUpdate() {
    const bool dragged = draggableItem && draggableItem->isOnDrag;
    if (bgImage && bgImage->enabled() == dragged) bgImage->SetEnabled(!dragged);
    if (!equipmentUI) return;
    // isSelected lags one step behind the drag, so each branch runs once per drag and not on every
    // step.
    if (dragged && !isSelected) {
        equipmentUI->DisableBlinkAllSlots();
        equipmentUI->BlinkSlot(GearRules::SlotOf(itemCategory));
        isSelected = true;
    } else if (!dragged && isSelected) {
        equipmentUI->DisableBlinkAllSlots();
        isSelected = false;
    }
}

void ItemEquip::OnDestroy() {
    // A tile destroyed in mid-drag gets no further FixedUpdate to stop the blinking.
    if (isSelected && equipmentUI) equipmentUI->DisableBlinkAllSlots();
}

void ItemEquip::showSelectedItem() {
    if (equipmentUI) equipmentUI->showSelectedItem(itemCategory, UniqID);
}

void ItemEquip::SetHover(bool on) {
    if (bgImage) bgImage->color = bgColors[on ? 1 : 0];
}

}  // namespace lakeside
