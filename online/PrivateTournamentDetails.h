#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Button;
class Image;
class Text;

// One row of the private-tournament list: the lake, the task and method, the two players,
// the fee in silver or gold and the pool; the join buttons, or the enter button of the
// player's own match once the server has started it.
class PrivateTournamentDetails : public Component {
public:
    Text* entryFeeSilverText = nullptr;
    Text* entryFeeGoldText = nullptr;
    Text* durationText = nullptr;
    Text* mapNameText = nullptr;
    Text* methodText = nullptr;
    Text* taskText = nullptr;
    Text* prizepoolCoinsText = nullptr;
    Text* prizepoolRPText = nullptr;
    Text* creatorNameText = nullptr;
    Text* creatorLevelText = nullptr;
    Text* oponentNameText = nullptr;
    Text* oponentLevelText = nullptr;
    Text* dayStageText = nullptr;
    Text* levelRangeText = nullptr;
    Button* joinButtons[2] = {nullptr, nullptr};  // 0 silver, 1 gold
    Button* EnterButton = nullptr;
    Ref<GameObject> JoinPanelButtons;
    Image* bacgroundImage = nullptr;
    Image* buttonWeatherImage = nullptr;
    int ID = -1, levelReqMin = 1, levelReqMax = 1, mapID = 0, taskID = 0, dayID = 0, weatherID = 0, entryfee = 0,
        duration = 0, timeCreate = 0, timeStart = 0, method = 0, entryFeeGold = 0;

    int creatorLevel = 0;

    void Start() override;
    void FixedUpdate() override;

    void JoinAndStart(int coins_type);
    void EnterButtonStart();

    static PrivateTournamentDetails* Build(Transform* content);

private:
    void ShowTexts();  // the texts in the current language
    int shownLanguage_ = -1;
};

}  // namespace lakeside
