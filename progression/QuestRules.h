#pragma once
#include <string>

#include "core/GameQuests.h"

namespace lakeside {

class PlayerData;

// The rules of a quest task, as plain functions over the task and the counts so far, so the
// tracker and the list screen only orchestrate and display.
namespace QuestRules {

using Task = GameQuests::Task;

bool HasCountGoal(const Task& task);   // amountFish 0 or more
bool HasWeightGoal(const Task& task);  // amountFishTotalWeight above -1

// What a task's bar and texts show for the counts so far.
struct Progress {
    float fill = 0;         // (count ratio + weight ratio) / goals, for the bar
    int percent = 0;        // the same ×100, limited to 0..100 and rounded
    int fishLeft = -1;      // target − counted; what getTaskText lists
    float weightLeft = -1;  // target − counted kilograms
};
// A goal of 0 (refused by the catalog loader, but guarded here) counts as met rather than
// dividing by it; a task with no goal at all shows no progress.
Progress Compute(const Task& task, int totalFish, float totalWeight);

// Counts one landed fish into the totals; false when the fish does not count (another
// species than the task names). A goal of -1 is never counted towards.
bool Count(const Task& task, int fishID, float fishWeight, int& totalFish, float& totalWeight);

// Whether the counts complete the task: each goal the task has is met, and it has one.
bool Reached(const Task& task, int totalFish, float totalWeight);

// The more-time offer shows while fewer than this many seconds remain.
constexpr float kMoreTimeOfferBelow = 180;
constexpr float kMoreTimeSeconds = 600;
constexpr int kMoreTimeGold = 1;
bool MoreTimeOffered(float secondsLeft);

// The time line: "Time's up" at 0, red seconds below a minute, whole minutes otherwise
// (halves to the even number). The words come from the language files.
struct TimeLine {
    std::string text;
    bool red = false;
};
TimeLine TimeText(float secondsLeft, const std::string& minutesWord, const std::string& secondsWord,
                  const std::string& timesUpText);

// The map a finished quest opens in play: the next one, except that quest 7 leads to map 9.
int NextMapAfter(int questID);

// The task at that index of that map's quest in the game's catalog, or null.
const Task* FindTask(int questID, int taskIndex);

// The first task of the quest that is not done yet, or -1 when all are.
int FirstOpenTask(const PlayerData& profile, int questID, const GameQuests& quest);

// The task description: for each goal still above 0, the species (or "fish"), the amount or
// the total weight in green. questID and taskID do not change it.
std::string getTaskText(int questID, int taskID, int fishID, int fishAmount, float fishWeight);

}  // namespace QuestRules

}  // namespace lakeside
