/*
 * Fills the shop with the tiles of one category and keeps tiles, details panel and buy buttons on
 * the same entry. changeCategory repaints the tabs and calls putItems, which rebuilds the tiles
 * and selects the first entry, or clears the selection when the category is empty.
 * showSelectedItem then marks the tile, hands the entry to the details panel and sets both
 * buttons. The pair current_itemID and lastCategory is the selection that BuyItem acts on, and
 * firstRun forces a full rebuild each time the screen is enabled.
 */
#include "equipment/ShopUI.h"

#include "core/GameManager.h"
#include "equipment/BuyButton.h"
#include "equipment/EquipmentLayout.h"
#include "equipment/GearRules.h"
#include "equipment/ItemShop.h"
#include "equipment/MoreInfoPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

void ShopUI::OnEnable() {
    // Without this flag changeCategory would return at once, since the category it gets is already
    // the current one.
    firstRun = true;
    changeCategory(currentCategory);
}

void ShopUI::changeCategory(int category) {
    if (category < 0 || category > 6) return;
    if (category == currentCategory && !firstRun) return;
    // The old tab is painted off before the new one is painted on; on a first run both are the
    // same tab, which must end up selected.
    if (static_cast<size_t>(currentCategory) < buttonsCategory.size())
        if (Image* old = buttonsCategory[static_cast<size_t>(currentCategory)].get()) EquipmentLayout::PaintTab(old, false);
    if (static_cast<size_t>(category) < buttonsCategory.size())
        if (Image* now = buttonsCategory[static_cast<size_t>(category)].get()) EquipmentLayout::PaintTab(now, true);
    currentCategory = category;
    // Must run while firstRun is still set, or showSelectedItem could take the first entry for the
    // one already selected and skip it.
    putItems();
    firstRun = false;
}

void ShopUI::putItems() {
    GameManager* gm = GameManager::Instance();
    if (!ItemsContainer || !gm) return;
    EquipmentLayout::Clear(ItemsContainer.get());
    const std::vector<int> entries = GearRules::ShopEntries(*gm, currentCategory);
    for (int id : entries) {
        GearRules::Price price;
        GearRules::PriceOf(*gm, currentCategory, id, price);
        ItemShop* tile = EquipmentLayout::ShopTile(&ItemsContainer->transform);
        tile->shopUI = this;
        tile->itemCategory = currentCategory;
        tile->itemID = id;
        tile->gameObject->name = "Item" + std::to_string(id);
        tile->prize = price.silver;
        tile->levelReq = price.level;
        if (tile->itemImage) tile->itemImage->sprite = GearRules::ImageOf(*gm, currentCategory, id);
        std::string name = GearRules::NameOf(*gm, currentCategory, id);
        // Natural baits are named by a language key, so the caption is the translated text.
        if (currentCategory == 5) name = GameManager::GetText(gm->gameBaits[static_cast<size_t>(id)].name_language_key);
        if (tile->itemText) tile->itemText->text = name;
        if (tile->itemAmountText) tile->itemAmountText->text = GearRules::ShopAmountText(*gm, currentCategory, id);
        tile->FixedUpdate();  // the badge shows from the first frame
    }
    // The two sides are equal just when the note's state is wrong, so it is switched only then.
    if (emptyNote && emptyNote->activeSelf() == !entries.empty()) emptyNote->SetActive(entries.empty());
    if (entries.empty()) {
        // Nothing to sell here: nothing stays selected and nothing can be bought.
        ClearSelection();
        return;
    }
    showSelectedItem(currentCategory, entries.front());
}

void ShopUI::ClearSelection() {
    // The id -1 makes BuyItem return early, and the category -1 lets the next real selection
    // through the repeat test in showSelectedItem.
    current_itemID = -1;
    lastCategory = -1;
    if (moreInfoPanel) moreInfoPanel->ClearContext();
    for (auto& b : buyButton)
        if (b) {
            b->SetValue(0);
            if (auto* button = b->GetComponent<Button>()) button->interactable = false;
        }
}

void ShopUI::showSelectedItem(int category, int itemID) {
    // Selecting the same entry again changes nothing, except on a first run.
    if (itemID == current_itemID && category == lastCategory && !firstRun) return;
    current_itemID = itemID;
    lastCategory = category;
    setHoverItem(itemID);
    if (moreInfoPanel) {
        // The whole context has to be in place before showDetailsInfo, which reads it at once. The
        // Shop type also keeps that call from acting as an open and close toggle.
        moreInfoPanel->itemID = itemID;
        moreInfoPanel->indexItem = 0;
        moreInfoPanel->infoType = MoreInfoPanel::InfoType::Shop;
        moreInfoPanel->currentCategory = category;
        moreInfoPanel->hasContext = true;
        moreInfoPanel->showDetailsInfo();
    }
    SetBuyButtons(category, itemID);
}

void ShopUI::setHoverItem(int itemID) {
    if (!ItemsContainer) return;
    // Every tile is set, not just the chosen one, so the previous highlight goes out in the same
    // pass.
    for (Transform* child : ItemsContainer->transform.children())
        if (auto* tile = child->gameObject->GetComponent<ItemShop>()) tile->SetHover(tile->itemID == itemID);
}

void ShopUI::SetBuyButtons(int, int itemID) {
    GameManager* gm = GameManager::Instance();
    GearRules::Price price;
    if (!gm || !GearRules::PriceOf(*gm, currentCategory, itemID, price)) return;
    if (BuyButton* silver = buyButton[0].get()) {
        // The level locks the silver button only: at level 3 an entry of level 5 is locked for
        // silver, while the gold button stays unlocked.
        silver->isLocked = gm->_playerData.playerLevel < price.level;
        silver->SetValue(price.silver);
        // Switched on again here because ClearSelection turns both buttons off for an empty
        // category.
        if (auto* b = silver->GetComponent<Button>()) b->interactable = true;
    }
    if (BuyButton* gold = buyButton[1].get()) {
        gold->isLocked = false;
        gold->SetValue(price.gold);
        if (auto* b = gold->GetComponent<Button>()) b->interactable = true;
    }
}

void ShopUI::BuyItem(int coinsType) {
    GameManager* gm = GameManager::Instance();
    // Only the entry the details show is ever bought.
    if (!gm || current_itemID < 0 || lastCategory != currentCategory) return;
    gm->_playerData.BuyItem(currentCategory, current_itemID, coinsType);
}

}  // namespace lakeside
