/*
 * Fills the equipment screen from the player's saved items and turns its clicks and drops into
 * changes of which piece is active. Categories run from 0 to 6: rods, reels, lines, hooks, floats,
 * natural baits and lures, the last two sharing slot 5. SetEquipItemActive flips the active flags,
 * settles the rod and reel pairing, saves, then redraws tiles and slot. The selection takes a
 * separate path: showSelectedItem marks the tile, fills the statistics and hands the same piece to
 * the details panel. Drawing the bait slot also sets rodMethod, which FixedUpdate turns into the
 * method text and the visible hook and float slots.
 */
#include "equipment/EquipmentUI.h"

#include "core/GameManager.h"
#include "core/IAnglerRig.h"
#include "core/Inventory.h"
#include "equipment/ActiveItemSlot.h"
#include "equipment/DraggableItem.h"
#include "equipment/EquipmentLayout.h"
#include "equipment/GearRules.h"
#include "equipment/ItemEquip.h"
#include "equipment/MoreInfoPanel.h"
#include "equipment/StatsText.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {

bool Valid(int category) { return category >= 0 && category <= 6; }

// Finds a piece by its unique id, not by its catalogue id (ID), and gives null when the list has
// no match. The pointer goes into the player's own list, so it must not be kept across anything
// that adds or removes items. The return inside the lambda ends the search only, not the function.
const PlayerData::CItem* Owned(const PlayerData& pd, int category, int uniqueId) {
    const PlayerData::CItem* found = nullptr;
    pd.WithList(category, [&](const auto& list) {
        for (const auto& it : list)
            if (it.uniqueId == uniqueId) {
                found = &it;
                return;
            }
    });
    return found;
}

std::string BaitName(const GameBaits& b) {
    return b.name_language_key.empty() ? b.name : GameManager::GetText(b.name_language_key);
}

}  // namespace

void EquipmentUI::OnEnable() {
    if (!ItemsContainer) return;  // still being built
    putItems();
    // Category 6 needs no pass of its own: both bait categories share slot 5, and putActiveItem
    // tells them apart by the bait it finds.
    for (int c = 0; c <= 5; ++c) putActiveItem(c);
    // With nothing chosen yet, the statistics show the piece on the rig of this tab.
    if (GameManager* gm = GameManager::Instance(); gm && selectedUniqueId_ < 0) {
        const ItemCategory cat = static_cast<ItemCategory>(currentCategory);
        const int uid = Inventory::getUniqueIdActiveItem(gm->_playerData, cat);
        // Baits need the extra test because one active bait serves two tabs. With a lure equipped
        // and tab 5 open, BaitCategory gives 6, so no statistics are filled in for a piece that
        // belongs to the other tab.
        if (Owned(gm->_playerData, currentCategory, uid) &&
            (currentCategory < 5 ||
             GearRules::BaitCategory(*gm, Inventory::getGameIdFormUniqueId(gm->_playerData, cat, uid)) == currentCategory))
            showSelectedItem(currentCategory, uid);
    }
    for (size_t i = 0; i < buttonsCategory.size(); ++i)
        if (Image* tab = buttonsCategory[i].get()) EquipmentLayout::PaintTab(tab, static_cast<int>(i) == currentCategory);
}

void EquipmentUI::OnDisable() {
    // A scene going away takes the angler with it: nothing to rebuild then.
    if (gameObject->isPendingDestroy()) return;
    // The active flag of a marker outlives the closing of the window, so one left on would still
    // be blinking at the next opening.
    DisableBlinkAllSlots();
    // Equipping on this screen changes only the item data. The rig is reloaded once here, however
    // many pieces were swapped while the window was open.
    if (IAnglerRig* rig = IAnglerRig::Current()) rig->ReLoadRod();
}

// Polling means putActiveItem only has to set rodMethod; the text and the slots follow at the next
// fixed step.
void EquipmentUI::FixedUpdate() { SetupCurrentMethod(); }

// Rebuilds all tiles of the current tab from the item list instead of patching single ones, so it
// can be called after any change to the flags or the list. The old tiles are hidden first, which
// leaves an invalid category with an empty list.
void EquipmentUI::putItems() {
    GameManager* gm = GameManager::Instance();
    if (!ItemsContainer || !gm) return;
    EquipmentLayout::Clear(ItemsContainer.get());
    if (!Valid(currentCategory)) return;
    const PlayerData& pd = gm->_playerData;
    int shown = 0;
    for (int uid : GearRules::EquipmentTiles(pd, *gm, currentCategory)) {
        const PlayerData::CItem* it = Owned(pd, currentCategory, uid);
        if (!it) continue;
        ItemEquip* tile = EquipmentLayout::EquipTile(&ItemsContainer->transform);
        tile->equipmentUI = this;
        tile->itemCategory = currentCategory;
        tile->UniqID = uid;
        // Only tiles really built are counted, so the names run Tile0, Tile1 and so on without
        // gaps.
        tile->gameObject->name = "Tile" + std::to_string(shown++);
        if (tile->itemImage) tile->itemImage->sprite = GearRules::ImageOf(*gm, currentCategory, it->ID);
        if (tile->itemText) tile->itemText->text = GearRules::EquipmentCaption(currentCategory, it->Ilosc);
        if (tile->nameText) {
            tile->nameText->text = GearRules::NameOf(*gm, currentCategory, it->ID);
            // Natural baits swap the catalogue name for the translated one. The cast makes a
            // negative ID a huge number, so this one comparison rejects both ends of the range.
            if (currentCategory == 5 && static_cast<size_t>(it->ID) < gm->gameBaits.size())
                tile->nameText->text = BaitName(gm->gameBaits[static_cast<size_t>(it->ID)]);
        }
        if (tile->draggableItem) tile->draggableItem->rootTransform = transform->root();
        // The category is compared too, because unique ids repeat between categories: the starter
        // rod and the starter reel both carry 0. This also brings the highlight back when the
        // player returns to the tab of the selected piece.
        tile->SetHover(uid == selectedUniqueId_ && currentCategory == selectedCategory_);
    }
}

// Copies the active piece of a category into its slot: picture, unique id and caption. If no piece
// is active, the slot is left as it was.
void EquipmentUI::putActiveItem(int category) {
    GameManager* gm = GameManager::Instance();
    const int slot = GearRules::SlotOf(category);
    if (!gm || slot < 0 || !ActiveEquipMentSlot[static_cast<size_t>(slot)]) return;
    ActiveItemSlot* s = ActiveEquipMentSlot[static_cast<size_t>(slot)].get();
    gm->_playerData.WithList(category, [&](const auto& list) {
        for (const auto& it : list) {
            if (!it.isActive) continue;
            // The caller may pass 5 for any bait, so the real category comes from the bait's
            // catalogue entry.
            int cat = slot == 5 ? GearRules::BaitCategory(*gm, it.ID) : category;
            if (s->itemImage) s->itemImage->sprite = GearRules::ImageOf(*gm, cat, it.ID);
            s->uniqitemID = it.uniqueId;
            std::string text = GearRules::NameOf(*gm, cat, it.ID);
            // For a line the amount is its length in metres, so 120 reads as " x 120m" after the
            // name.
            if (slot == 2) text += " x " + std::to_string(it.Ilosc) + "m";
            if (slot == 5) {
                if (static_cast<size_t>(it.ID) < gm->gameBaits.size()) text = BaitName(gm->gameBaits[static_cast<size_t>(it.ID)]);
                if (it.Ilosc > 1) text += " x " + std::to_string(it.Ilosc);
                // The bait decides the fishing method: a natural bait means float fishing, a lure
                // means spinning.
                rodMethod = cat == 5 ? RodMethod::Float : RodMethod::Spinning;
            }
            if (s->itemText) s->itemText->text = text;
        }
    });
}

// Works like a radio button over one category: the matching piece becomes active and the rest
// inactive. An id that is not in the list therefore leaves the whole category inactive.
void EquipmentUI::SetEquipItemActive(int category, int uniqueId, bool isInEquip) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !Valid(category)) return;
    PlayerData& pd = gm->_playerData;
    if (category == 0 || category == 1) {
        // The new flags must be in place before the pairing check, which reads the active rod and
        // reel from the lists. The old flags are kept by position so that a refusal can be undone.
        std::vector<bool> before;
        pd.WithList(category, [&](auto& list) {
            for (auto& it : list) {
                before.push_back(it.isActive);
                it.isActive = it.uniqueId == uniqueId;
            }
        });
        if (!checkAndSetRodToReelType(category)) {
            // Positions still match because nothing has been added or removed since the flags were
            // noted. A refused change is neither saved nor given a sound.
            pd.WithList(category, [&](auto& list) {
                for (size_t i = 0; i < list.size() && i < before.size(); ++i) list[i].isActive = before[i];
            });
            if (isInEquip) putItems();
            return;
        }
    } else {
        pd.WithList(category, [&](auto& list) {
            for (auto& it : list) it.isActive = it.uniqueId == uniqueId;
        });
    }
    // Saves this category only. When the pairing check has swapped the partner as well, the nested
    // call has already saved that other list.
    pd.SavePlayerItemsData(category);
    if (isInEquip) {
        // The tiles come from the tab that is open, which need not be the category just equipped,
        // while putActiveItem redraws the slot of the changed category.
        putItems();
        putActiveItem(category);
        if (setActiveItemSound) setActiveItemSound->Play();
    }
}

// Gives the catalogue type of the first active rod whose ID is in range. It is 0 when there is
// none, the number that GearTypeKey shows as universal.
int EquipmentUI::getRodType() const {
    GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    for (const auto& r : gm->_playerData.PlayerRods)
        if (r.isActive && static_cast<size_t>(r.ID) < gm->gameRods.size())
            return static_cast<int>(gm->gameRods[static_cast<size_t>(r.ID)].type);
    return 0;
}

int EquipmentUI::getReelType() const {
    GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    for (const auto& r : gm->_playerData.PlayerReels)
        if (r.isActive && static_cast<size_t>(r.ID) < gm->gameReels.size())
            return static_cast<int>(gm->gameReels[static_cast<size_t>(r.ID)].type);
    return 0;
}

// Makes the other half of the rod and reel pair fit the piece just activated, and returns false
// only when that cannot be done and the caller must restore its flags. It calls back into
// SetEquipItemActive, which checks again. That second check accepts because both halves now agree,
// which for the starter branches relies on piece 0 not being a casting type.
bool EquipmentUI::checkAndSetRodToReelType(int category) {
    GameManager* gm = GameManager::Instance();
    if (!gm || (category != 0 && category != 1)) return true;
    // This one constant is compared with reel types as well, so the rod and reel enums must give
    // casting the same number.
    constexpr int kCasting = static_cast<int>(GameRods::Type::Casting);
    const PlayerData& pd = gm->_playerData;
    // The first owned casting piece of the other category, if any.
    int partner = -1;
    if (category == 0) {
        for (const auto& r : pd.PlayerReels)
            if (static_cast<size_t>(r.ID) < gm->gameReels.size() &&
                static_cast<int>(gm->gameReels[static_cast<size_t>(r.ID)].type) == kCasting) {
                partner = r.uniqueId;
                break;
            }
    } else {
        for (const auto& r : pd.PlayerRods)
            if (static_cast<size_t>(r.ID) < gm->gameRods.size() &&
                static_cast<int>(gm->gameRods[static_cast<size_t>(r.ID)].type) == kCasting) {
                partner = r.uniqueId;
                break;
            }
    }
    using P = GearRules::Pairing;
    // Say a casting rod was just activated beside a plain reel. If the player owns a casting reel
    // with unique id 7, partner is 7 and that reel is equipped; with no casting reel partner stays
    // -1 and the rule refuses. Passing true redraws the partner's slot even if the first call did
    // not ask for a refresh.
    switch (GearRules::RodReelRule(category, getRodType() == kCasting, getReelType() == kCasting, partner >= 0)) {
        case P::Accept: return true;
        case P::EquipCastingReel: SetEquipItemActive(1, partner, true); return true;
        case P::EquipStarterReel: SetEquipItemActive(1, 0, true); return true;
        case P::EquipCastingRod: SetEquipItemActive(0, partner, true); return true;
        case P::EquipStarterRod: SetEquipItemActive(0, 0, true); return true;
        case P::Refuse: return false;
    }
    return true;
}

// Runs at every fixed step, so it compares before it writes and leaves text and slots alone while
// the method is unchanged.
void EquipmentUI::SetupCurrentMethod() {
    if (!GameManager::Instance()) return;
    const bool floatMethod = rodMethod == RodMethod::Float;
    if (methodText) {
        std::string text = GameManager::GetText(floatMethod ? "FLOAT_FISHING_METHOD" : "LURE_FISHING_METHOD");
        if (methodText->text != text) methodText->text = text;
    }
    // Slots 3 and 4 hold the hook and the float, which are shown for float fishing only.
    for (int slot : {3, 4})
        if (ActiveItemSlot* s = ActiveEquipMentSlot[static_cast<size_t>(slot)].get())
            if (s->gameObject->activeSelf() != floatMethod) s->gameObject->SetActive(floatMethod);
}

// Expects the tab of this category to be open already, because the highlight is matched by unique
// id among the tiles present. Setting hasContext is what lets ToggleDetails open the panel.
void EquipmentUI::showSelectedItem(int category, int uniqueId) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !Valid(category)) return;
    setHoverItem(uniqueId);
    BuildMainInfo(category, uniqueId);
    selectedUniqueId_ = uniqueId;
    selectedCategory_ = category;
    if (moreInfoPanel) {
        const PlayerData& pd = gm->_playerData;
        moreInfoPanel->infoType = MoreInfoPanel::InfoType::Equipment;
        moreInfoPanel->itemID = Inventory::getGameIdFormUniqueId(pd, static_cast<ItemCategory>(category), uniqueId);
        moreInfoPanel->indexItem = Inventory::getIndexFormUniqueId(pd, static_cast<ItemCategory>(category), uniqueId);
        moreInfoPanel->uniqueId = uniqueId;
        moreInfoPanel->currentCategory = category;
        moreInfoPanel->hasContext = true;
        // An open details view follows the selection.
        if (moreInfoPanel->currentOpenWindow) moreInfoPanel->RefreshOpenView();
    }
}

void EquipmentUI::showActiveSelectedItem(int category, int uniqueId) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (category == 5 || category == 6) {
        // A slot can pass either bait number, so the piece itself decides which tab opens.
        category = GearRules::BaitCategory(*gm,
                                           Inventory::getGameIdFormUniqueId(gm->_playerData, ItemCategory::Baits, uniqueId));
    }
    // The tab changes first: it rebuilds the tiles that the selection then marks, and closes the
    // details of the piece shown before.
    changeCategory(category);
    showSelectedItem(category, uniqueId);
}

void EquipmentUI::ClearMainInfo() {
    EquipmentLayout::Clear(contentMainInfo.get());
    if (nameInfoMainText) nameInfoMainText->text.clear();
}

// Mixes two sources: strength, range, size and effectiveness come from the catalogue, wear and
// amount from the owned piece. Clearing comes first, so an unknown piece leaves the area empty. An
// ID outside the catalogue drops the catalogue rows but keeps the owned ones.
void EquipmentUI::BuildMainInfo(int category, int uniqueId) {
    ClearMainInfo();
    GameManager* gm = GameManager::Instance();
    if (!gm || !Valid(category) || !contentMainInfo) return;
    const PlayerData::CItem* it = Owned(gm->_playerData, category, uniqueId);
    if (!it) return;
    std::string name = GearRules::NameOf(*gm, category, it->ID);
    if (category == 5 && static_cast<size_t>(it->ID) < gm->gameBaits.size())
        name = BaitName(gm->gameBaits[static_cast<size_t>(it->ID)]);
    if (nameInfoMainText) nameInfoMainText->text = name;
    auto add = [&](const char* key, const std::string& value) {
        StatsText* row = EquipmentLayout::StatsRow(&contentMainInfo->transform);
        row->Set(GameManager::GetText(key), value);
    };
    const std::string wear = std::to_string(it->wear) + "%";
    const size_t id = static_cast<size_t>(it->ID);
    switch (category) {
        case 0:
            if (id < gm->gameRods.size()) {
                add("STRENGTH", gm->ConvertWeight(gm->gameRods[id].strength));
                add("CAST_RANGE", std::to_string(gm->gameRods[id].maxRange) + "m");
            }
            add("CONDITION", wear);
            break;
        case 1:
            if (id < gm->gameReels.size()) add("STRENGTH", gm->ConvertWeight(gm->gameReels[id].strength));
            add("CONDITION", wear);
            break;
        case 2:
            if (id < gm->gameLines.size()) add("STRENGTH", gm->ConvertWeight(gm->gameLines[id].strength));
            // Shows the length of the owned line, not the length the catalogue sells.
            add("LENGTH", std::to_string(it->Ilosc) + "m");
            add("CONDITION", wear);
            break;
        case 3:
            if (id < gm->gameHooks.size()) add("TYPE", gm->gameHooks[id].type);
            add("CONDITION", wear);
            if (id < gm->gameHooks.size()) add("SIZE", "#" + std::to_string(gm->gameHooks[id].size));
            add("QUANTITY", std::to_string(it->Ilosc));
            break;
        case 4: add("CONDITION", wear); break;
        case 5:
            if (id < gm->gameBaits.size()) add("EFFECTIVENESS", std::to_string(gm->gameBaits[id].efficacy) + "%");
            add("QUANTITY", std::to_string(it->Ilosc));
            break;
        case 6:
            if (id < gm->gameBaits.size()) add("EFFECTIVENESS", std::to_string(gm->gameBaits[id].efficacy) + "%");
            add("CONDITION", wear);
            if (id < gm->gameBaits.size()) add("CATEGORY_OF_LURE", gm->gameBaits[id].category);
            break;
        default: break;
    }
}

// An equipped piece has no tile, so selecting one simply turns the highlight off on the tiles of
// its tab.
void EquipmentUI::setHoverItem(int uniqueId) {
    if (!ItemsContainer) return;
    for (Transform* child : ItemsContainer->transform.children())
        if (auto* tile = child->gameObject->GetComponent<ItemEquip>()) tile->SetHover(tile->UniqID == uniqueId);
}

// Choosing the open tab again does nothing, so its tiles are not rebuilt and open details stay
// open.
void EquipmentUI::changeCategory(int category) {
    if (!Valid(category) || category == currentCategory) return;
    if (static_cast<size_t>(currentCategory) < buttonsCategory.size())
        if (Image* old = buttonsCategory[static_cast<size_t>(currentCategory)].get()) EquipmentLayout::PaintTab(old, false);
    if (static_cast<size_t>(category) < buttonsCategory.size())
        if (Image* now = buttonsCategory[static_cast<size_t>(category)].get()) EquipmentLayout::PaintTab(now, true);
    // The old tab had to be repainted before this changes, and putItems below reads the new value.
    currentCategory = category;
    if (moreInfoPanel) moreInfoPanel->hideDetailsInfo();
    putItems();
}

void EquipmentUI::DisableBlinkAllSlots() {
    for (auto& b : slotBlink)
        if (b && b->activeSelf()) b->SetActive(false);
}

// Takes a slot index, not a category: 6 is ignored, so a lure has to be passed as slot 5.
void EquipmentUI::BlinkSlot(int slot) {
    if (slot >= 0 && slot < 6)
        if (GameObject* b = slotBlink[static_cast<size_t>(slot)].get()) b->SetActive(true);
}

void EquipmentUI::DiscardTile(ItemEquip* tile) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !tile) return;
    // Both values are copied before the tile is destroyed, because the rest of the method still
    // needs them.
    const int category = tile->itemCategory, uniqueId = tile->UniqID;
    DisableBlinkAllSlots();
    tile->isSelected = false;
    world().Destroy(tile->gameObject);
    if (!gm->_playerData.RemoveItem(category, uniqueId)) {
        // A starter piece stays: its tile comes straight back, and the player is told why.
        putItems();
        gm->ShowQuickNotificationBox(GearRules::ImageOf(*gm, category, Inventory::getGameIdFormUniqueId(
                                                                             gm->_playerData, static_cast<ItemCategory>(category), 0)),
                                     GameManager::GetText("STARTER_GEAR_STAYS"));
        return;
    }
    // Nothing may keep pointing at the piece that is gone.
    if (selectedUniqueId_ == uniqueId && selectedCategory_ == category) {
        // Minus one means nothing is selected, so the next OnEnable may show the equipped piece
        // again.
        selectedUniqueId_ = -1;
        selectedCategory_ = -1;
        ClearMainInfo();
    }
    // The panel keeps its own copy of the category and unique id, so clearing the selection here
    // is not enough.
    if (moreInfoPanel) moreInfoPanel->ForgetPiece(category, uniqueId);
}

void EquipmentUI::ToggleDetails() {
    if (!moreInfoPanel) return;
    if (!moreInfoPanel->hasContext) {
        GameManager* gm = GameManager::Instance();
        if (gm) gm->ShowQuickNotificationBox(Sprite("icon/inventory"), GameManager::GetText("PICK_A_PIECE_FIRST"));
        return;
    }
    moreInfoPanel->showDetailsInfo();
}

}  // namespace lakeside
