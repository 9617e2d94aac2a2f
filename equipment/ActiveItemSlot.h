#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class EquipmentUI;
class Image;
class Text;

// One of the six slots of the rig; a press shows the equipped piece's statistics.
class ActiveItemSlot : public Component {
public:
    int itemCategory = 0;
    Ref<Image> itemImage;
    Ref<Text> itemText;
    int uniqitemID = 0;
    Ref<EquipmentUI> equipmentUI;

    void ShowItem();
};

}  // namespace lakeside
