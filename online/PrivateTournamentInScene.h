#pragma once
#include <deque>
#include <string>

#include "core/ICatchTracker.h"
#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Image;
class Text;

// The match bar of a private tournament: the clock, the task, the method, the pool and the
// two sides' scores with the leader's bar lit, polled every 5 s; the other side's catches as
// they land; and, when the time is up and the server has decided, the result.
class PrivateTournamentInScene : public Component, public PrivateTournamentTracker, public ICatchTracker {
public:
    static constexpr const char* kTemplate = "PrivateTournamentInScene";
    static constexpr int kFeedRows = 4;
    // After the whistle the result waits this long at most for the server's verdict.
    static constexpr float kVerdictWaitSeconds = 15;

    Text* labelText = nullptr;
    Text* timeText = nullptr;
    Image* timeProgressImage = nullptr;
    Text* methodText = nullptr;
    Text* conditionText = nullptr;
    Text* prizepoolValueText = nullptr;
    Text* participantsText[2] = {nullptr, nullptr};
    Text* scoresValuesText[2] = {nullptr, nullptr};
    Image* scoresBarImage[2] = {nullptr, nullptr};
    Color barColorNormal{0.2f, 0.45f, 0.58f, 1};
    Color barColorWinner{0.96f, 0.66f, 0.2f, 1};
    Ref<GameObject> messageFishInfo;
    Ref<GameObject> tournamentDonePanel;
    float currentTimeToEnd = 0;
    int timeEnd = 0, timeStart = 0, timeDuration = 0, timeLeft = 0, prizepool = 0;
    bool isTournamentDone = false;
    bool timeUp = false;
    float waitedForVerdict = 0;
    std::string playerID, playerName;
    int playerLevel = 0, playerFishID = -1;
    float playerFishvalue = 0;
    std::string oponentID, oponentName;
    int oponentLevel = 0, oponentFishID = -1;
    float oponentFishvalue = 0;
    protocol::PrivateTournamentParticipantsData last;  // the server's last answer
    bool answered = false;

    void Start() override;
    void FixedUpdate() override;

    void GetParticipants();
    void SetParticipants(const protocol::PrivateTournamentParticipantsData& d) override;
    void RefreshData();
    void SendFishTournament(int fishID, float weight) override;
    void ShowPlayerCatchFishInfo(const PlayerId& playerID, const std::string& playerName, int fishID,
                                 float weight) override;
    int getMyPosition() const;
    int getPlayerType() const;
    bool verdictKnown() const { return answered && last.STATUS == "DONE"; }

    static GameObject* Build(World& world, Transform* parent);

private:
    std::string ScoreText(int side) const;
    void ShowLabels();  // the fixed texts in the current language
    int shownLanguage_ = -1;
    void ShowResult();
    std::deque<Ref<GameObject>> feedRows_;
};

}  // namespace lakeside
