// The bot's own paths, each forced once: what is in its way, a lost fish, a failed cast, a
// long wait; and the pointer it plays with, which must not press through a cover.
#include <gtest/gtest.h>

#include <functional>

#include "app/BotAngler.h"
#include "app/GameSetup.h"
#include "fishing/BoatPlastik.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PointerDriver.h"
#include "platform/ui/RectTransform.h"
#include "gameui/MessageBox.h"
#include "gameui/UiKit.h"
#include "support/TempDir.h"

namespace lakeside::test {

namespace {

PointerDriver::Result Finish(World& world, PointerDriver& pointer, int maxFrames = 20) {
    PointerDriver::Result r = PointerDriver::Result::Running;
    for (int i = 0; i < maxFrames && r == PointerDriver::Result::Running; ++i) {
        world.Step(1.f / 60.f);
        r = pointer.Tick();
    }
    return r;
}

}  // namespace

TEST(BotPointer, PressesOnlyWhatIsOnTopAndAimsAtTheVisiblePart) {
    World world;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    int clicks = 0, edgeClicks = 0;
    Button* go = UiKit::MakeButton(&canvas->transform, "Go", "", {0, 0}, {200, 100}, [&] { ++clicks; },
                                   UiKit::ButtonStyle::Primary, UiKit::Anchor::Center, "Go");
    // Most of this one hangs off the right edge, as a careless layout might leave it.
    Button* edge = UiKit::MakeButton(&canvas->transform, "Edge", "", {-300, 0}, {400, 80}, [&] { ++edgeClicks; },
                                     UiKit::ButtonStyle::Primary, UiKit::Anchor::Right, "Edge");
    PointerDriver pointer(world);
    world.Step(1.f / 60.f);

    ASSERT_TRUE(pointer.BeginClick(go->gameObject));
    EXPECT_FALSE(pointer.BeginClick(go->gameObject)) << "one gesture at a time";
    EXPECT_EQ(Finish(world, pointer), PointerDriver::Result::Clicked);
    EXPECT_EQ(clicks, 1);

    ASSERT_TRUE(pointer.BeginClick(edge->gameObject));
    EXPECT_EQ(Finish(world, pointer), PointerDriver::Result::Clicked) << "pressed on its part that is on screen";
    EXPECT_EQ(edgeClicks, 1);

    // A window's dimmer over everything, as a message box brings.
    GameObject* cover = UiKit::Backdrop(&canvas->transform, "Cover");
    EXPECT_EQ(PointerDriver::Blocker(world, go->gameObject), cover);
    ASSERT_TRUE(pointer.BeginClick(go->gameObject));
    EXPECT_EQ(Finish(world, pointer), PointerDriver::Result::Missed);
    EXPECT_EQ(clicks, 1) << "a covered button does not react";

    // A hold keeps the button down until let go; a hidden target ends the gesture.
    cover->SetActive(false);
    int downs = 0, ups = 0;
    auto* trigger = go->gameObject->AddComponent<EventTrigger>();
    trigger->pointerDown.AddListener([&](const PointerEventData&) { ++downs; });
    trigger->pointerUp.AddListener([&](const PointerEventData&) { ++ups; });
    ASSERT_TRUE(pointer.BeginHold(go->gameObject));
    for (int i = 0; i < 10; ++i) {
        world.Step(1.f / 60.f);
        pointer.Tick();
    }
    EXPECT_TRUE(pointer.holding());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    pointer.LetGo();
    EXPECT_EQ(Finish(world, pointer), PointerDriver::Result::Clicked);
    EXPECT_EQ(ups, 1);
    go->gameObject->SetActive(false);
    ASSERT_FALSE(pointer.BeginClick(go->gameObject));
}

// The game as the program starts it, with the bot on, stepped headless on the simulated clock.
class BotGame : public ::testing::Test {
protected:
    void Start(int trips, bool boat = false) {
        GameSetup::Options options;
        options.botBoat = boat;
        options.dataDir = dir.path().string();
        options.seed = 5;
        options.offline = true;
        options.bot = true;
        options.botTrips = trips;
        std::string error;
        ASSERT_TRUE(setup.Start(world, options, error)) << error;
        bot = setup.bot();
        ASSERT_NE(bot, nullptr);
        setup.LoadFirstScene(world);
    }
    // Steps until the condition holds; false when the simulated time runs out first.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60.f) {
            if (done()) return true;
            world.Step(1.f / 60.f);
        }
        return done();
    }
    bool Trips(int n) {
        return RunUntil([&] { return bot->counts.trips >= n; }, 300.f * static_cast<float>(n));
    }
    PlayerData& pd() { return GameManager::Instance()->_playerData; }

    TempDir dir;
    GameSetup setup;
    World world;
    BotAngler* bot = nullptr;
};

TEST_F(BotGame, AMessageBoxInTheWayIsReadAndClosed) {
    Start(1);
    PlayerData::CMessage m;
    m.messageTypeID = MessageBox::ItemDamaged;
    m.damegeItemCategoryID = 2;
    pd().PlayerMessges.push_back(m);
    ASSERT_TRUE(Trips(1)) << bot->Describe();
    EXPECT_GE(bot->counts.messages, 1);
    EXPECT_TRUE(pd().PlayerMessges.empty());
    EXPECT_EQ(world.FindObjectOfType<MessageBox>(), nullptr);
    EXPECT_EQ(world.sceneName(), "MainScene") << "a trip ends back in the menu";
}

TEST_F(BotGame, AWindowThatEscDoesNotCloseIsClosedByItsButton) {
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return world.sceneName() == "MainScene" && bot->state() == BotAngler::State::Menu; }, 60))
        << bot->Describe();
    GameObject* notice = UiKit::Backdrop(&world.Find("Canvas")->transform, "Notice");
    Ref<GameObject> held(notice);
    UiKit::CloseButton(&notice->transform, [this, held] {
        if (held) world.Destroy(held.get());
    });
    ASSERT_TRUE(Trips(1)) << bot->Describe();
    EXPECT_FALSE(held) << "the bot closed the window in its way";
}

TEST_F(BotGame, ALineThatSnapsCostsTheFishAndFishingGoesOn) {
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return bot->state() == BotAngler::State::Fighting; }, 300)) << bot->Describe();
    // The overload watch's verdict, given at once: the line breaks with the fish on.
    ScriptsHandler::Instance()->reelRollPanel->add_damegeLine();
    ASSERT_TRUE(Trips(1)) << bot->Describe();
    EXPECT_GE(bot->counts.losses, 1);
    EXPECT_GE(bot->counts.messages, 1) << "the broken-line box was closed";
    EXPECT_GE(bot->counts.casts, 2) << "it cast again after the loss";
}

TEST_F(BotGame, WithABoatItRowsOutFishesFromTheBoatAndBringsItBack) {
    Start(2, true);
    ASSERT_TRUE(RunUntil([&] { return world.sceneName() == "MainScene"; }, 60)) << bot->Describe();
    pd().playerGoldCoins = 3;  // one visit's licence, not two
    ASSERT_TRUE(RunUntil([&] { return bot->state() == BotAngler::State::Rowing; }, 120)) << bot->Describe();
    ScriptsHandler* hub = ScriptsHandler::Instance();
    ASSERT_TRUE(hub->BoardObject);
    auto* boat = hub->BoardObject->GetComponent<BoatPlastik>();
    ASSERT_NE(boat, nullptr);
    ASSERT_TRUE(RunUntil([&] { return bot->state() == BotAngler::State::Waiting; }, 120)) << bot->Describe();
    EXPECT_TRUE(hub->BoardObject) << "fishing from the boat";
    EXPECT_GT(glm::distance(boat->transform->position(), boat->startPosition), 5.f) << "out on the lake";
    ASSERT_TRUE(Trips(1)) << bot->Describe();
    EXPECT_EQ(bot->counts.boatTrips, 1);
    EXPECT_EQ(pd().playerGoldCoins, 1);
    // The second trip has too few gold coins for a boat: it fishes from the bank instead.
    ASSERT_TRUE(Trips(2)) << bot->Describe();
    EXPECT_EQ(bot->counts.boatTrips, 1);
    EXPECT_GE(bot->counts.catches, 1);
}

TEST_F(BotGame, ACastOntoLandComesBackAndTheBotTriesAgain) {
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return bot->state() == BotAngler::State::Walking; }, 60)) << bot->Describe();
    // A rod that throws backwards lands every cast on the bank behind the angler.
    Rod* rod = ScriptsHandler::Instance()->mainPlayer->currentRodHandle;
    ASSERT_NE(rod, nullptr);
    rod->throwMaxRange = -4;
    ASSERT_TRUE(Trips(1)) << bot->Describe();
    EXPECT_EQ(bot->counts.casts, bot->castsPerTrip);
    EXPECT_EQ(bot->counts.failedCasts, bot->castsPerTrip);
    EXPECT_EQ(bot->counts.catches, 0);
}

TEST_F(BotGame, WithNothingBitingItReelsInAndCastsAgain) {
    Start(1);
    bot->noBiteSeconds = 5;
    ASSERT_TRUE(RunUntil([&] { return bot->state() == BotAngler::State::Walking; }, 60)) << bot->Describe();
    // No fish in this water today.
    ScriptsHandler::Instance()->levelManager->normalFish.clear();
    ASSERT_TRUE(Trips(1)) << bot->Describe();
    EXPECT_EQ(bot->counts.casts, bot->castsPerTrip);
    EXPECT_EQ(bot->counts.reelIns, bot->castsPerTrip);
    EXPECT_EQ(bot->counts.bites, 0);
}

TEST_F(BotGame, TheWayBackToTheMenuIsWhollyOnScreen) {
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return bot->state() == BotAngler::State::Walking; }, 60)) << bot->Describe();
    GameObject* leave = world.Find("LeaveButton");
    ASSERT_NE(leave, nullptr);
    Canvas::ForceUpdateCanvases(world);
    Rect r = RectTransform::Of(leave)->screenRect();
    Vector2 screen = EventSystem::Install(world)->screenSize();
    EXPECT_GE(r.xMin(), 0.f);
    EXPECT_GE(r.yMin(), 0.f);
    EXPECT_LE(r.xMax(), screen.x);
    EXPECT_LE(r.yMax(), screen.y);
    EXPECT_EQ(PointerDriver::AimPoint(world, leave), r.center()) << "a player presses it in its middle";
}

TEST_F(BotGame, WithTheCrankControlsItTurnsTheWheel) {
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return bot->state() == BotAngler::State::Walking; }, 60)) << bot->Describe();
    pd().reelType = ReelRollPanel::ROLL;  // as the settings would leave it
    ASSERT_TRUE(RunUntil([&] { return bot->state() == BotAngler::State::Fighting; }, 300)) << bot->Describe();
    ReelRollPanel* reel = ScriptsHandler::Instance()->reelRollPanel;
    ASSERT_EQ(reel->reelingType, ReelRollPanel::ROLL);
    bool turned = false;
    ASSERT_TRUE(RunUntil([&] {
        turned = turned || (reel->isRolling && reel->speed > 0.5f);
        return bot->counts.trips >= 1;
    }, 300)) << bot->Describe();
    EXPECT_TRUE(turned) << "the crank reeled at a good pace";
    EXPECT_EQ(bot->counts.catches, 1);
}

}  // namespace lakeside::test

namespace lakeside::test {

TEST_F(BotGame, WithAQuestChosenItPlaysItsTasksFromTheQuestList) {
    Start(2);
    bot->questMap = 0;
    ASSERT_TRUE(RunUntil([&] { return bot->counts.trips >= 2; }, 2 * 900.f)) << bot->Describe();
    // The first task (any three fish) is done in any luck; the second (five roach in 15
    // minutes) is played to its end, won or not, as the dice fall.
    EXPECT_EQ(bot->counts.questsDone + bot->counts.questsFailed, 2) << "then the next open task";
    EXPECT_GE(bot->counts.questsDone, 1);
    EXPECT_TRUE(pd().checkIsQuestTaskReached(0, 0));
    EXPECT_EQ(pd().checkIsQuestTaskReached(0, 1), bot->counts.questsDone == 2);
}

}  // namespace lakeside::test
