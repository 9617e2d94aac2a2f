#pragma once
#include <vector>

#include "core/GameBaits.h"
#include "core/GameFish.h"
#include "core/GameFishOnLocation.h"
#include "core/GameFloats.h"
#include "core/GameHooks.h"
#include "core/GameLines.h"
#include "core/GameQuests.h"
#include "core/GameReels.h"
#include "core/GameRods.h"
#include "core/LocationsData.h"

namespace lakeside {

// All read-only game content. A catalog id is the index into its vector, and profiles
// store those ids, so the order of every vector is stored data.
struct Catalogs {
    std::vector<GameRods> gameRods;
    std::vector<GameReels> gameReels;
    std::vector<GameLines> gameLines;
    std::vector<GameBaits> gameBaits;
    std::vector<GameHooks> gameHooks;
    std::vector<GameFloats> gameFloats;
    std::vector<GameFish> gameFish;
    std::vector<GameFishOnLocation> fishLocation;  // index = map id
    std::vector<GameQuests> gameQuests;            // index = map id
    std::vector<int> LevelsExp;            // index = level; 0 unused
    std::vector<int> LevelsRankingPoints;  // index = level; 0 unused
    std::vector<LocationsData> locationsData;  // index = map id
};

}  // namespace lakeside
