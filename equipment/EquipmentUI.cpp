#include "equipment/EquipmentUI.h"

#include "core/GameManager.h"

namespace lakeside {

int EquipmentUI::getUniqueIdActiveItem(int category) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    int uid = 0;
    gm->_playerData.WithList(category, [&](const auto& list) {
        for (const auto& it : list)
            if (it.isActive) {
                uid = it.uniqueId;
                return;
            }
    });
    return uid;
}

int EquipmentUI::getIndexFormUniqueId(int category, int uniqueId) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    int index = 0;
    gm->_playerData.WithList(category, [&](const auto& list) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].uniqueId == uniqueId) {
                index = static_cast<int>(i);
                return;
            }
    });
    return index;
}

int EquipmentUI::getGameIdFormUniqueId(int category, int uniqueId) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return 0;
    int id = 0;
    gm->_playerData.WithList(category, [&](const auto& list) {
        for (const auto& it : list)
            if (it.uniqueId == uniqueId) {
                id = it.ID;
                return;
            }
    });
    return id;
}

void EquipmentUI::SetEquipItemActive(int category, int uniqueId, bool isInEquip) {
    (void)isInEquip;  // the screen refreshes its own list and slot when it is the caller
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    bool hasList = gm->_playerData.WithList(category, [&](auto& list) {
        for (auto& it : list) it.isActive = it.uniqueId == uniqueId;
    });
    if (hasList) gm->_playerData.SavePlayerItemsData(category);
}

}  // namespace lakeside
