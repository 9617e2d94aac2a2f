#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Button;
class PrivateTournamentManager;
class Text;

// The creator's window while the room waits for an opponent (with the cancel), and both
// players' window once the match is on: the opponent, then five seconds into the map.
class WaitingTournamentWindow : public Component {
public:
    Text* waitingOponentText = nullptr;
    Text* currentOponentText = nullptr;
    Text* counterText = nullptr;
    Button* cancelButton = nullptr;
    int tournamentID = -1, mapId = 0, taskID = 0, entryFee = 0, timeDuration = 0, timeStart = 0, dayTypeID = 0,
        weatherID = 0, methodFishing = 0;
    bool isOponentReady = false;
    bool canceling = false;
    float counter = 5;
    Ref<GameObject> createContent;  // the creation panel it hid

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The room and the match values the manager holds for it.
    void SetMatch(int id, const PrivateTournamentManager& m);
    void SetOponent(const std::string& playerName, int playerLevel, bool rival);
    void CancelTournanent();

    static WaitingTournamentWindow* Build(Transform* canvas);

private:
    void EnterMatch();
};

}  // namespace lakeside
