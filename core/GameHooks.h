#pragma once
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

struct GameHooks {
    std::string name;
    bool bulletProff = false;
    std::string model;
    Sprite image;
    int size = 16;
    std::string color = "Nickel";
    std::string type = "Narrow bait hook";
    Vector2 weightFishAccept{0, 3};  // kg, smallest and largest fish taken on a float rig
    int amount = 1;                  // pieces in a pack
    int Level = 1;
    int PriceNormal = 0;
    int PricePremium = 0;
    std::string tint;

    LK_FIELDS(name, bulletProff, model, image, size, color, type, weightFishAccept, amount, Level, PriceNormal,
              PricePremium, tint)
};

}  // namespace lakeside
