#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class Image;
class ShopUI;
class Text;

// One catalog entry in the shop: picture, name, amount, and its silver price or, while the
// player's level is too low, the level that unlocks it.
class ItemShop : public Component {
public:
    int itemCategory = 0;
    int itemID = 0;
    int levelReq = 1;
    int prize = 0;
    Ref<Image> itemImage;
    Ref<GameObject> itemLock;
    Ref<Text> itemLockText;
    Ref<GameObject> itemPrize;
    Ref<Text> itemPrizeText;
    Ref<Text> itemText;
    Ref<Text> itemAmountText;
    std::array<Color, 2> bgColors{};  // 0 normal, 1 selected
    Ref<Image> bgImage;
    Ref<ShopUI> shopUI;
    bool isSelected = false;
    bool isLocked = false;

    void FixedUpdate() override;
    void showSelectedItem();
    void SetHover(bool on);
};

}  // namespace lakeside
