/*
 * Drives the consent screen and the main menu the way a player would, by clicking paths and
 * pressing keys, and checks which panels are visible afterwards. Most waits are there to let a
 * closing or opening animation finish before the next check. The tests share no state of their
 * own: the harness gives each one a new world, store and profile. What a test changes in static
 * state, such as the server address or a registered template, is not undone by the harness.
 */
#include <gtest/gtest.h>

#include "online/ServerManager.h"
#include "gameui/MessageBox.h"
#include "platform/ui/RectTransform.h"
#include "progression/PlayerHeader.h"
#include "ScreensHarness.h"

namespace lakeside::test {
namespace {

class MainMenuTest : public ScreensHarness {};

TEST_F(MainMenuTest, FirstLaunchAsksForConsentOnceThenGoesStraightToTheMenu) {
    Load(FirstScene::kSceneName);
    ASSERT_TRUE(Shown("Canvas/PP_panel"));
    EXPECT_FALSE(Shown("Canvas/Logo"));
    // The key stays absent until the question is answered, so its mere presence cannot be mistaken
    // for consent.
    EXPECT_FALSE(PlayerPrefs::HasKey("PrivatePolicy"));

    ASSERT_TRUE(ui->Click("Canvas/PP_panel/Card/LinkButton"));
    // rfind with position 0 matches only at the start, so this asks whether the recorded address
    // begins with https. The harness's opener stores the address instead of starting a browser.
    EXPECT_EQ(opened.rfind("https://", 0), 0u);
    EXPECT_TRUE(Shown("Canvas/PP_panel")) << "reading the policy does not accept it";

    ASSERT_TRUE(ui->Click("Canvas/PP_panel/Card/AcceptButton"));
    Step(2);
    EXPECT_EQ(PlayerPrefs::GetString("PrivatePolicy"), "Accept");
    EXPECT_EQ(world->sceneName(), MainScene::kSceneName);
    EXPECT_TRUE(Shown("Canvas/Contents/MainMenu"));
    EXPECT_FALSE(Shown("Canvas/PlayerHeader"));

    // The next launch: no question, the logo while the menu loads.
    struct LogoProbe : Component {
        // The logo may be up for only part of the steps below, so the probe looks on every frame
        // and the flag, once true, stays true.
        bool sawLogo = false;
        void LateUpdate() override {
            if (GameObject* logo = world().Find("Logo")) sawLogo = sawLogo || logo->activeInHierarchy();
        }
    };
    GameObject* probeObj = world->CreateObject("Probe");
    // The probe has to live through the load of the first scene and the move on to the main one,
    // or its flag would be lost with the scene.
    world->DontDestroyOnLoad(probeObj);
    auto* probe = probeObj->AddComponent<LogoProbe>();
    world->LoadScene(FirstScene::kSceneName);
    Step(3);
    EXPECT_TRUE(probe->sawLogo);
    EXPECT_FALSE(Shown("Canvas/PP_panel"));
    EXPECT_EQ(world->sceneName(), MainScene::kSceneName);
}

TEST_F(MainMenuTest, TheDailyWheelWaitsBehindTheConsentQuestionUntilTheMenuStands) {
    // With no server address the manager stays offline, and the test alone decides what time has
    // arrived.
    ServerManager::defaultServerUrl.clear();
    auto* sm = world->CreateObject("ServerManager")->AddComponent<ServerManager>();
    // Kept across scene loads, because the same manager is used again once the menu has replaced
    // the consent screen.
    world->DontDestroyOnLoad(sm->gameObject);
    Load(FirstScene::kSceneName);
    ASSERT_TRUE(Shown("Canvas/PP_panel"));
    // The server's time arrives while the question is up: a day has passed since the last spin.
    pd().spinner = 1000;
    // A day is 86400 seconds, so 86401 is one second past the point where a new spin is due.
    pd().currentTimeUnix = 1000 + 86401;
    sm->CheckSpinner();
    Step(3);
    EXPECT_FALSE(Shown("Canvas/SpinnerWindow")) << "nothing covers the consent question";
    // The stamp of the last spin must stay at 1000; moving it now would make the wheel think
    // today's spin was used.
    EXPECT_EQ(pd().spinner, 1000) << "the day's spin is not spent on a wheel nobody saw";

    ASSERT_TRUE(ui->Click("Canvas/PP_panel/Card/AcceptButton"));
    Step(3);
    ASSERT_EQ(world->sceneName(), MainScene::kSceneName);
    EXPECT_TRUE(Shown("Canvas/Contents/MainMenu"));
    EXPECT_TRUE(Shown("Canvas/SpinnerWindow")) << "the wheel opens over the menu";
    // Opening the wheel is what spends the spin: the stamp moves from 1000 to 87401.
    EXPECT_EQ(pd().spinner, pd().currentTimeUnix);

    // Once the menu has stood, the wheel opens wherever the time arrives.
    ui->Click("Canvas/SpinnerWindow");  // a wheel with no prize pool closes at once
    Step(2);
    ASSERT_FALSE(Shown("Canvas/SpinnerWindow"));
    // The last spin is now stamped 87401, so another 86401 seconds makes the next one due.
    pd().currentTimeUnix += 86401;
    sm->CheckSpinner();
    Step();
    EXPECT_TRUE(Shown("Canvas/SpinnerWindow"));
}

TEST_F(MainMenuTest, PanelsSwitchAfterTheClosingAnimationAndSetTheHeader) {
    Load(MainScene::kSceneName);
    ASSERT_TRUE(Shown("Canvas/Contents/MainMenu"));
    ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/RankingsButton"));
    EXPECT_TRUE(Shown("Canvas/Contents/MainMenu")) << "the closing animation plays first";
    // 0.52 seconds is 26 fixed steps, enough for the closing animation to end and the new panel to
    // take over.
    StepSeconds(0.52f);
    EXPECT_TRUE(Shown("Canvas/Contents/Rankings"));
    EXPECT_FALSE(Shown("Canvas/Contents/MainMenu"));
    EXPECT_FALSE(Shown("Canvas/PlayerHeader")) << "rankings after the start menu keep the header hidden";

    ASSERT_TRUE(ui->Click("Canvas/Contents/Rankings/Placeholder/BackButton"));
    StepSeconds(0.6f);
    ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/PlayButton"));
    StepSeconds(0.6f);
    EXPECT_TRUE(Shown("Canvas/Contents/Play"));
    EXPECT_TRUE(Shown("Canvas/PlayerHeader"));
    MainScene* ms = MainScene::Instance();
    // The same panel as before, but reached from the map this time: the header depends on where
    // the player came from, not on Rankings itself.
    ms->ShowContent(MainScene::Rankings);
    StepSeconds(0.6f);
    EXPECT_TRUE(Shown("Canvas/PlayerHeader")) << "rankings after the map keep the header shown";

    // The tournament button opens the chooser; its choices open the two kinds.
    ms->ShowContentNotAnim(MainScene::MainMenu);
    ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/TournamentsButton"));
    ASSERT_TRUE(Shown("Canvas/Contents/MainMenu/TournamentsTypes"));
    Step();
    {
        // It opens beside the menu, covering none of its buttons.
        Rect chooser = RectTransform::Of(Find("Canvas/Contents/MainMenu/TournamentsTypes"))->screenRect();
        for (Transform* b : Find("Canvas/Contents/MainMenu/Buttons")->transform.children())
            EXPECT_FALSE(chooser.Overlaps(RectTransform::Of(b->gameObject)->screenRect())) << b->gameObject->name;
    }
    ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/TournamentsTypes/PrivateButton"));
    StepSeconds(0.6f);
    EXPECT_TRUE(Shown("Canvas/Contents/TournamentsPrivate"));
    EXPECT_FALSE(Shown("Canvas/Contents/MainMenu/TournamentsTypes"));
}

TEST_F(MainMenuTest, ReturningFromATripOpensItsPanelAtOnce) {
    struct Case {
        PlayerData::CCurrentLocation::LocationType type;
        const char* panel;
        bool header;
    };
    // Only Start leaves the header hidden and the profile unsaved; the four trip types each have
    // their own panel and show the header.
    const Case cases[] = {{PlayerData::CCurrentLocation::Start, "MainMenu", false},
                          {PlayerData::CCurrentLocation::Normal, "Play", true},
                          {PlayerData::CCurrentLocation::Quest, "Quests", true},
                          {PlayerData::CCurrentLocation::Tournament, "Tournaments", true},
                          {PlayerData::CCurrentLocation::PrivateTournament, "TournamentsPrivate", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        pd().CurrentLocationInfo.locationType = c.type;
        // Removed before each load, so finding the key afterwards proves that this load wrote it
        // and not an earlier one.
        store->DeleteKey("PlayerData");
        Load(MainScene::kSceneName);
        EXPECT_TRUE(Shown(std::string("Canvas/Contents/") + c.panel));
        EXPECT_EQ(Shown("Canvas/PlayerHeader"), c.header);
        EXPECT_EQ(store->HasKey("PlayerData"), c.type != PlayerData::CCurrentLocation::Start)
            << "coming back from a trip saves the profile";
        EXPECT_EQ(pd().CurrentLocationInfo.locationType, PlayerData::CCurrentLocation::Start)
            << "back in the menu the trip is over";
    }
}

// Four messages are queued and three boxes result. The boxes are created at one queued entry per
// step, but only the oldest is open; closing it lets the next one through.
TEST_F(MainMenuTest, QueuedMessagesOpenOnConsecutiveStepsAndShowOneAtATime) {
    Load(MainScene::kSceneName);
    gm->BuildMessage(MessageBox::LevelRequired, "7");
    gm->BuildMessage(MessageBox::NoMoreCoins, "");
    gm->BuildMessage(99, "dropped");
    gm->BuildMessageDamageItem(0, "Rod 0");
    // Counts every box in the world, both the open one and those still waiting behind it.
    auto boxes = [&] { return world->FindObjectsOfType<MessageBox>(); };
    // One queued entry per fixed step; the unknown type is dropped on its step.
    for (size_t expected : {1u, 2u, 2u, 3u}) {
        Step();
        EXPECT_EQ(boxes().size(), expected);
    }
    EXPECT_TRUE(pd().PlayerMessges.empty());

    std::vector<int> seen;
    for (int round = 0; round < 3; ++round) {
        // Gives the front box time to finish opening; the size check below needs the window at its
        // full size.
        StepSeconds(0.6f);
        auto open = boxes();
        ASSERT_FALSE(open.empty());
        std::vector<MessageBox*> visible;
        for (MessageBox* b : open)
            if (!b->isWaiting()) visible.push_back(b);
        ASSERT_EQ(visible.size(), 1u) << "the others wait behind the open one";
        MessageBox* front = visible[0];
        EXPECT_FLOAT_EQ(front->currentWindowSizeValue, front->windowSizeValue);
        seen.push_back(front->messageType);
        if (front->messageType == MessageBox::LevelRequired)
            EXPECT_EQ(Read("Canvas/MessageBox/Window/Contents/LevelRequired/LevelText"), "7");
        std::string path = "Canvas/MessageBox/Window/Contents/" +
                           std::string(front->messageType == MessageBox::LevelRequired ? "LevelRequired"
                                       : front->messageType == MessageBox::NoMoreCoins ? "NoMoreCoins"
                                                                                        : "ItemDamaged") +
                           "/OkButton";
        // The front box is the oldest one on the canvas, so the path finds it.
        ASSERT_TRUE(ui->Click(path)) << path;
        StepSeconds(0.6f);
        // One box goes per round, so 2, 1 and then 0 remain.
        EXPECT_EQ(boxes().size(), static_cast<size_t>(2 - round));
    }
    // Boxes open in the order they were queued, with the dropped type leaving no gap.
    EXPECT_EQ(seen, (std::vector<int>{MessageBox::LevelRequired, MessageBox::NoMoreCoins, MessageBox::ItemDamaged}));
}

TEST_F(MainMenuTest, OneDailyRecordsPanelHoweverManyStepsPass) {
    int built = 0;
    // Replaces the real panel with an empty object and counts how often it is built. The object's
    // name matters, as the test finds it on the canvas by that name.
    Template::Register(Template("DailyRecordsPanel", [&built](World& w, Transform* parent) {
        ++built;
        return w.CreateObject("DailyRecordsReward", parent);
    }));
    Load(MainScene::kSceneName);
    // Two records wait: the first brings up a panel, and the second must hold until that panel is
    // gone.
    pd().DailyRecordsMessages = {{"1", 0, 1.5f}, {"1", 1, 2.5f}};
    Step(50);
    // 50 steps are a full second in which the second record could have opened a panel of its own.
    EXPECT_EQ(built, 1);
    // Closed, the next waiting record brings a new panel.
    world->Destroy(Find("Canvas/DailyRecordsReward"));
    Step(3);
    EXPECT_EQ(built, 2);
    // The registered builder refers to the local counter, and the registration is not tied to this
    // test, so it is replaced before the counter goes out of scope.
    Template::Register(Template("DailyRecordsPanel", nullptr));
}

TEST_F(MainMenuTest, EscClosesTheTopWindowThenGoesBackToTheStartMenu) {
    pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Normal;
    Load(MainScene::kSceneName);
    ASSERT_TRUE(Shown("Canvas/Contents/Play"));
    ASSERT_TRUE(ui->Click("Canvas/PlayerHeader/ProfileButton"));
    Step();
    ASSERT_TRUE(Shown("Canvas/ProfilePanel"));
    // PressKey lets a step pass with the key down and another with it up, so the next Escape
    // counts as a new press.
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/ProfilePanel"));
    EXPECT_TRUE(Shown("Canvas/Contents/Play")) << "one press closes one window";
    // With no window left to close, the same key now leaves the panel, and that goes through the
    // closing animation.
    PressKey(KeyCode::Escape);
    StepSeconds(0.6f);
    EXPECT_TRUE(Shown("Canvas/Contents/MainMenu"));
}

}  // namespace
}  // namespace lakeside::test

namespace lakeside::test {
namespace {

class BannedMenuTest : public ScreensHarness {};

TEST_F(BannedMenuTest, ABannedPlayerSeesTheNoticeAndTheMenuStaysPut) {
    ServerManager::defaultServerUrl.clear();  // offline: only the flags matter here
    auto* sm = world->CreateObject("ServerManager")->AddComponent<ServerManager>();
    Load(MainScene::kSceneName);
    sm->isBaned = true;
    Step();
    EXPECT_TRUE(Shown("Canvas/BanNotification"));
    // The result of the click is ignored on purpose: whether or not the press gets through, the
    // menu must not change panel.
    ui->Click("Canvas/Contents/MainMenu/Buttons/PlayButton");
    StepSeconds(0.6f);
    EXPECT_TRUE(Shown("Canvas/Contents/MainMenu"));
    EXPECT_FALSE(Shown("Canvas/Contents/Play"));
}

}  // namespace
}  // namespace lakeside::test
