#pragma once
#include <string>

#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"

namespace lakeside {

class Button;
class Text;

// The creation panel of a private tournament: a map the player holds a licence for, the fee,
// the length, the task, the method and the opponents' level range, each chosen with a pair of
// arrows; the start button sends it and the server's answer takes the fee.
class CreateTournament : public Component, public PrivateTournamentCreation {
public:
    Text* mapSelectText = nullptr;
    Text* entryfeeSelectText = nullptr;
    Text* durationSelectText = nullptr;
    Text* conditionsSelectText = nullptr;
    Text* methodSelectText = nullptr;
    Text* minLevelSelectText = nullptr;
    Text* maxLevelSelectText = nullptr;
    Text* oponentFindSelectText = nullptr;
    Text* creatingText = nullptr;
    Text* noticeText = nullptr;  // why the server refused
    Button* StartButton = nullptr;
    int mapSelectIndex = 0, mapSelectID = 0;
    int entryfeeVal = 50;
    int durationVal = 5;  // minutes
    int conditionsID = 0, methodID = 0;
    int minLevelVal = 1, maxLevelVal = 5;
    std::string oponentID = "-1";
    int weatherID = 0, dayID = 1;  // the match is fished in clear weather at noon
    bool isCreating = false;  // sent, no answer yet, or created and waiting

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

    void SelectMap(int step);
    void SelectEntryFee(int step);
    void SelectDuration(int step);
    void SelectConditions(int step);
    void SelectMethod(int step);
    void SelectMinLevel(int step);
    void SelectMaxLevel(int step);
    void StartCreateTournament();
    void validateTournament();

    void CreateSuccess() override;
    void CancelSuccess() override;
    void CreateRefused(const std::string& reason) override;

    static CreateTournament* Build(Transform* parent);

private:
    void ShowValues();
    int TopLevel() const;
    int shownLanguage_ = -1;  // the values' texts follow a change of language
};

}  // namespace lakeside
