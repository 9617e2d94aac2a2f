#pragma once
#include "platform/engine/Math.h"

namespace lakeside {

// A half-line from origin along a unit direction (picking, line of sight).
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace lakeside
