#include "equipment/EquipmentUI.h"

#include "core/GameManager.h"
#include "core/Inventory.h"

namespace lakeside {

void EquipmentUI::SetEquipItemActive(int category, int uniqueId, bool isInEquip) {
    (void)isInEquip;  // the screen refreshes its own list and slot when it is the caller
    if (GameManager* gm = GameManager::Instance())
        Inventory::SetEquipItemActive(gm->_playerData, static_cast<ItemCategory>(category), uniqueId);
}

}  // namespace lakeside
