#pragma once
#include <string>

#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

struct GameLines {
    enum class Type : int { Mono = 0, Braid = 1, Fluro = 2 };

    std::string name;
    bool bulletProff = false;
    std::string model;  // rendering material of the line
    Sprite image;
    Type type = Type::Mono;
    int length = 125;    // metres on a new spool
    float strength = 1;  // breaking load, kg
    float size = 0.12f;  // diameter, mm
    int Level = 1;
    int PriceNormal = 0;
    int PricePremium = 0;
    std::string tint;

    LK_FIELDS(name, bulletProff, model, image, type, length, strength, size, Level, PriceNormal, PricePremium,
              tint)
};

}  // namespace lakeside
