/*
 * Decides whether a profile can be used and returns the first problem found as text. Problem runs
 * ListProblem over the six gear lists, then checks level, experience, purses and licences; an
 * empty string from a step means it found nothing. The profile is only read, never repaired.
 */
#include "core/ProfileCheck.h"

#include <set>

namespace lakeside {

namespace {

// Scans one list and stops at the first bad piece. A catalogSize of 0 turns off only the upper id
// bound, so negative ids still fail. An empty list fails too, because it holds no starter.
template <class T>
std::string ListProblem(const char* what, const std::vector<T>& list, size_t catalogSize) {
    bool starter = false;
    std::set<int> uniqueIds;
    for (const PlayerData::CItem& it : list) {
        if (!uniqueIds.insert(it.uniqueId).second) return std::string(what) + ": two pieces share one uniqueId";
        if (it.uniqueId < 0) return std::string(what) + ": negative uniqueId";
        if (it.uniqueId == 0) starter = true;
        if (it.ID < 0 || (catalogSize > 0 && static_cast<size_t>(it.ID) >= catalogSize))
            return std::string(what) + ": catalog id " + std::to_string(it.ID) + " is unknown";
        if (it.Ilosc < 0) return std::string(what) + ": negative amount";
        if (it.wear < 0 || it.wear > 100) return std::string(what) + ": wear outside 0 to 100";
    }
    if (!starter) return std::string(what) + ": the starter piece is missing";
    return {};
}

}  // namespace

std::string ProfileCheck::Problem(const PlayerData& p, const Catalogs& c) {
    for (const std::string& problem :
         {ListProblem("rods", p.PlayerRods, c.gameRods.size()), ListProblem("reels", p.PlayerReels, c.gameReels.size()),
          ListProblem("lines", p.PlayerLines, c.gameLines.size()), ListProblem("hooks", p.PlayerHooks, c.gameHooks.size()),
          ListProblem("floats", p.PlayerFloats, c.gameFloats.size()),
          ListProblem("baits", p.PlayerBaits, c.gameBaits.size())})
        if (!problem.empty()) return problem;
    if (p.playerLevel < 1) return "level below 1";
    // The level must be a valid index into the table: with 50 entries, levels 1 to 49 pass and 50
    // fails.
    if (!c.LevelsExp.empty() && static_cast<size_t>(p.playerLevel) >= c.LevelsExp.size()) return "level beyond the level table";
    if (p.playerExp < 0 || p.playerPoints < 0) return "negative experience or points";
    if (p.playerGoldCoins < 0 || p.playerSilverCoins < 0) return "negative coins";
    for (const auto& l : p.PlayerLicense)
        if (l.mapID < 0 || (!c.locationsData.empty() && static_cast<size_t>(l.mapID) >= c.locationsData.size()))
            return "licence of an unknown map";
    return {};
}

}  // namespace lakeside
