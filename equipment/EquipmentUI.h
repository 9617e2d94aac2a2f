#pragma once

#include "platform/engine/Component.h"

namespace lakeside {

// The equipment screen.
class EquipmentUI : public Component {
public:
    // Equips one owned piece and unequips the rest of its category (baits and lures share
    // one list); uniqueId 0 puts the starter piece back. Saves the category.
    static void SetEquipItemActive(int category, int uniqueId, bool isInEquip);
};

}  // namespace lakeside
