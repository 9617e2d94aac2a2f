#pragma once
#include <string>

#include "core/GameQuests.h"
#include "core/ICatchTracker.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class AudioSource;
class GameObject;
class Image;
class Text;
class Transform;
class World;

// The quest tracker of a location: counts the task's fish as they are landed, runs its time
// limit and ends the trip with the success or the failure dialog. One instance serves one
// task; the next task or a restart replaces it (the header's ShowQuestPanel).
class QuestInGame : public Component, public ICatchTracker {
public:
    static constexpr const char* kTemplate = "Tracker/Quest";
    static constexpr const char* kObjectName = "QuestInGame";  // the catch panel finds it by name
    static constexpr float kCloseAfterSeconds = 2;

    Text* questTitleText = nullptr;
    Text* questTaskText = nullptr;
    Text* questValueText = nullptr;
    Image* questValueProgressImage = nullptr;
    Text* questTimeText = nullptr;
    Image* questTimeProgressImage = nullptr;
    Text* questRankingPointsText = nullptr;
    Text* questCoinsText = nullptr;
    Ref<GameObject> doneDialog;  // shown by the end: the "Done" of the design
    Image* doneImage = nullptr;
    Sprite successSprite{"icon/tournament"};
    Sprite failSprite{"icon/lock"};
    Text* questionText = nullptr;
    Ref<GameObject> moreTimePanel;
    AudioSource* sound = nullptr;

    int totalFish = 0;
    float totalWeight = 0;
    int quest_id = 0;
    int task_id = 0;
    float currentTimeToEnd = 0;
    int targetFishAmount = -1;
    float targetFishWeight = -1;
    int targetFishID = -1;
    bool isTaskCompleted = false;
    bool isTaskFailed = false;

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void updateQuestValues(int fishID, float fishWeight) override;
    void calculateTasksprogress();
    void checkTaskReached();
    void calculateTimeEnd();
    void taskCompleted();
    void taskFailed();
    void yesButton();
    void noButton();
    void BuyMoreTime();

    // The task as the catalog has it (goals, time, rewards); null outside the catalog.
    const GameQuests::Task* task() const;
    bool ended() const { return isTaskCompleted || isTaskFailed; }

    // A fresh tracker for the trip's task: through the header where the scene has one, else
    // straight under "Canvas". Only on a quest trip in a location with an angler.
    static void ShowPanel(World& world);
    // The first open task of the quest in a fresh tracker; nothing when every task is done
    // (the pending return to the menu then happens).
    static void LoadNewQuest(int questID);
    // The same task again: a new time, the counts at 0.
    static void RestartQuest();

    static GameObject* Build(World& world, Transform* parent);
    static void RegisterTemplate();

private:
    void ShowEnd(bool success);
    bool CatchPanelOpen() const;
    bool endPending_ = false;
    bool timeRed_ = false;
    std::string minutesWord_, secondsWord_, timesUpText_;  // looked up once, not every step
    bool started_ = false;
};

}  // namespace lakeside
