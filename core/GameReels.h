#pragma once
#include <string>

#include "core/GameRods.h"
#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

struct GameReels {
    // Rods and reels share one type list, so the casting rule can compare them.
    using Type = GameRods::Type;

    std::string name;
    bool bulletProff = false;
    std::string model;
    Sprite image;
    Type type = Type::Universal;
    float strength = 1;  // kg the gears bear
    int Level = 1;
    int PriceNormal = 0;
    int PricePremium = 0;
    std::string tint;

    LK_FIELDS(name, bulletProff, model, image, type, strength, Level, PriceNormal, PricePremium, tint)
};

}  // namespace lakeside
