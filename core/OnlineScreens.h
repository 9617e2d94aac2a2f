#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/CRankings.h"
#include "core/PlayerId.h"
#include "online/protocol/ProtocolRecords.h"

namespace lakeside {

// What the server connection needs from the online screens. A screen component that is
// open implements the matching interface; the connection finds it among the active
// objects, so an answer for a screen that is closed is simply dropped.

// The menu's way back to its start page, for the screens' own back buttons (set by the menu).
struct MenuNavigation {
    static inline std::function<void()> backToMenu;
};

class DailyRecordsScreen {
public:
    virtual ~DailyRecordsScreen() = default;
    virtual void RecordsLoaded() = 0;  // the profile's DailyRecords were just refilled
};

class RankingScreen {
public:
    virtual ~RankingScreen() = default;
    // One page answer, in server order (answers come in the order the pages were asked for).
    virtual void PutRankingPage(const std::vector<CRankings>& rows) = 0;
    virtual void SetMyRanking(const CRankings& mine, int totalUsers) = 0;
};

class TournamentScreen {
public:
    virtual ~TournamentScreen() = default;
    virtual void CurrentTournament(const protocol::TournamentData& data) = 0;
    virtual void TournamentStatus(const protocol::CurrentTournamentData& data) = 0;
    // The join answer; the connection has already taken the fee (paid false when it could not,
    // and the seat was given back).
    virtual void Joined(const protocol::TournamentJoinedData& data, bool paid) = 0;
};

class TournamentTracker {
public:
    virtual ~TournamentTracker() = default;
    virtual void PutParticipantsToList(const std::string& text) = 0;
    virtual void ShowPlayerCatchFishInfo(const PlayerId& playerID, const std::string& playerName, int fishID,
                                         float weight) = 0;
};

class PrivateTournamentTracker {
public:
    virtual ~PrivateTournamentTracker() = default;
    virtual void SetParticipants(const protocol::PrivateTournamentParticipantsData& data) = 0;
    virtual void ShowPlayerCatchFishInfo(const PlayerId& playerID, const std::string& playerName, int fishID,
                                         float weight) = 0;
};

// The persistent holder of the private-tournament list.
class PrivateTournamentList {
public:
    virtual ~PrivateTournamentList() = default;
    virtual void ReplaceTournaments(const std::vector<protocol::PrivateTournamentData>& list) = 0;
    // A room the server has cancelled or expired, gone before the next list arrives.
    virtual void RemoveTournament(int /*id*/) {}
};

class PrivateTournamentScreen {
public:
    virtual ~PrivateTournamentScreen() = default;
    virtual void PutTournaments() = 0;
    virtual void RefreshContentAndClear() = 0;
    virtual void JoinSuccess() = 0;
    virtual void JoinRefused(const std::string& /*reason*/) {}  // the server's code, e.g. "LEVEL"
};

class PrivateTournamentCreation {
public:
    virtual ~PrivateTournamentCreation() = default;
    virtual void CreateSuccess() = 0;  // also locks the start button and shows "creating"
    virtual void CancelSuccess() = 0;
    virtual void CreateRefused(const std::string& /*reason*/) {}  // the server's code, e.g. "NO_COINS"
};

class NameChangePanel {
public:
    virtual ~NameChangePanel() = default;
    virtual void changeNameResult(int resultId, const std::string& newName) = 0;
};

}  // namespace lakeside
