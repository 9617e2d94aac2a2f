#pragma once
#include <vector>

#include "platform/engine/Math.h"
#include "platform/json/Record.h"

namespace lakeside {

// The fish of one map.
struct GameFishOnLocation {
    struct Fishes {
        int fishID = 0;
        Vector2 weight{0, 0};  // smallest and largest kg at this map
        LK_FIELDS(fishID, weight)
    };

    std::vector<Fishes> fishes;

    LK_FIELDS(fishes)
};

}  // namespace lakeside
