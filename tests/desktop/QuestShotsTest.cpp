// Pictures of the quests and the prize wheel for the README: run with LAKESIDE_SCREENSHOT_DIR
// set (skipped otherwise), e.g. LAKESIDE_SCREENSHOT_DIR=docs/screenshots
// build/tests/desktop/test_desktop --gtest_filter=QuestShots*
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "progression/QuestButton.h"
#include "progression/QuestInGame.h"
#include "progression/QuestsUI.h"
#include "progression/Spinner.h"
#include "progression/SpinnerDrag.h"
#include "support/GameWindow.h"
#include "world/MainScene.h"

using namespace lakeside;

// A table of steps, each tied to a frame number, is worked through from afterFrame: the quest
// list, a quest under way and then completed, and the wheel. The last picture has no fixed frame;
// it waits for the wheel to report its end.
TEST(QuestShots, TheQuestListTheTrackerAndTheWheel) {
    const char* out = test::GameWindow::PictureFolder();
    if (!out) GTEST_SKIP() << "set LAKESIDE_SCREENSHOT_DIR to make the pictures";
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 21, 240);
    World& world = game.world();
    PlayerData& pd = GameManager::Instance()->_playerData;
    std::string error;

    // Each step waits for its frame count, acts, and says whether to move on.
    struct Step {
        // Counted from the start of the run, not from the step before, so the numbers must rise
        // down the table.
        int frame;
        std::function<void(World&)> act;
    };
    auto shot = [&](const char* file) {
        // file is captured by value because the closure runs long after shot has returned.
        return [&, file](World&) { EXPECT_TRUE(game.Shot(out, file, error)) << error; };
    };
    auto quest = [&](World& w, int task) {
        auto& trip = pd.CurrentLocationInfo;
        // The trip is written into the profile before the scene is loaded, so the location starts
        // with this quest and task already chosen.
        trip.mapID = trip.questID = 0;
        trip.taskID = task;
        trip.locationType = PlayerData::CCurrentLocation::Quest;
        trip.dayType = PlayerData::CCurrentLocation::Noon;
        w.LoadScene(GameManager::Instance()->locationsData[0].sceneName);
    };
    Spinner* wheel = nullptr;
    const std::vector<Step> steps = {
        {0, [&](World& w) {
             pd.TaskQuestReached(0, 0);
             pd.TaskQuestReached(0, 1);
             pd.playerGoldCoins = 6;
             w.LoadScene("MainScene");
         }},
        {20, [](World& w) { w.FindObjectOfType<MainScene>()->ShowContentNotAnim(MainScene::Quests); }},
        {60, [](World& w) { w.FindObjectOfType<QuestsUI>()->ButtonFor(0, 3)->SelectButton(); }},
        {100, shot("quests.png")},
        {101, [&](World& w) { quest(w, 2); }},
        {150, [](World& w) {
             QuestInGame* q = w.FindObjectOfType<QuestInGame>();
             q->updateQuestValues(q->targetFishID, 0.4f);
             q->updateQuestValues(q->targetFishID, 0.6f);
             q->currentTimeToEnd = 170;
         }},
        {200, shot("quest-tracker.png")},
        {201, [](World& w) {
             QuestInGame* q = w.FindObjectOfType<QuestInGame>();
             // Third catch of the target fish: with the two above, the values passed come to 0.4 +
             // 0.6 + 0.5 = 1.5.
             q->updateQuestValues(q->targetFishID, 0.5f);
         }},
        {240, shot("quest-done.png")},
        {241, [](World& w) { w.LoadScene("MainScene"); }},
        {270, [](World&) { GameManager::Instance()->BuildSpinner(false); }},
        {299, shot("wheel.png")},
        {300, [&](World& w) {
             // Kept for the code after the table, which does nothing while wheel is null.
             wheel = w.FindObjectOfType<Spinner>();
             w.FindObjectOfType<SpinnerDrag>()->SpinnByButton();
         }},
        {345, shot("wheel-spinning.png")},
    };
    size_t at = 0;
    // -1 means the wheel has not yet been seen at its end.
    int frames = 0, endedAt = -1;
    bool done = false;
    game.backend().afterFrame = [&](World& w, float) {
        if (at < steps.size()) {
            // The counter also moves on in the frame that acts, so steps 100 and 101 run in
            // consecutive frames: the picture is saved first, and only then is the next scene
            // loaded. At most one step runs per frame.
            if (frames++ < steps[at].frame) return;
            steps[at].act(w);
            ++at;
            return;
        }
        // The prize once the strip has settled and the card has swelled.
        if (!wheel || done) return;
        // Only the first sighting is stored; otherwise the wait below would start again each
        // frame. If endedAt is 400, the picture is taken when frames reaches 451.
        if (wheel->isEndSpinn && endedAt < 0) endedAt = frames;
        ++frames;
        if (endedAt >= 0 && frames - endedAt > 50) {
            EXPECT_TRUE(game.Shot(out, "wheel-prize.png", error)) << error;
            done = true;
            w.Quit();
        }
    };
    EXPECT_EQ(game.backend().Run(), 0);
    // Stays false if the run ends before the wheel has settled, which an exit code of 0 alone
    // would not show.
    EXPECT_TRUE(done);
}
