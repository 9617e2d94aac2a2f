// A quest as the player plays it: chosen in the menu, started in its location, its fish
// landed through the real catch panel, ended by the dialog; and the next map unlocked.
#include <algorithm>
#include <memory>

#include "LakeHarness.h"
#include "fishing/ScriptsHandler.h"
#include "gameui/MessageBox.h"
#include "platform/input/InputState.h"
#include "progression/QuestInGame.h"
#include "progression/QuestsUI.h"
#include "support/FakeOnlineReporter.h"
#include "support/UiDriver.h"
#include "world/MainScene.h"

namespace lakeside::test {

// Two ways lead into a quest here: StartTask clicks through the menu as a player would, while
// Enter fills in the trip and loads the location directly. Both end with a QuestInGame in the
// scene, which Tracker looks up afresh on each call, because a restart or a next task replaces it.
class QuestTrip : public LakeHarness {
protected:
    void SetUp() override {
        LakeHarness::SetUp();
        ui = std::make_unique<UiDriver>(*world);
    }
    bool Shown(const std::string& path) const {
        GameObject* g = ui->Find(path);
        return g && g->activeInHierarchy();
    }
    QuestInGame* Tracker() const { return world->FindObjectOfType<QuestInGame>(); }
    // Opens the quest list and starts a task with the mouse.
    void StartTask(int map, int task) {
        // Loading the menu scene first gives the clicks below a known starting point, whatever
        // scene was open before.
        Load(MainScene::kSceneName);
        ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/QuestsButton"));
        Seconds(0.7f);
        const std::string list = "Canvas/Contents/Quests/QuestsUI/List/Row" + std::to_string(map);
        ASSERT_TRUE(ui->Click(list + "/Task" + std::to_string(task) + "/Button"));
        Frames(2);
        // The details panel has to be visible before its start button can be clicked; selecting a
        // task alone doesn't start it.
        ASSERT_TRUE(Shown("Canvas/Contents/Quests/QuestsUI/Details/Content"));
        ASSERT_TRUE(ui->Click("Canvas/Contents/Quests/QuestsUI/Details/Content/StartButton"));
        Frames(4);
        ASSERT_EQ(world->sceneName(), gm()->locationsData[static_cast<size_t>(map)].sceneName);
        ASSERT_NE(Tracker(), nullptr) << "the tracker starts with the trip";
    }
    // A fish landed as the landing shows it: the catch panel books it, the player sells it.
    void Land(int fishId, float kg) {
        ScriptsHandler::Instance()->ShowFishCatchPanel(fishId, kg);
        Frames(2);
        Seconds(3);  // the panel counts its rewards up before it can be sold
        // The click's result isn't asserted, so a sale that fails shows up only in the checks the
        // test makes afterwards.
        ui->Click("Canvas/CatchFishInfoPanel/Card/SellButton");
        Frames(3);
    }
    // Straight into a task's location, as the start button leaves the trip.
    QuestInGame* Enter(int map, int task) {
        // The trip has to be filled in before Load, since the location is set up from it. Map and
        // quest share one number here, so Enter(7, last) means quest 7 on map 7.
        auto& trip = pd().CurrentLocationInfo;
        trip.mapID = trip.questID = map;
        trip.taskID = task;
        trip.locationType = PlayerData::CCurrentLocation::Quest;
        Load(gm()->locationsData[static_cast<size_t>(map)].sceneName);
        return Tracker();
    }
    // Catches of the task's species (or any) until it completes.
    static void Satisfy(QuestInGame* q) {
        // A fishID of -1 stands for any species, and fish 0 is then used. The weight is at least
        // 1, so a task with no total weight still gets a fish that weighs something. The limit of
        // 200 catches ends the loop if the task never completes, leaving the caller's own check to
        // fail.
        const auto* t = q->task();
        for (int i = 0; i < 200 && !q->ended(); ++i)
            q->updateQuestValues(t->fishID >= 0 ? t->fishID : 0, std::max(1.f, t->amountFishTotalWeight));
    }
    std::unique_ptr<UiDriver> ui;
};

TEST_F(QuestTrip, ChosenStartedLandedCompletedAndThePayIsOnce) {
    // The two asserts below pin the content that the later numbers depend on: with three fish of
    // any species, two landed fish give 67%.
    const auto& task = gm()->gameQuests[0].tasks[0];  // three fish of any species
    ASSERT_EQ(task.amountFish, 3);
    ASSERT_EQ(task.fishID, -1);
    int silver = pd().playerSilverCoins, points = pd().playerPoints;
    FakeOnlineReporter server(true);
    StartTask(0, 0);
    QuestInGame* q = Tracker();
    EXPECT_EQ(ui->ReadText("Canvas/QuestInGame/Progress"), "0%");
    int fish = gm()->fishLocation[0].fishes[0].fishID;
    Land(fish, 0.6f);
    Land(fish, 0.7f);
    EXPECT_EQ(q->totalFish, 2);
    // Two of three fish is 66.7%, shown rounded to the nearest whole percent.
    EXPECT_EQ(ui->ReadText("Canvas/QuestInGame/Progress"), "67%");
    EXPECT_FALSE(Shown("Canvas/QuestDone"));
    // Taken after the first two fish are sold, so the difference measured later holds just the
    // third fish's price and the task's prize.
    int silverBefore = pd().playerSilverCoins;
    ScriptsHandler::Instance()->ShowFishCatchPanel(fish, 0.8f);
    Frames(2);
    // The task completes as soon as the panel books the fish, before it is sold; only the dialog
    // waits for the panel to close.
    EXPECT_TRUE(q->isTaskCompleted);
    EXPECT_FALSE(Shown("Canvas/QuestDone")) << "the fish in hand first";
    // Longer than the closing delay, so a countdown that ran on behind the open panel would
    // already have left the location.
    Seconds(QuestInGame::kCloseAfterSeconds + 1);
    ASSERT_EQ(Tracker(), q) << "no return while the catch panel is open";
    ui->Click("Canvas/CatchFishInfoPanel/Card/SellButton");
    Frames(3);
    EXPECT_TRUE(Shown("Canvas/QuestDone")) << "the end dialog";
    EXPECT_TRUE(pd().checkIsQuestTaskReached(0, 0));
    int paid = pd().playerSilverCoins - silverBefore;
    // A lower bound and not an exact sum, because the fish's own price is part of the amount.
    EXPECT_GE(paid, task.coinsPrize) << "the reward on top of the fish's price";
    EXPECT_GE(pd().playerPoints - points, task.rankingPointsPrize);
    // Comparing the whole list checks both the amount and that there was a single report.
    EXPECT_EQ(server.rankingPoints, std::vector<int>{task.rankingPointsPrize}) << "reported to the ranking once";

    // A fish in the two seconds before the trip closes pays nothing more.
    int records = static_cast<int>(pd().PlayerQuest.size());
    // Completion is tried again in two ways, by another catch and by a direct call. The number of
    // quest records must stay the same after both.
    q->updateQuestValues(fish, 5);
    q->taskCompleted();
    EXPECT_EQ(static_cast<int>(pd().PlayerQuest.size()), records);
    (void)silver;

    Seconds(QuestInGame::kCloseAfterSeconds + 0.2f);
    Frames(3);
    ASSERT_EQ(world->sceneName(), MainScene::kSceneName) << "the trip returns to the menu";
    Seconds(1.5f);
    EXPECT_TRUE(Shown("Canvas/Contents/Quests")) << "back on the quest list";
    auto* list = world->FindObjectOfType<QuestsUI>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->quest_ID, 0);
    EXPECT_EQ(list->task_ID, 0) << "the last task is selected again";
    EXPECT_TRUE(Shown("Canvas/Contents/Quests/QuestsUI/Details/Content/Reached"));
}

TEST_F(QuestTrip, RunningOutOfTimeFailsAndYesRestartsTheSameTask) {
    StartTask(0, 1);
    QuestInGame* q = Tracker();
    // Shortens the clock so that the 2.5 s below run past its end.
    q->currentTimeToEnd = 2;
    Seconds(2.5f);
    EXPECT_TRUE(q->isTaskFailed);
    EXPECT_EQ(ui->ReadText("Canvas/QuestInGame/Time"), GameManager::GetText("QUEST_TIME_UP"));
    EXPECT_TRUE(Shown("Canvas/QuestDone"));
    // The task's own species is used, so a count of 0 comes from the failed state and not from a
    // fish the task wouldn't accept.
    int fish = gm()->gameQuests[0].tasks[1].fishID;
    q->updateQuestValues(fish, 1);
    EXPECT_EQ(q->totalFish, 0) << "nothing counts once the task has failed";
    ASSERT_TRUE(ui->Click("Canvas/QuestDone/Card/YesButton"));
    Frames(3);
    QuestInGame* fresh = Tracker();
    ASSERT_NE(fresh, nullptr);
    // The restart builds a new tracker. The old pointer is only compared here and must not be
    // dereferenced any more.
    EXPECT_NE(fresh, q);
    EXPECT_FALSE(fresh->ended());
    // One second of slack covers the frames already run since the restart.
    EXPECT_GT(fresh->currentTimeToEnd, static_cast<float>(gm()->gameQuests[0].tasks[1].durationTime) - 1)
        << "a new time";
    EXPECT_FALSE(Shown("Canvas/QuestDone"));
    EXPECT_FALSE(pd().checkIsQuestTaskReached(0, 1));
}

TEST_F(QuestTrip, SkippingTheLastTaskWithGoldUnlocksTheNextMap) {
    const auto& tasks = gm()->gameQuests[0].tasks;
    // Marks all tasks but the last as reached. Writing k + 1 < size() avoids size() - 1, which
    // would wrap around to a huge number for an empty list.
    for (size_t k = 0; k + 1 < tasks.size(); ++k) pd().TaskQuestReached(0, static_cast<int>(k));
    // The licence must be missing at the start, or finding it at the end would prove nothing.
    ASSERT_FALSE(pd().checkPlayerLicense(1));
    pd().playerGoldCoins = 0;
    Load(MainScene::kSceneName);
    ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/QuestsButton"));
    Seconds(0.7f);
    const std::string last = "Canvas/Contents/Quests/QuestsUI/List/Row0/Task" + std::to_string(tasks.size() - 1);
    ASSERT_TRUE(ui->Click(last + "/Button"));
    Frames(2);
    const std::string skip = "Canvas/Contents/Quests/QuestsUI/Details/Content/SkipButton";
    ASSERT_TRUE(Shown(skip));
    ASSERT_TRUE(ui->Click(skip));
    Frames(3);
    EXPECT_FALSE(pd().checkIsQuestTaskReached(0, static_cast<int>(tasks.size() - 1))) << "no gold, no skip";
    auto* box = world->FindObjectOfType<MessageBox>();
    ASSERT_NE(box, nullptr) << "the player is told the gold does not suffice";
    EXPECT_EQ(box->messageType, MessageBox::NoMoreCoinsAddCoins);

    // The gold arrives while the message box is still open; the box has to be closed by Esc before
    // the skip can be tried again.
    pd().playerGoldCoins = 10;
    Seconds(1);
    ui->input().SetKey(KeyCode::Escape, true);
    ui->Step();
    // No step follows the release directly; the second that runs next carries it and also gives
    // the box time to close.
    ui->input().SetKey(KeyCode::Escape, false);
    Seconds(1);
    ASSERT_EQ(world->FindObjectOfType<MessageBox>(), nullptr);
    ASSERT_TRUE(ui->Click(skip));
    Frames(3);
    // The skip takes exactly the task's own price from the 10 gold.
    EXPECT_EQ(pd().playerGoldCoins, 10 - tasks.back().coinsBuyQuest);
    EXPECT_TRUE(pd().checkQuestReached(0));
    EXPECT_TRUE(pd().checkPlayerLicense(1)) << "the next map's licence";
    EXPECT_FALSE(Shown(skip));
    EXPECT_TRUE(Shown("Canvas/Contents/Quests/QuestsUI/Details/Content/Reached"));
}

TEST_F(QuestTrip, TheMoreTimeOfferAndTheClockThatStopsWhileTheLocationPausesIt) {
    QuestInGame* q = Enter(0, 0);
    ASSERT_NE(q, nullptr);
    // One frame takes only a fraction of a second, so the clock is still above 180 when the button
    // is checked. The second value, 179.5, starts below the limit.
    q->currentTimeToEnd = 181;
    Frames(1);
    EXPECT_FALSE(Shown("Canvas/QuestInGame/MoreTime"));
    q->currentTimeToEnd = 179.5f;
    Frames(2);
    EXPECT_TRUE(Shown("Canvas/QuestInGame/MoreTime")) << "fewer than 180 s left";

    pd().playerGoldCoins = 0;
    float before = q->currentTimeToEnd;
    ASSERT_TRUE(ui->Click("Canvas/QuestInGame/MoreTime"));
    // The click itself may let a little time pass, hence the tolerance of 0.1 s instead of an
    // exact match.
    EXPECT_NEAR(q->currentTimeToEnd, before, 0.1f) << "no gold, no time";
    pd().playerGoldCoins = 1;
    before = q->currentTimeToEnd;
    ASSERT_TRUE(ui->Click("Canvas/QuestInGame/MoreTime"));
    // One gold buys 600 seconds. From about 179.5 s the clock goes to about 779.5 s, well above
    // 180, which is why the offer is hidden again below.
    EXPECT_NEAR(q->currentTimeToEnd, before + 600, 0.1f);
    EXPECT_EQ(pd().playerGoldCoins, 0);
    Frames(2);
    EXPECT_FALSE(Shown("Canvas/QuestInGame/MoreTime"));

    // A window over the location (inventory, settings) stops the clock; it resumes from the same value.
    ScriptsHandler::Instance()->SetQuestTimePaused(true);
    float paused = q->currentTimeToEnd;
    Seconds(2);
    // Compared without a time tolerance: a paused clock may not lose even one frame in these two
    // seconds.
    EXPECT_FLOAT_EQ(q->currentTimeToEnd, paused);
    ScriptsHandler::Instance()->SetQuestTimePaused(false);
    Seconds(1);
    EXPECT_NEAR(q->currentTimeToEnd, paused - 1, 0.05f);
}

TEST_F(QuestTrip, FinishingQuestSevenInPlayOpensMapNineButSkippingItOpensMapEight) {
    const auto& tasks = gm()->gameQuests[7].tasks;
    const int last = static_cast<int>(tasks.size()) - 1;
    // The earlier tasks are marked as reached, so completing the last one finishes the whole quest
    // and triggers the unlock.
    for (int k = 0; k < last; ++k) pd().TaskQuestReached(7, k);
    pd().AddLicense(7, gm()->gameQuests[7].country);
    QuestInGame* q = Enter(7, last);
    ASSERT_NE(q, nullptr);
    Satisfy(q);
    ASSERT_TRUE(q->isTaskCompleted);
    EXPECT_TRUE(pd().checkPlayerLicense(9));
    // Map 8 must stay locked here, because the second half of the test shows that skipping is what
    // opens it.
    EXPECT_FALSE(pd().checkPlayerLicense(8));

    // The skip of the same last task goes to the next map in order.
    pd().PlayerQuest.erase(std::remove_if(pd().PlayerQuest.begin(), pd().PlayerQuest.end(),
                                          [&](const auto& r) { return r.questID == 7 && r.taskID == last; }),
                           pd().PlayerQuest.end());
    // With its record erased above, the last task counts as open again and can be bought; 50 gold
    // has to cover its price.
    pd().playerGoldCoins = 50;
    Load(MainScene::kSceneName);
    auto* list = world->FindObjectOfType<QuestsUI>(true);
    ASSERT_NE(list, nullptr);
    // buyQuest takes no arguments and acts on the task selected here, so the order of these two
    // calls matters.
    list->ShowTaskDetails(7, last);
    list->buyQuest();
    EXPECT_TRUE(pd().checkPlayerLicense(8));
}

TEST_F(QuestTrip, TheNextTaskStartsInTheSameLocationAndTheLastOneReturnsToTheMenu) {
    QuestInGame* q = Enter(0, 0);
    ASSERT_NE(q, nullptr);
    // Kept as a copy, to be compared with the scene's name after the next task has started.
    const std::string place = world->sceneName();
    Satisfy(q);
    Frames(2);
    ASSERT_TRUE(Shown("Canvas/QuestDone"));
    ASSERT_TRUE(ui->Click("Canvas/QuestDone/Card/YesButton"));
    Frames(3);
    EXPECT_EQ(world->sceneName(), place) << "no reload for the next task";
    QuestInGame* next = Tracker();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->task_id, 1);
    // The stored trip moves on together with the tracker, so both name the same task.
    EXPECT_EQ(pd().CurrentLocationInfo.taskID, 1);
    // Runs past the closing delay of the first task; a return still pending from it would have
    // loaded the menu by now.
    Seconds(QuestInGame::kCloseAfterSeconds + 0.5f);
    EXPECT_EQ(world->sceneName(), place) << "the new task cancelled the return";
}

}  // namespace lakeside::test
