#pragma once

namespace lakeside {

// A trip's tracker that counts landed fish: the quest tracker ("QuestInGame") takes
// updateQuestValues, the tournament trackers ("TournamentInScene", "PrivateTournamentInScene")
// take SendFishTournament. The catch panel finds the tracker by its object's name; the
// trackers live in other subsystems, so the interface lives here.
class ICatchTracker {
public:
    virtual ~ICatchTracker() = default;
    virtual void updateQuestValues(int /*fishId*/, float /*fishWeight*/) {}
    virtual void SendFishTournament(int /*fishId*/, float /*fishWeight*/) {}
};

}  // namespace lakeside
