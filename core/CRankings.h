#pragma once
#include <string>

#include "core/PlayerId.h"
#include "platform/json/Record.h"

namespace lakeside {

// One row of the server's player ranking.
struct CRankings {
    PlayerId id;
    int position = 0;
    int level = 0;
    std::string name;
    int points = 0;
    int fishCaught = 0;
    float weightOfFish = 0;
    int tournamentsWon = 0;
    LK_FIELDS(id, position, level, name, points, fishCaught, weightOfFish, tournamentsWon)
};

}  // namespace lakeside
