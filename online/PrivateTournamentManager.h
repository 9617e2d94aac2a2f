#pragma once
#include <set>
#include <string>
#include <vector>

#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class WaitingTournamentWindow;

// One private tournament as the last list answer named it.
struct GamePrivateTournament {
    int tournamentPrivateID = -1;
    int weatherType = 0, dayStageType = 0;
    int duration = 600;
    int taskType = 0;
    int method = 0;
    std::string creatorPlayerID, creatorName = "Orvel Dunk";
    int creatorLevel = 1;
    int priceNormal = 0;
    std::string oponentID = "-1", oponentName = "...";
    int oponentLevel = -1;
    int timeCreate = 0, timeStart = 0;
    int levelReqMin = 0, levelReqMax = 5;
    int mapID = 0;
    bool oponentRival = false;
};

// Holds the private-tournament list for the whole run and, while the player is in the menu
// between trips, watches it for the player's own match: the waiting window while nobody has
// joined, then the opponent and the countdown into the map.
class PrivateTournamentManager : public Component, public PrivateTournamentList {
public:
    static PrivateTournamentManager* Instance() { return instance; }

    std::vector<GamePrivateTournament> gamePrivateTournamentsList;
    Ref<GameObject> currentWaitingTournamentWindow;
    int currentMapId = 0, currentDayTypeID = 0, currentEntryFee = 0, currentMethodFishing = 0, currentTaskID = 0,
        currentTimeDuration = 0, currentTimeStart = 0, currentWeatherID = 0;
    int joinType = 0;
    int joinCoinsValue = 50;

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    void ReplaceTournaments(const std::vector<protocol::PrivateTournamentData>& list) override;
    void RemoveTournament(int id) override;
    void checkIsCreatedWaitingTournament();
    // A match the player has gone into once; the watch does not count it down again.
    void MarkEntered(int tournamentId) { entered_.insert(tournamentId); }
    bool WasEntered(int tournamentId) const { return entered_.count(tournamentId) > 0; }
    WaitingTournamentWindow* window() const;
    // Fills the trip from the match and loads its map; false (nothing changed) for a match
    // that has no start time yet or names a map the game does not know.
    static bool EnterMatch(World& world, const GamePrivateTournament& match);

private:
    static inline PrivateTournamentManager* instance = nullptr;
    std::set<int> entered_;
};

}  // namespace lakeside
