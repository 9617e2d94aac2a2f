/*
 * Turns a tile dropped on a rig slot into the equipped piece: after the kind check it stops the
 * slots blinking, removes the tile and tells the screen.
 */
#include "equipment/DropZoneItem.h"

#include "equipment/ActiveItemSlot.h"
#include "equipment/EquipmentUI.h"
#include "equipment/GearRules.h"
#include "equipment/ItemEquip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace lakeside {

void DropZoneItem::OnDrop(const PointerEventData& e) {
    ItemEquip* tile = e.pointerDrag ? e.pointerDrag->GetComponent<ItemEquip>() : nullptr;
    auto* slot = GetComponent<ActiveItemSlot>();
    if (!tile || !slot || !GearRules::SlotAccepts(slot->itemCategory, tile->itemCategory)) return;
    EquipmentUI* screen = tile->equipmentUI.get();
    if (!screen) return;
    screen->DisableBlinkAllSlots();
    tile->isSelected = false;
    // Copied out first, so that nothing is read from the tile after its destruction.
    const int category = tile->itemCategory, uniqueId = tile->UniqID;
    world().Destroy(tile->gameObject);
    screen->SetEquipItemActive(category, uniqueId, true);
}

}  // namespace lakeside
