/*
 * Passes a dropped equipment tile to the EquipmentUI it belongs to, which discards it, and
 * recolours the zone as the pointer comes and goes.
 */
#include "equipment/TrashDropZone.h"

#include "equipment/EquipmentUI.h"
#include "equipment/ItemEquip.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace lakeside {

namespace {
constexpr Color kIdle{1, 1, 1, 0.12f};  // a pale zone over the dark card
constexpr Color kOver{0, 1, 0, 0.5f};
}  // namespace

void TrashDropZone::OnDrop(const PointerEventData& e) {
    // Reset before looking for a tile, so a drop that carries something else still ends the green
    // highlight.
    if (image) image->color = kIdle;
    ItemEquip* tile = e.pointerDrag ? e.pointerDrag->GetComponent<ItemEquip>() : nullptr;
    if (tile && tile->equipmentUI) tile->equipmentUI->DiscardTile(tile);
}

void TrashDropZone::OnPointerEnter(const PointerEventData&) {
    if (image) image->color = kOver;
}

void TrashDropZone::OnPointerExit(const PointerEventData&) {
    if (image) image->color = kIdle;
}

}  // namespace lakeside
