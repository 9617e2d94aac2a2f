// The quest list in the menu: the buttons' states and the details of the chosen task.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "progression/QuestButton.h"
#include "progression/QuestsUI.h"
#include "../world/ScreensHarness.h"

namespace lakeside::test {
namespace {

class QuestsScreen : public ScreensHarness {
protected:
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value; the
    // caller checks the pointer for null instead.
    QuestsUI* Open() {
        Load(MainScene::kSceneName);
        EXPECT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/QuestsButton"));
        StepSeconds(0.7f);
        return world->FindObjectOfType<QuestsUI>();
    }
    static constexpr const char* kDetails = "Canvas/Contents/Quests/QuestsUI/Details/Content";
};

TEST_F(QuestsScreen, ButtonsShowLockedOpenOrDoneAndTheDetailsFollowTheState) {
    // The duration and the finished task are set before the screen opens, so the list already has
    // them when it is built.
    gm->gameQuests[0].tasks[0].durationTime = 90;
    pd().TaskQuestReached(0, 1);
    QuestsUI* list = Open();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Shown(kDetails)) << "nothing chosen yet";
    // The expected states rest on these two licences: quest 0 can be played, quest 1 cannot. If
    // the starting licences change, this fails before the button checks mislead anyone.
    ASSERT_TRUE(pd().checkPlayerLicense(0));
    ASSERT_FALSE(pd().checkPlayerLicense(1));
    EXPECT_EQ(list->ButtonFor(0, 0)->state(), QuestButton::Open);
    EXPECT_EQ(list->ButtonFor(0, 1)->state(), QuestButton::Done);
    EXPECT_EQ(list->ButtonFor(1, 0)->state(), QuestButton::Locked);

    const std::string row0 = "Canvas/Contents/Quests/QuestsUI/List/Row0";
    ASSERT_TRUE(ui->Click(row0 + "/Task0/Button"));
    Step();
    EXPECT_TRUE(Shown(row0 + "/Task0/Stroke")) << "the chosen task is framed";
    // Whole minutes are cut here, while the running clock in QuestRules::TimeText rounds the same
    // 90 s to 2.
    EXPECT_EQ(Read(std::string(kDetails) + "/Time"), "1 " + T("QUEST_MINUTES")) << "90 s reads as 1";
    EXPECT_TRUE(list->startButton->interactable);
    EXPECT_TRUE(Shown(std::string(kDetails) + "/SkipButton"));
    StepSeconds(1);
    EXPECT_EQ(Read(std::string(kDetails) + "/SkipButton/Price"), std::to_string(gm->gameQuests[0].tasks[0].coinsBuyQuest));

    ASSERT_TRUE(ui->Click(row0 + "/Task1/Button"));
    Step();
    EXPECT_FALSE(Shown(row0 + "/Task0/Stroke")) << "one frame at a time";
    // A finished task can be neither started nor skipped again, so both ways in are closed.
    EXPECT_TRUE(Shown(std::string(kDetails) + "/Reached"));
    EXPECT_FALSE(list->startButton->interactable);
    EXPECT_FALSE(Shown(std::string(kDetails) + "/SkipButton"));

    ASSERT_TRUE(ui->Click("Canvas/Contents/Quests/QuestsUI/List/Row1/Task0/Button"));
    Step();
    // A locked task has the same two ways closed but adds a note with the reason. The task chosen
    // before it was finished, so the note has to come from this click.
    EXPECT_FALSE(list->startButton->interactable);
    EXPECT_FALSE(Shown(std::string(kDetails) + "/SkipButton"));
    EXPECT_EQ(Read(std::string(kDetails) + "/Note"), T("QUEST_NEEDS_LICENCE")) << "says why it cannot start";
}

}  // namespace
}  // namespace lakeside::test
