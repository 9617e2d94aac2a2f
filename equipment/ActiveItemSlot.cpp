/*
 * Passes a slot's category and piece id to the equipment screen.
 */
#include "equipment/ActiveItemSlot.h"

#include "equipment/EquipmentUI.h"

namespace lakeside {

void ActiveItemSlot::ShowItem() {
    if (equipmentUI) equipmentUI->showActiveSelectedItem(itemCategory, uniqitemID);
}

}  // namespace lakeside
