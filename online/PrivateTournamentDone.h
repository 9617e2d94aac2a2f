#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class PrivateTournamentInScene;
class Text;

// The result of a private tournament: win (the pool and the points), loss or draw, as the
// server decided. A click after a moment pays a win once and goes back to the menu.
class PrivateTournamentDone : public Component {
public:
    static constexpr const char* kPaidKey = "PrivateTournamentPrizesPaid";

    Ref<GameObject> winnerContent, looserContent, drawContent;
    Text* closeText = nullptr;
    Text* winerPrizeText = nullptr;
    Text* winerPointsText = nullptr;
    Text* pendingText = nullptr;  // no verdict came from the server
    float closeTimer = 3;
    int myPosition = 2;
    int prize = 0, points = 0;
    bool verdict = false;  // the server decided (only then is anything paid)
    PrivateTournamentInScene* privateTournamentInScene = nullptr;
    bool prizeGate = false;

    void Start() override;
    void FixedUpdate() override;

    void closeByTouch();
    void addPrizes();
    void ExitToMainmenu();

    static PrivateTournamentDone* Build(Transform* parent, PrivateTournamentInScene* tracker);
};

}  // namespace lakeside
