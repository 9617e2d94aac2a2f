#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Image;
class Text;
class TournamentInScene;

// The results of a public tournament: the three places with their points and prizes, the
// player's own place, then the prize paid once (per tournament, kept in the preferences) and
// back to the menu.
class TournamentDonePanel : public Component {
public:
    static constexpr const char* kPaidKey = "TournamentPrizesPaid";

    Ref<GameObject> wonTextImage;
    Text* nameTexts[3] = {nullptr, nullptr, nullptr};
    Text* pointsTexts[3] = {nullptr, nullptr, nullptr};
    Text* prizeTexts[3] = {nullptr, nullptr, nullptr};
    Ref<GameObject> yourPosition;
    Text* yourPositionText = nullptr;
    Text* closeText = nullptr;
    Text* playerValuesText[4] = {nullptr, nullptr, nullptr, nullptr};
    Image* playerBestFishImages[4] = {nullptr, nullptr, nullptr, nullptr};
    Color ownNameColor{0.35f, 0.82f, 0.42f, 1};
    TournamentInScene* tournamentInScene = nullptr;
    int pointsPrize = 10;
    int myPosition = 0;  // place among people; 0 when not in the list
    int prizepool = 0;
    float closeTimer = 3;
    bool closing = false;

    void Start() override;
    void FixedUpdate() override;

    void closeByTouch();
    void addPrizes();
    void ExitToMainmenu();

    // Whether the prize of that tournament was paid on this installation already.
    static bool PrizePaid(int tournamentId, const char* key = kPaidKey);
    static void MarkPaid(int tournamentId, const char* key = kPaidKey);

    static GameObject* Build(Transform* parent, TournamentInScene* tracker);

};

}  // namespace lakeside
