#pragma once

#include "core/ItemCategory.h"
#include "core/PlayerData.h"

namespace lakeside {

// Look-ups over the profile's owned gear and the using-up of the rig's pieces. Every part
// of the game that needs the rig goes through these, so they work without any screen.
class Inventory {
public:
    // The uniqueId of the category's active piece; 0 when none is active.
    static int getUniqueIdActiveItem(const PlayerData& pd, ItemCategory category);
    // The list index of a piece; a missing piece reads like the first one (index 0).
    static int getIndexFormUniqueId(const PlayerData& pd, ItemCategory category, int uniqueId);
    // The catalog id of a piece; 0 when it is missing.
    static int getGameIdFormUniqueId(const PlayerData& pd, ItemCategory category, int uniqueId);
    // Equips one owned piece and unequips the rest of its category (baits and lures share
    // one list); uniqueId 0 puts the starter piece back. Saves the category.
    static void SetEquipItemActive(PlayerData& pd, ItemCategory category, int uniqueId);

    // What using up the active piece of a category came to.
    struct Use {
        bool used = false;     // there was an active piece
        bool usedUp = false;   // it ran out, was removed and the starter put back on the rig
        int amountLeft = 0;
        int catalogId = 0;
    };
    // Takes value pieces (or metres) off the active piece of a category.
    static Use UseActiveItem(PlayerData& pd, ItemCategory category, int value);
};

}  // namespace lakeside
