#pragma once
#include <string>

#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

struct GameFloats {
    std::string name;
    bool bulletProff = false;
    std::string model;
    Sprite image;
    float weight = 10;  // grams of shot it carries
    bool isNightLight = false;
    int Level = 1;
    int PriceNormal = 0;
    int PricePremium = 0;
    std::string tint;  // colour of the tip

    LK_FIELDS(name, bulletProff, model, image, weight, isNightLight, Level, PriceNormal, PricePremium, tint)
};

}  // namespace lakeside
