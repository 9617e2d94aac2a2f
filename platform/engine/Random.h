#pragma once
#include <cstdint>

#include "platform/engine/Math.h"

namespace lakeside {

// The one random source of the game. Seeded, a run repeats exactly.
class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t seed();
    // Integers: half-open [minInclusive, maxExclusive); gives minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Floats: both ends included.
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static Vector2 insideUnitCircle();
};

}  // namespace lakeside
