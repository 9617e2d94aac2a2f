#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class DraggableItem;
class EquipmentUI;
class Image;
class Text;

// One owned piece in the equipment list. While it is dragged the slot it fits blinks.
class ItemEquip : public Component {
public:
    int itemCategory = 0;
    int UniqID = 0;
    Ref<Image> itemImage;
    Ref<Text> itemText;
    Ref<Text> nameText;  // the piece's name under its picture
    std::array<Color, 2> bgColors{};  // 0 normal, 1 selected
    Ref<Image> bgImage;
    Ref<EquipmentUI> equipmentUI;
    Ref<DraggableItem> draggableItem;
    bool isSelected = false;  // this tile has set a slot blinking

    void FixedUpdate() override;
    void OnDestroy() override;
    void showSelectedItem();
    void SetHover(bool on);
};

}  // namespace lakeside
