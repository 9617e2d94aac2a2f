#pragma once
#include <string>
#include <vector>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

// A fish species.
struct GameFish {
    // How the procedural body is drawn, so species are told apart at a glance.
    struct Look {
        std::string body = "fusiform";  // fusiform, deep, slender, torpedo, perch, catfish
        float lengthToDepth = 4;        // body length over greatest depth
        std::string back = "#4A5A3A";
        std::string flank = "#B8BCA8";
        std::string belly = "#ECECE0";
        std::string fins = "#9A8A70";
        std::string marking = "none";  // none, bars, spots, stripe, mottled, scales
        std::string markingColor = "#303828";
        LK_FIELDS(body, lengthToDepth, back, flank, belly, fins, marking, markingColor)
    };

    std::string name;
    std::string name_language_key;
    std::vector<float> ModelTypeWeight;  // ascending kg thresholds choosing the model
    float maxGameWeight = 10;
    int speciesExp = 40;
    int speciesCoins = 4;
    std::vector<std::string> model;  // small to large
    Sprite image;
    AnimationCurve weightLengthCurve;  // kg -> length in cm / 10
    float minDeepTake = 0.5f;
    Look look;

    LK_FIELDS(name, name_language_key, ModelTypeWeight, maxGameWeight, speciesExp, speciesCoins, model, image,
              weightLengthCurve, minDeepTake, look)

    // Length in centimetres of a fish of this weight.
    float ConvertWeightFishToLength(float weight) const;
    // The length as shown: fishLengthUnit 0 is centimetres, anything else inches.
    std::string ConvertWeightFishToLengthWithUnit(float weight, int fishLengthUnit) const;
    // In the unit the player chose in the settings.
    std::string ConvertWeightFishToLengthWithUnit(float weight) const;
    // The model of the weight class this fish falls in; empty only when the species has none.
    std::string GetFishModel(float weight) const;
};

}  // namespace lakeside
