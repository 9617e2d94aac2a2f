#pragma once

#include "platform/engine/Component.h"

namespace lakeside {

// The equipment screen. Its look-ups of the active pieces are used by every part of the
// game that needs the rig, so they work without a screen.
class EquipmentUI : public Component {
public:
    static int getUniqueIdActiveItem(int category);
    static int getIndexFormUniqueId(int category, int uniqueId);
    static int getGameIdFormUniqueId(int category, int uniqueId);
    // Equips one owned piece and unequips the rest of its category (baits and lures share
    // one list); uniqueId 0 puts the starter piece back. Saves the category.
    static void SetEquipItemActive(int category, int uniqueId, bool isInEquip);
};

}  // namespace lakeside
