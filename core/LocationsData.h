/*
 * Plain data with no behaviour of its own; a member also has to be named in the field list at the
 * end to be part of the record.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

// One row per map, indexed by map id.
struct LocationsData {
    std::string name;
    std::string desc_language_key;
    int levelReq = 1;
    int priceLicenceSilver = 0;
    int priceLicenceGold = 0;
    std::string sceneName;
    Sprite locationMapPanelImage;
    std::vector<int> ShowFishIdIcons;

    LK_FIELDS(name, desc_language_key, levelReq, priceLicenceSilver, priceLicenceGold, sceneName,
              locationMapPanelImage, ShowFishIdIcons)
};

}  // namespace lakeside
