/*
 * Finds pieces of gear in the profile's per-category lists and uses up the active one. WithList
 * hands the matching list to a lambda, so one body serves the different item types. UseActiveItem
 * builds on the look-ups and on SetEquipItemActive, which also saves the category.
 */
#include "core/Inventory.h"

namespace lakeside {

int Inventory::getUniqueIdActiveItem(const PlayerData& pd, ItemCategory category) {
    int uid = 0;
    pd.WithList(ToInt(category), [&](const auto& list) {
        for (const auto& it : list)
            if (it.isActive) {
                // The return below leaves only the lambda, so the result travels out through the
                // captured variable.
                uid = it.uniqueId;
                return;
            }
    });
    return uid;
}

int Inventory::getIndexFormUniqueId(const PlayerData& pd, ItemCategory category, int uniqueId) {
    int index = 0;
    pd.WithList(ToInt(category), [&](const auto& list) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].uniqueId == uniqueId) {
                index = static_cast<int>(i);
                return;
            }
    });
    return index;
}

int Inventory::getGameIdFormUniqueId(const PlayerData& pd, ItemCategory category, int uniqueId) {
    int id = 0;
    pd.WithList(ToInt(category), [&](const auto& list) {
        for (const auto& it : list)
            if (it.uniqueId == uniqueId) {
                id = it.ID;
                return;
            }
    });
    return id;
}

void Inventory::SetEquipItemActive(PlayerData& pd, ItemCategory category, int uniqueId) {
    bool hasList = pd.WithList(ToInt(category), [&](auto& list) {
        // One pass sets and clears the flags together; an id that matches no piece leaves the
        // whole category unequipped.
        for (auto& it : list) it.isActive = it.uniqueId == uniqueId;
    });
    if (hasList) pd.SavePlayerItemsData(ToInt(category));
}

Inventory::Use Inventory::UseActiveItem(PlayerData& pd, ItemCategory category, int value) {
    Use use;
    const int cat = ToInt(category);
    pd.WithList(cat, [&](const auto& list) {
        // The flags are scanned because a uid of 0 cannot tell "none active" from an active piece
        // whose id is 0.
        for (const auto& it : list) use.used = use.used || it.isActive;
    });
    if (!use.used) return use;  // nothing on the rig to use up
    int uid = getUniqueIdActiveItem(pd, category);
    int index = getIndexFormUniqueId(pd, category, uid);
    pd.SubAmountItem(cat, uid, value);
    // Other categories stop here with amountLeft still 0, so callers should test usedUp to learn
    // whether a piece ran out.
    if (cat < ToInt(ItemCategory::Lines) || cat > ToInt(ItemCategory::Lures)) return use;
    pd.WithList(cat, [&](const auto& list) {
        if (index >= 0 && static_cast<size_t>(index) < list.size()) {
            use.amountLeft = list[static_cast<size_t>(index)].Ilosc;
            use.catalogId = list[static_cast<size_t>(index)].ID;
        }
    });
    if (use.amountLeft != 0) return use;
    pd.RemoveItem(cat, uid);
    // Runs after the removal, so the list is saved without the spent piece.
    SetEquipItemActive(pd, category, 0);
    use.usedUp = true;
    return use;
}

}  // namespace lakeside
