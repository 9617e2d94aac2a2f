#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Button;
class Image;
class Text;
class TournamentUI;

// The card of one public tournament: its map and weather, task, countdown, prize pool and
// players, the two join buttons and the enter button.
class TournamentDetails : public Component {
public:
    TournamentUI* tournamentUI = nullptr;
    Image* bacgroundImage = nullptr;
    Text* nameText = nullptr;
    Image* buttonWeatherImage = nullptr;
    Ref<GameObject> joinPanel;
    Button* joinButtons[2] = {nullptr, nullptr};  // 0 silver, 1 gold
    Text* joinValues[2] = {nullptr, nullptr};
    Button* enterButton = nullptr;
    Text* enterLabel = nullptr;
    Text* dayStageText = nullptr;
    Text* timeLeftValueText = nullptr;
    Text* conditionsVictoryValueText = nullptr;
    Text* prizepooolText = nullptr;
    Text* numberOfPlayersText = nullptr;
    Text* noticeText = nullptr;  // why a join did not go through
    int entryFeeSilver = 0, entryFeeGold = 0;

    void Start() override;
    void FixedUpdate() override;

    static std::string GetTournamentTaskText(int type);
    void Join(int coinsType);
    void EnterToTournament();
    void ShowNotice(const std::string& key);

    static TournamentDetails* Build(Transform* parent, TournamentUI* owner);

private:
    std::string PlayersText() const;
};

}  // namespace lakeside
