#pragma once
#include "platform/engine/Math.h"

namespace lakeside {
class World;
}

namespace lakeside::test {

// The lake shore the fishing tests stand on: a flat bank at 0 for z < 5 sloping to a bed at -4
// by z = 9 (a height field of one sample per metre, 100 x 140 m from (-50, -4, -20)), and a
// water surface at `waterLevel` centred at (0, waterLevel, 40).
void BuildTestBank(World& world, float waterLevel, Vector2 waterSize = {400, 400});

}  // namespace lakeside::test
