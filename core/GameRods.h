#pragma once
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

// A rod of the catalog; its index in the catalog is its id.
struct GameRods {
    enum class Type : int { Universal = 0, Float = 1, Spinning = 2, Casting = 3, Catfish = 4 };

    std::string name;
    bool bulletProff = false;
    std::string model;  // procedural rod shape
    Sprite image;
    Type type = Type::Universal;
    std::string length;  // metres, shown with "m"
    float strength = 2;  // kg the blank bears
    int maxRange = 15;   // metres at full cast power
    Vector2 cw{0, 0};    // casting weight, grams
    int Level = 1;
    int PriceNormal = 0;
    int PricePremium = 0;
    std::string tint;  // "#RRGGBB" of the blank

    LK_FIELDS(name, bulletProff, model, image, type, length, strength, maxRange, cw, Level, PriceNormal,
              PricePremium, tint)
};

}  // namespace lakeside
