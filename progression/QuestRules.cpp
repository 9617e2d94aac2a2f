/*
 * Turns a quest task and the running totals of a trip into decisions and display text. Count
 * raises the caller's two totals for a landed fish, then Reached compares them with the goals and
 * Compute turns them into a bar fill and remainders. The remainders have the form getTaskText
 * takes. The catalog is read through the GameManager, and nothing is kept here between calls.
 */
#include "progression/QuestRules.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/PlayerData.h"

namespace lakeside::QuestRules {

bool HasCountGoal(const Task& task) { return task.amountFish >= 0; }
bool HasWeightGoal(const Task& task) { return task.amountFishTotalWeight > -1; }

namespace {
// Not limited above 1: a weight total that overshoots its goal gives more than a full ratio.
float Ratio(float done, float target) { return target > 0 ? done / target : 1.f; }
}  // namespace

Progress Compute(const Task& task, int totalFish, float totalWeight) {
    Progress p;
    int goals = 0;
    float count = 0, weight = 0;
    if (HasCountGoal(task)) {
        goals = 1;
        count = Ratio(static_cast<float>(totalFish), static_cast<float>(task.amountFish));
    }
    if (HasWeightGoal(task)) {
        weight = Ratio(totalWeight, task.amountFishTotalWeight);
        // With both goals each weighs half: 5 of 10 fish and 3 of 4 kg give (0.5 + 0.75) / 2 =
        // 0.625.
        goals = HasCountGoal(task) ? 2 : 1;
    }
    if (goals > 0) p.fill = (count + weight) / static_cast<float>(goals);
    p.percent = static_cast<int>(std::nearbyint(std::clamp(p.fill * 100.f, 0.f, 100.f)));
    // A goal of -1 leaves a negative remainder here, so getTaskText drops its line.
    p.fishLeft = task.amountFish - totalFish;
    p.weightLeft = task.amountFishTotalWeight - totalWeight;
    return p;
}

bool Count(const Task& task, int fishID, float fishWeight, int& totalFish, float& totalWeight) {
    if (task.fishID >= 0 && task.fishID != fishID) return false;
    // The count stops exactly at its goal, while the last fish may carry the weight past it: with
    // a goal of 5 kg, 4.5 plus a 2 kg fish gives 6.5, and later fish add nothing.
    if (totalFish < task.amountFish) totalFish += 1;
    if (totalWeight < task.amountFishTotalWeight) totalWeight += fishWeight;
    return true;
}

bool Reached(const Task& task, int totalFish, float totalWeight) {
    bool count = HasCountGoal(task), weight = HasWeightGoal(task);
    bool countMet = count && totalFish >= task.amountFish;
    bool weightMet = weight && totalWeight >= task.amountFishTotalWeight;
    if (count && weight) return countMet && weightMet;
    if (count) return countMet;
    if (weight) return weightMet;
    return false;
}

bool MoreTimeOffered(float secondsLeft) { return secondsLeft > 0 && secondsLeft < kMoreTimeOfferBelow; }

TimeLine TimeText(float secondsLeft, const std::string& minutesWord, const std::string& secondsWord,
                  const std::string& timesUpText) {
    if (secondsLeft <= 0) return {timesUpText, true};
    // The test comes before the rounding, so 59.6 seconds still reads as 60 seconds in red.
    if (secondsLeft < 60)
        return {std::to_string(static_cast<int>(std::nearbyint(secondsLeft))) + " " + secondsWord, true};
    // nearbyint rounds halves to the even number in the default rounding mode.
    return {std::to_string(static_cast<int>(std::nearbyint(secondsLeft / 60.f))) + " " + minutesWord, false};
}

int NextMapAfter(int questID) { return questID == 7 ? 9 : questID + 1; }

const Task* FindTask(int questID, int taskIndex) {
    GameManager* gm = GameManager::Instance();
    if (!gm || questID < 0 || static_cast<size_t>(questID) >= gm->gameQuests.size()) return nullptr;
    const auto& tasks = gm->gameQuests[static_cast<size_t>(questID)].tasks;
    if (taskIndex < 0 || static_cast<size_t>(taskIndex) >= tasks.size()) return nullptr;
    // Points into the catalog's own vector, so the caller must not delete it.
    return &tasks[static_cast<size_t>(taskIndex)];
}

int FirstOpenTask(const PlayerData& profile, int questID, const GameQuests& quest) {
    for (const Task& t : quest.tasks)
        if (!profile.checkIsQuestTaskReached(questID, t.taskID)) return t.taskID;
    return -1;
}

std::string getTaskText(int, int, int fishID, int fishAmount, float fishWeight) {
    GameManager* gm = GameManager::Instance();
    std::string name = GameManager::GetText("FISH");
    if (fishID >= 0 && gm && static_cast<size_t>(fishID) < gm->gameFish.size())
        name = GameManager::GetText(gm->gameFish[static_cast<size_t>(fishID)].name_language_key);
    std::string text;
    // Both goals may add a line, each ending in a line break; with neither above 0 the text is
    // empty.
    if (fishAmount > 0)
        text += name + " <color=#94E202>" + std::to_string(fishAmount) + (fishID == -1 ? "  " : " ") +
                GameManager::GetText("PCS") + "</color>\n";
    if (fishWeight > 0) {
        std::string weight = gm ? gm->ConvertWeight(fishWeight) : std::to_string(fishWeight);
        text += name + " " + GameManager::GetText("TOTAL_WEIGHT") + " <color=#94E202>" + weight + "</color>\n";
    }
    return text;
}

}  // namespace lakeside::QuestRules
