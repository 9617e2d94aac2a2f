#pragma once
#include "world/SceneLayout.h"

namespace lakeside {

class World;

// Builds a location's landing stages from its layout: a pier out to water deep enough for a
// boat, the boat moored at its end and the zone that opens the boat panel; and the premium
// motor boat, which the trip starts in.
class LandingStages {
public:
    static void Build(World& w, const SceneLayout& layout);
    // Where along the stage's direction the water first reaches this depth (metres out from the edge).
    static float DeepWaterOut(const SceneLayout& layout, float angleDegrees, float depth);
};

}  // namespace lakeside
