#pragma once
#include <string>
#include <vector>

#include "platform/engine/Sprite.h"

namespace lakeside {

class GameObject;
class Image;
class InventoryAndShop;
class ItemEquip;
class ItemShop;
class QuickSelectItems;
class StatsText;
class Transform;

// Builds the gear window, its tiles and rows, and the quick bar of a trip, in the look every
// screen shares. Positions are canvas units of the 1920x1080 design.
class EquipmentLayout {
public:
    // The gear window under a canvas, closed; opened with InventoryAndShop::Open.
    static InventoryAndShop* BuildWindow(Transform* canvas);
    // The quick slots of a trip, at the bottom left of the canvas.
    static QuickSelectItems* BuildQuickSelect(Transform* canvas);

    static ItemEquip* EquipTile(Transform* container);
    static ItemShop* ShopTile(Transform* container);
    static StatsText* StatsRow(Transform* container);
    static void DetailBar(Transform* container, const std::string& label, float fraction);
    static void DetailRow(Transform* container, const std::string& label, const std::string& value);
    static void FishIcon(Transform* container, const Sprite& image, const std::string& name);
    struct QuickChoice {
        int uniqueId = 0;
        int category = 5;
        Sprite image;
        std::string amount;
    };
    // A row of choices above a quick slot.
    static GameObject* QuickBar(Transform* content, GameObject* slot, const std::vector<QuickChoice>& choices,
                                QuickSelectItems* owner);

    // Hides a container's children at once and destroys them at the end of the frame.
    static void Clear(GameObject* container);
    static void PaintTab(Image* tab, bool selected);
};

}  // namespace lakeside
