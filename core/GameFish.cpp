#include "core/GameFish.h"

#include <cstdio>

namespace lakeside {

float GameFish::ConvertWeightFishToLength(float weight) const { return weightLengthCurve.Evaluate(weight) * 10.0f; }

std::string GameFish::ConvertWeightFishToLengthWithUnit(float weight, int fishLengthUnit) const {
    float length = ConvertWeightFishToLength(weight);
    char buf[64];
    if (fishLengthUnit != 0)
        std::snprintf(buf, sizeof buf, "%.1f inch", length * 0.39370078f);
    else
        std::snprintf(buf, sizeof buf, "%.1f cm", length);
    return buf;
}

std::string GameFish::GetFishModel(float weight) const {
    if (model.empty()) return {};
    for (size_t k = 0; k < ModelTypeWeight.size(); ++k) {
        if (weight < ModelTypeWeight[k]) {
            if (k < model.size() && !model[k].empty()) return model[k];
            return model[0];
        }
    }
    return model.back();
}

}  // namespace lakeside
