/*
 * Turns a fish's weight into a length, a display text and a model name, using the species' own
 * curve and thresholds.
 */
#include "core/GameFish.h"

#include "core/GameManager.h"

#include <charconv>

namespace lakeside {

float GameFish::ConvertWeightFishToLength(float weight) const { return weightLengthCurve.Evaluate(weight) * 10.0f; }

std::string GameFish::ConvertWeightFishToLengthWithUnit(float weight, int fishLengthUnit) const {
    float length = ConvertWeightFishToLength(weight);
    bool inches = fishLengthUnit != 0;
    // Converted before rounding to one decimal: 50 cm becomes 19.685 and is shown as "19.7 inch".
    if (inches) length *= 0.39370078f;
    // to_chars ignores the locale: the decimal point stays a point whatever LC_NUMERIC says.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, length, std::chars_format::fixed, 1);
    return std::string(buf, res.ptr) + (inches ? " inch" : " cm");
}

std::string GameFish::ConvertWeightFishToLengthWithUnit(float weight) const {
    GameManager* gm = GameManager::Instance();
    return ConvertWeightFishToLengthWithUnit(weight, gm ? gm->_playerData.fish_length_unit : 0);
}

std::string GameFish::GetFishModel(float weight) const {
    if (model.empty()) return {};
    // The first threshold above the weight wins. With thresholds 1 and 5 and three models, 0.5 kg
    // gives the first, exactly 1 kg the second and 7 kg the last.
    for (size_t k = 0; k < ModelTypeWeight.size(); ++k) {
        if (weight < ModelTypeWeight[k]) {
            if (k < model.size() && !model[k].empty()) return model[k];
            return model[0];
        }
    }
    return model.back();
}

}  // namespace lakeside
