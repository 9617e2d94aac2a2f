#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Button;
class FloatingValue;
class GameObject;
class Image;
class QuestButton;
class Text;
class Transform;
class World;

// The quest list of the main menu: one button per task of every map's quest, the details of
// the chosen task, its start (the map's location as a quest trip) and its skip for gold.
class QuestsUI : public Component {
public:
    static constexpr const char* kTemplate = "Panel/Quests";
    static constexpr float kReselectDelay = 1;

    Ref<GameObject> detailsContent;
    Ref<GameObject> detailsHint;  // shown until a task is chosen
    Image* detailsFlagImage = nullptr;
    Text* detailsCountryText = nullptr;
    Text* detailsTaskText = nullptr;
    Text* detailsTimeText = nullptr;
    Text* detailsrewardsRankingPointsText = nullptr;
    Text* detailsCoinsPrizeText = nullptr;
    Ref<GameObject> detailsReachedImage;
    Text* detailsNoteText = nullptr;  // why the start button cannot be pressed
    Button* buyButton = nullptr;
    FloatingValue* buyButtonValue = nullptr;
    Button* startButton = nullptr;
    Text* startButtonText = nullptr;
    int quest_ID = -1;
    int task_ID = -1;

    void Start() override;
    void OnEnable() override;

    bool checkIsQuestTaskReached(int questID, int taskID) const;
    void ShowTaskDetails(int questID, int taskID);
    // Selects the task of the quest trip the player came back from.
    void showCurrentTaskAndQuestDetails(int questID, int taskID);
    void refreshButtonsQuest();
    void StartButton();
    void buyQuest();

    const std::vector<QuestButton*>& buttons() const { return buttons_; }
    QuestButton* ButtonFor(int questID, int taskIndex) const;

    static GameObject* Build(World& world, Transform* parent);
    static void RegisterTemplate();

private:
    std::vector<QuestButton*> buttons_;
};

}  // namespace lakeside
