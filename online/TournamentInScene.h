#pragma once
#include <deque>
#include <string>
#include <vector>

#include "core/ICatchTracker.h"
#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Image;
class Text;

// The tournament tracker of a location: the task, the clock, the prize pool and the
// leaderboard (polled every 3 s), the other participants' catches as they land, and the
// results panel when the time is up. Every landed fish is sent from here.
class TournamentInScene : public Component, public TournamentTracker, public ICatchTracker {
public:
    static constexpr const char* kTemplate = "TournamentInScene";
    static constexpr int kFeedRows = 4;

    Text* labelText = nullptr;
    Text* taskText = nullptr;
    Text* timeText = nullptr;
    Image* timeProgressImage = nullptr;
    Text* prizepoolValueText = nullptr;
    Ref<GameObject> topPanelContent;
    Ref<GameObject> allParticipantsPanelContent;
    Ref<GameObject> allPlayerListPanel;
    Ref<GameObject> messageFishInfo;  // the other players' catches
    Ref<GameObject> tournamentDonePanel;
    float currentTimeToEnd = 0;
    int timeEnd = 0, timeStart = 0, timeDuration = 0, timeLeft = 0, prizepool = 0;
    bool isTournamentDone = false;
    bool timeUp = false;
    std::vector<protocol::CParticipants> participants;  // server order

    void Start() override;
    void FixedUpdate() override;

    void GetParticipants();
    void SendFishTournament(int fishID, float weight) override;
    void PutParticipantsToList(const std::string& text) override;
    void ShowPlayerCatchFishInfo(const PlayerId& playerID, const std::string& playerName, int fishID,
                                 float weight) override;
    void ShowPlayerList();
    // 1 + the index of the player's entry; 0 when the player is not in the list.
    int getMyPosition() const;
    // The place among people (rivals take none); 0 when the player is not in the list.
    int getMyPrizePlace() const;
    int persons() const;
    std::string ValueText(const protocol::CParticipants& p) const;

    static GameObject* Build(World& world, Transform* parent);

private:
    void ShowResults();
    void RebuildTop();
    void RebuildAll();
    GameObject* Row(Transform* content, const protocol::CParticipants& p, int index, int position);
    int typeID() const;
    std::deque<Ref<GameObject>> feedRows_;  // the catch list's rows, oldest first
};

}  // namespace lakeside
