#pragma once
#include <array>

#include "platform/engine/Component.h"

namespace lakeside {

class Image;
class Text;

// The quick slots of a trip: bait or lure, line and hook. A press opens a row of the owned,
// unequipped pieces of that kind above the slot; choosing one puts it on the rod at once.
class QuickSelectItems : public Component {
public:
    struct Slot {
        Ref<GameObject> root;
        Ref<Image> image;
        Ref<Text> text;
    };
    std::array<Slot, 3> itemsSlots;  // 0 bait or lure, 1 line, 2 hook
    Ref<GameObject> slotsContent;
    Ref<GameObject> currentItemBar;
    int lastItemSlotSelected = -1;

    void Start() override;
    void FirstStart();
    void refreshActiveItemSlots();
    void SelectItemtype(int index);
    void SelectItem(int uniqueID, int itemCategory);
    void HideBar();

    // The category a slot's bar lists.
    static int BarCategory(int slot);
};

}  // namespace lakeside
