/*
 * Describes one bait or lure as plain data, with defaults for a natural bait, and lists its fields
 * for the JSON record layer.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

// Natural baits and lures share one catalog; isNaturalBait tells them apart.
struct GameBaits {
    // Both enums have int as their underlying type and fixed numbers, so reordering the names is
    // harmless but renumbering changes what a stored number means.
    enum class TypeLure : int { Normal = 0, Crankbait = 1, Surface = 2, Sinking = 3 };
    enum class SpeedDeep : int { Slow = 0, Medium = 1, Fast = 2 };

    std::string name;
    int id = 0;
    bool bulletProff = false;
    std::string name_language_key;
    bool isNaturalBait = true;
    std::string model;
    Sprite image;
    std::vector<int> acceptFishId;
    int efficacy = 20;  // percent
    float weight = 10;
    int amount = 1;
    std::string color = "n/a";
    std::string category = "n/a";
    TypeLure typeOfLure = TypeLure::Normal;
    SpeedDeep speedDeep = SpeedDeep::Slow;
    std::vector<int> IdFishImagesForInfo;
    int Level = 1;
    int PriceNormal = 0;
    int PricePremium = 0;
    std::string tint;

    // A new member has to be added to this list as well, or the record layer does not see it.
    LK_FIELDS(name, id, bulletProff, name_language_key, isNaturalBait, model, image, acceptFishId, efficacy,
              weight, amount, color, category, typeOfLure, speedDeep, IdFishImagesForInfo, Level, PriceNormal,
              PricePremium, tint)
};

}  // namespace lakeside
