#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/GameFish.h"
#include "platform/render/IconRegistry.h"
#include "platform/render/Mesh.h"

namespace lakeside {

// Procedural fish bodies drawn from a species' look. A body is one unit long: the mouth at
// z = +0.5 (the fish looks along +z), the tail tip at z = -0.5, the back up (+y). Callers scale
// it uniformly by the length in metres (ConvertWeightFishToLength / 100).
//
// Meshes are registered under the species' model names (GameFish::model, "fish/<species>/<class>"),
// so GetFishModel(weight) names a mesh directly; the sprite "fish/<id>" is the side view of the
// species' middle weight class.
class FishModels {
public:
    // The body of weight class `weightClass` of `classCount`: small classes slimmer, large
    // ones deeper-bodied.
    static Mesh Build(const GameFish::Look& look, int weightClass = 0, int classCount = 1);

    // How much a weight class scales the body depth (1 for the middle class).
    static float DepthFactor(int weightClass, int classCount);

    // Registers every model of every species and the "fish" icon family. Calling it again with
    // the same species does nothing; with other species it replaces the family.
    static void RegisterAll(const std::vector<GameFish>& species);

    // The side view of one species (its middle class), when the species exists.
    static std::optional<IconRecipe> Icon(const std::vector<GameFish>& species, int fishId);

    // "#RRGGBB" or "RRGGBB"; fallback when it does not parse.
    static Color ParseColor(const std::string& hex, Color fallback);
};

}  // namespace lakeside
