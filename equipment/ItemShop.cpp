/*
 * Switches a shop tile between its price and its lock badge as the player's level changes, and
 * passes a selection on to ShopUI.
 */
#include "equipment/ItemShop.h"

#include "core/GameManager.h"
#include "equipment/ShopUI.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

void ItemShop::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The required level itself is enough: with levelReq 5, level 4 is locked and level 5 is not.
    isLocked = gm->_playerData.playerLevel < levelReq;
    // The texts are written only at the switch, so levelReq and prize must be set before the first
    // call.
    if (isLocked && itemLock && !itemLock->activeSelf()) {
        if (itemPrize) itemPrize->SetActive(false);
        itemLock->SetActive(true);
        if (itemLockText) itemLockText->text = std::to_string(levelReq) + " " + GameManager::GetText("LEVEL");
    } else if (!isLocked && itemPrize && !itemPrize->activeSelf()) {
        if (itemLock) itemLock->SetActive(false);
        itemPrize->SetActive(true);
        if (itemPrizeText) itemPrizeText->text = std::to_string(prize);
    }
}

void ItemShop::showSelectedItem() {
    if (shopUI) shopUI->showSelectedItem(itemCategory, itemID);
}

void ItemShop::SetHover(bool on) {
    isSelected = on;
    if (bgImage) bgImage->color = bgColors[on ? 1 : 0];
}

}  // namespace lakeside
