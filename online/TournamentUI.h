#pragma once
#include <string>

#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Text;
class TournamentDetails;

// The Tournaments panel of the menu: asks the server for the current public tournament,
// shows it in a details card with a live countdown and participant count, and polls its
// status every second while open.
class TournamentUI : public Component, public TournamentScreen {
public:
    int tournamentId = 0, mapId = 0, tournamentType = 0;
    int timeStart = 0, timeDuration = 0;
    int numOfParticipants = 0, maxParticipants = 0, entryFee = 0;
    int weatherID = 0, dayTypeID = 0;
    std::string tournamentStatus;
    bool isJoined = false;
    int timeLeft = 0, timeEnd = 0, prizepool = 0;
    int lastTournamentID = 0;
    bool loadTournament = false;

    Ref<GameObject> detailsParent;  // where the details card goes
    Ref<GameObject> currentTournamentDetails;
    Text* stateText = nullptr;  // "Loading..." until the first answer, or why nothing is shown

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    void GetTournament();
    void ShowCurrentTournament();
    void RefreshData();
    void GetTournamentDataStatus();
    void setFlagLoad() { loadTournament = false; }
    TournamentDetails* details() const;

    void CurrentTournament(const protocol::TournamentData& data) override;
    void TournamentStatus(const protocol::CurrentTournamentData& data) override;
    void Joined(const protocol::TournamentJoinedData& data, bool paid) override;

    // The "Panel/Tournaments" template.
    static GameObject* Build(World& world, Transform* parent);

private:
    void DestroyDetails();
};

}  // namespace lakeside
