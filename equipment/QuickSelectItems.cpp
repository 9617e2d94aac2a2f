/*
 * Drives three quick slots that show the equipped bait, line and hook and let the player swap them
 * during a trip. A timer calls refreshActiveItemSlots every second, which redraws the slots from
 * the player data or hides the row while the rig is locked. SelectItemtype builds a bar of choices
 * for one slot, and SelectItem equips the chosen piece, closes the bar and reloads the rod.
 * currentItemBar and lastItemSlotSelected together record which bar is open, and the rig lock is
 * tested again at every step because it can change in between.
 */
#include "equipment/QuickSelectItems.h"

#include "core/GameManager.h"
#include "core/IAnglerRig.h"
#include "core/Inventory.h"
#include "equipment/EquipmentLayout.h"
#include "equipment/GearRules.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {

bool RigLocked() {
    IAnglerRig* rig = IAnglerRig::Current();
    return rig && rig->IsRigLocked();
}

void SetShown(GameObject* g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}

}  // namespace

// Slot 1 lists category 2 and slot 2 category 3. Any other index gives 5, which SelectItemtype
// widens to baits and lures.
int QuickSelectItems::BarCategory(int slot) {
    switch (slot) {
        case 1: return 2;
        case 2: return 3;
        default: return 5;
    }
}

void QuickSelectItems::Start() {
    // The slots stay hidden for the first half second, until FirstStart shows and fills them.
    for (auto& s : itemsSlots) SetShown(s.root.get(), false);
    transform->SetAsFirstSibling();
    Invoke(0.5f, [this] { FirstStart(); });
}

void QuickSelectItems::FirstStart() {
    for (auto& s : itemsSlots) SetShown(s.root.get(), true);
    refreshActiveItemSlots();
    // The repeat picks up amounts used and changes of the rig lock that no call here reports.
    InvokeRepeating(1, 1, [this] { refreshActiveItemSlots(); });
}

void QuickSelectItems::refreshActiveItemSlots() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (RigLocked()) {
        // The row hides while the rod is out, and an open bar goes with it.
        HideBar();
        SetShown(slotsContent.get(), false);
        return;
    }
    SetShown(slotsContent.get(), true);
    const PlayerData& pd = gm->_playerData;
    auto show = [&](size_t slot, int category, const PlayerData::CItem& it) {
        if (itemsSlots[slot].image) itemsSlots[slot].image->sprite = GearRules::ImageOf(*gm, category, it.ID);
        if (itemsSlots[slot].text) itemsSlots[slot].text->text = std::to_string(it.Ilosc);
    };
    // Stays true when no bait is active, so the hook slot is then shown as well.
    bool natural = true;
    for (const auto& b : pd.PlayerBaits)
        if (b.isActive) {
            const int cat = GearRules::BaitCategory(*gm, b.ID);
            show(0, cat, b);
            natural = cat == 5;
        }
    for (const auto& l : pd.PlayerLines)
        if (l.isActive) show(1, 2, l);
    // An active lure hides the hook slot; a natural bait brings it back.
    SetShown(itemsSlots[2].root.get(), natural);
    if (natural)
        for (const auto& h : pd.PlayerHooks)
            if (h.isActive) show(2, 3, h);
}

void QuickSelectItems::SelectItemtype(int index) {
    // Any press first removes the open bar, so there are never two at once.
    if (currentItemBar) {
        currentItemBar->SetActive(false);
        world().Destroy(currentItemBar.get());
        currentItemBar = nullptr;
    }
    // A press on the slot whose bar was open only closes it: with 1 remembered, pressing 1 resets
    // to -1, while pressing 0 goes on to open the bait bar.
    if (index == lastItemSlotSelected) {
        lastItemSlotSelected = -1;
        return;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm || !slotsContent || index < 0 || index > 2) return;
    if (RigLocked()) return;  // no change of rig while it is cast out or fighting
    lastItemSlotSelected = index;
    const int category = BarCategory(index);
    const PlayerData& pd = gm->_playerData;
    // The pieces to offer: natural baits first, then lures, for the bait slot.
    std::vector<EquipmentLayout::QuickChoice> choices;
    auto offer = [&](int cat, const PlayerData::CItem& it) {
        // Each choice carries its uniqueId and category, the two values SelectItem takes.
        choices.push_back({it.uniqueId, cat, GearRules::ImageOf(*gm, cat, it.ID), std::to_string(it.Ilosc)});
    };
    if (category == 5) {
        // The shared list is walked twice, once per category, which puts the natural baits ahead
        // of the lures.
        for (int cat : {5, 6})
            for (const auto& b : pd.PlayerBaits)
                if (!b.isActive && GearRules::BaitCategory(*gm, b.ID) == cat) offer(cat, b);
    } else {
        pd.WithList(category, [&](const auto& list) {
            for (const auto& it : list)
                if (!it.isActive) offer(category, it);
        });
    }
    GameObject* slot = itemsSlots[static_cast<size_t>(index)].root.get();
    currentItemBar = EquipmentLayout::QuickBar(&slotsContent->transform, slot, choices, this);
}

void QuickSelectItems::SelectItem(int uniqueID, int itemCategory) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (RigLocked()) {
        HideBar();
        return;
    }
    PlayerData& pd = gm->_playerData;
    // A tile whose piece has gone meanwhile (used up, worn out) changes nothing.
    bool exists = false;
    pd.WithList(itemCategory, [&](const auto& list) {
        for (const auto& it : list) exists = exists || it.uniqueId == uniqueID;
    });
    // Categories 2, 3, 5 and 6 pass, the ones the bars offer; 4 lies inside the range and has to
    // be excluded by itself.
    if (itemCategory < 2 || itemCategory > 6 || itemCategory == 4 || !exists) {
        HideBar();
        return;
    }
    // Stored at once, so quitting straight after keeps the choice.
    Inventory::SetEquipItemActive(pd, static_cast<ItemCategory>(itemCategory), uniqueID);
    HideBar();
    // Redrawn now, as the timer could leave the old piece on show for up to a second.
    refreshActiveItemSlots();
    if (IAnglerRig* rig = IAnglerRig::Current()) rig->ReLoadRod();
}

void QuickSelectItems::HideBar() {
    // Forgetting the slot makes the next press on it open a bar instead of counting as a closing
    // press.
    lastItemSlotSelected = -1;
    if (currentItemBar) {
        currentItemBar->SetActive(false);
        world().Destroy(currentItemBar.get());
    }
    currentItemBar = nullptr;
}

}  // namespace lakeside
