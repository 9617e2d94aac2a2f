#pragma once
#include <string>
#include <vector>

#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

// The quest of one map: an ordered list of timed catch tasks.
struct GameQuests {
    struct Task {
        int taskID = 0;  // always its index in tasks; progress records store it
        int fishID = -1;  // -1 any species
        int amountFish = -1;  // -1 no count goal
        float amountFishTotalWeight = -1;  // kg; -1 no weight goal
        int durationTime = 600;  // seconds
        int rankingPointsPrize = 2;
        int coinsPrize = 50;
        int coinsBuyQuest = 2;  // gold coins to skip the task
        LK_FIELDS(taskID, fishID, amountFish, amountFishTotalWeight, durationTime, rankingPointsPrize, coinsPrize,
                  coinsBuyQuest)
    };

    Sprite flagSprite;
    std::string country;  // the map's name, also the name of its licence
    std::vector<Task> tasks;

    LK_FIELDS(flagSprite, country, tasks)
};

}  // namespace lakeside
