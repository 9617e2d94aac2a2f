// A whole public tournament as players meet it: the game joins from the menu, fishes the
// location against a second game on the same server, sees the other's catches and the places,
// and collects its prize once. With LAKESIDE_SCREENSHOT_DIR set and a display, the same run
// saves the pictures of the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/GameSetup.h"
#include "app/desktop/DesktopBackend.h"
#include "core/GameManager.h"
#include "online/DailyRecordsMessage.h"
#include "online/DailyRecordsUI.h"
#include "online/RankingsUI.h"
#include "online/ServerManager.h"
#include "online/TournamentDetails.h"
#include "online/TournamentDonePanel.h"
#include "online/TournamentInScene.h"
#include "online/TournamentUI.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "online/GameAgainstServer.h"
#include "world/MainScene.h"

using namespace lakeside;

namespace {

class TournamentPlay : public test::GameAgainstServer {
protected:
    void SetUp() override {
        options.rivals = 0;
        test::GameAgainstServer::SetUp();
    }
};

}  // namespace

TEST_F(TournamentPlay, JoinFishAgainstAnotherGameSeeThePlacesAndCollectOnce) {
    StartGame();
    ASSERT_TRUE(StepUntil([&] { return ServerManager::Instance() && ServerManager::Instance()->isLogged; }));
    Frames(30);  // the sign-in settles the profile's name
    pd().playerName = "Ania";
    ServerManager::Instance()->CheckPlayerName("Ania");
    pd().playerSilverCoins = 1000;
    pd().playerGoldCoins = 5;

    MainScene::Instance()->ShowContentNotAnim(MainScene::Tournaments);
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentDetails>() != nullptr; }));
    TournamentDetails* card = Find<TournamentDetails>();
    Frames(5);
    // The first of the rotation: Poland, most fish, 50 silver or 1 gold, at noon.
    EXPECT_EQ(TextOf(card->nameText), "POLAND");
    EXPECT_EQ(TextOf(card->conditionsVictoryValueText), GameManager::GetText("NUMBER_OF_CAUGHT_FISH"));
    EXPECT_EQ(TextOf(card->dayStageText), GameManager::GetText("NOON"));
    EXPECT_EQ(TextOf(card->joinValues[0]), "50");
    EXPECT_EQ(TextOf(card->joinValues[1]), "1");
    EXPECT_EQ(TextOf(card->numberOfPlayersText), GameManager::GetText("NUMBER_OF_PLAYERS") + " 0 / 20");
    EXPECT_EQ(TextOf(card->timeLeftValueText), "20m : 00s");
    EXPECT_FALSE(card->enterButton->interactable);
    Shot("tournament-details.png");

    // Joining takes the fee the server names once it says yes.
    card->joinButtons[0]->Press();
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentUI>()->isJoined; }));
    EXPECT_EQ(pd().playerSilverCoins, 950);
    Frames(2);
    EXPECT_TRUE(card->enterButton->interactable);
    EXPECT_FALSE(card->joinPanel->activeSelf());

    // A second game on the same server joins for gold.
    test::TestClient other(url());
    other.Login("0a1b2c3d4e5f60718293a4b5", "Bruno");
    int tid = Find<TournamentUI>()->tournamentId;
    other.EmitRecord("JOIN_TOURNAMENT", protocol::JoinTournamentData{tid, "0a1b2c3d4e5f60718293a4b5", "Bruno", "German", 1, 0});
    auto joined = other.Wait("USER_JOIN_TOURNAMENT");
    ASSERT_TRUE(joined);
    EXPECT_EQ(json::FromText<protocol::TournamentJoinedData>(*joined).COINS_VALUE, 1);
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentUI>()->numOfParticipants == 2; }));

    card->EnterToTournament();
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentInScene>() != nullptr; }, 1200));
    auto* tracker = Find<TournamentInScene>();
    ASSERT_TRUE(StepUntil([&] { return tracker->participants.size() == 2; }));
    EXPECT_EQ(pd().CurrentLocationInfo.locationType, PlayerData::CCurrentLocation::Tournament);

    // The other game's fish appears in the catch list; ours reaches the other game.
    other.EmitRecord("SEND_TOURNAMENT_FISH", protocol::TournamentFishData{"0a1b2c3d4e5f60718293a4b5", "Bruno", tid, 0, 3, 1.25f});
    ASSERT_TRUE(StepUntil([&] { return !tracker->messageFishInfo->transform.children().empty(); }));
    tracker->SendFishTournament(0, 0.42f);
    auto seen = other.Wait("USER_CATCH_FISH");
    ASSERT_TRUE(seen);
    EXPECT_EQ(json::FromText<protocol::PlayerCatchFishInfoData>(*seen).playerName, "Ania");
    tracker->SendFishTournament(1, 0.3f);
    ASSERT_TRUE(StepUntil([&] { return tracker->participants.size() == 2 && tracker->participants[0].value == 2; }, 600));
    EXPECT_EQ(tracker->participants[0].playerName, "Ania");
    EXPECT_EQ(tracker->getMyPosition(), 1);
    EXPECT_EQ(TextOf(tracker->prizepoolValueText), "100");
    Shot("tournament-in-progress.png");

    // The end: the results come from the last standings, and the prize is paid once.
    now += 1200;
    ServerManager::Instance()->GetCurrentUnixTime();
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentDonePanel>() != nullptr; }, 600));
    auto* done = Find<TournamentDonePanel>();
    Frames(3);
    EXPECT_EQ(done->myPosition, 1);
    EXPECT_EQ(TextOf(done->nameTexts[0]), "Ania");
    EXPECT_EQ(TextOf(done->nameTexts[1]), "Bruno");
    EXPECT_EQ(TextOf(done->prizeTexts[0]), "70");
    EXPECT_EQ(TextOf(done->pointsTexts[1]), "+ 2");
    EXPECT_TRUE(done->wonTextImage->activeSelf());
    Shot("tournament-results.png");
    int points = pd().playerPoints, golds = pd().playerTotalGoldAwards;
    done->closeByTouch();  // too early: nothing
    Frames(5);
    EXPECT_EQ(pd().playerSilverCoins, 950);
    Frames(190);  // the results stay 3 s before a tap closes them
    done->closeByTouch();
    Frames(30);
    EXPECT_EQ(pd().playerSilverCoins, 1020);
    EXPECT_EQ(pd().playerPoints, points + 10);
    EXPECT_EQ(pd().playerTotalGoldAwards, golds + 1);
    done->addPrizes();  // a second run of the closing pays nothing more
    EXPECT_EQ(pd().playerSilverCoins, 1020);
    EXPECT_TRUE(TournamentDonePanel::PrizePaid(tid));
    // Back in the menu on the Tournaments panel.
    ASSERT_TRUE(StepUntil([&] { return MainScene::Instance() != nullptr; }, 400));
}

TEST_F(TournamentPlay, RankingsPageAThousandPlayersRecordsShowTodaysHoldersAndTheRewardPaysOnce) {
    // A thousand ranked players already on the server.
    std::vector<server::PlayerAccount> players;
    for (int i = 0; i < 1000; ++i) {
        server::PlayerAccount p;
        char id[32];
        std::snprintf(id, sizeof id, "%024x", 0x100000 + i);
        p.id = id;
        p.name = "Angler " + std::to_string(i);
        p.points = 5000 - i * 5;
        p.level = 1 + (1000 - i) / 40;
        p.totalFish = 900 - i / 2;
        p.totalFishWeight = 1200.5 - i;
        p.hasSnapshot = true;
        players.push_back(p);
    }
    storage->SavePlayers(players);
    StopServer();
    StartServer();

    StartGame();
    ASSERT_TRUE(StepUntil([&] { return ServerManager::Instance() && ServerManager::Instance()->isLogged; }));
    Frames(30);  // the sign-in settles the profile's name
    pd().playerName = "Ania";
    ServerManager::Instance()->CheckPlayerName("Ania");
    ServerManager* sm = ServerManager::Instance();
    sm->sendFishForDailyRecord(3, 2.4f, 1, 2);
    test::TestClient other(url());
    other.Login("0a1b2c3d4e5f60718293a4b5", "Bruno");
    other.EmitRecord("CHECK_FISH_FOR_RECORD", protocol::SendFishData{"0a1b2c3d4e5f60718293a4b5", 0, 0.61f, 0, 0});
    other.Sync();
    Frames(20);

    // Daily records: a row per species, today's holders, ours in its colour, the countdown.
    MainScene::Instance()->ShowContentNotAnim(MainScene::Records);
    auto* records = Find<DailyRecordsUI>();
    ASSERT_TRUE(records);
    ASSERT_TRUE(StepUntil([&] { return records->isRecordsShow; }));
    Transform* list = records->listRecordsContent->transform.Find("Record3");
    ASSERT_TRUE(list);
    Text* holder = list->Find("PlayerName")->gameObject->GetComponent<Text>();
    EXPECT_EQ(holder->text, "Ania");
    EXPECT_EQ(holder->color, records->ownRecordColor);
    Text* roach = records->listRecordsContent->transform.Find("Record0/PlayerName")->gameObject->GetComponent<Text>();
    EXPECT_EQ(roach->text, "Bruno");
    EXPECT_EQ(records->timeText->text.rfind(GameManager::GetText("TIME_RESET") + ": ", 0), 0u) << records->timeText->text;
    Shot("daily-records.png");

    // Rankings: 1002 players in pages of 20; the player's own row on top of page 1.
    MainScene::Instance()->ShowContentNotAnim(MainScene::Rankings);
    auto* rankings = Find<RankingsUI>();
    ASSERT_TRUE(StepUntil([&] { return rankings->isRankingLoaded; }));
    Frames(2);
    EXPECT_EQ(rankings->listCounterText->text, "1 / 51");
    auto rows = rankings->listContent->transform.children();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0]->Find("Name")->gameObject->GetComponent<Text>()->text, "Ania");
    EXPECT_EQ(rows[1]->Find("Name")->gameObject->GetComponent<Text>()->text, "Angler 0");
    EXPECT_FALSE(rankings->arrowPage[0]->interactable);
    Shot("rankings.png");
    // Two presses before any answer: the page of the first is dropped, the second shows.
    rankings->NextSiteButton(1);
    rankings->NextSiteButton(1);
    ASSERT_TRUE(StepUntil([&] { return rankings->isRankingLoaded; }));
    Frames(2);
    EXPECT_EQ(rankings->listCounterText->text, "3 / 51");
    rows = rankings->listContent->transform.children();
    EXPECT_EQ(rows[1]->Find("Position")->gameObject->GetComponent<Text>()->text, "41");
    EXPECT_TRUE(rankings->arrowPage[0]->interactable);

    // The reward for three records held: 600 silver and 30 points, once however often pressed.
    MainScene::Instance()->ShowContentNotAnim(MainScene::MainMenu);
    int silver = pd().playerSilverCoins, points = pd().playerPoints;
    for (int f = 0; f < 3; ++f) pd().DailyRecordsMessages.emplace_back(pd().playerID, f, 1.5f + f);
    ASSERT_TRUE(StepUntil([&] { return Find<DailyRecordsMessage>() != nullptr; }));
    auto* reward = Find<DailyRecordsMessage>();
    Frames(2);
    EXPECT_EQ(reward->numberOfRecords->text, "x 3");
    EXPECT_EQ(reward->coinsValue->text, "600");
    EXPECT_EQ(reward->pointsValue->text, "30");
    Shot("daily-records-reward.png");
    reward->CloseAndAddrewards();
    reward->CloseAndAddrewards();
    Frames(30);
    EXPECT_EQ(pd().playerSilverCoins, silver + 600);
    EXPECT_EQ(pd().playerPoints, points + 30);
    EXPECT_EQ(Find<DailyRecordsMessage>(), nullptr);
    // The same three again, as after a clear the server never got: nothing more is paid.
    for (int f = 0; f < 3; ++f) pd().DailyRecordsMessages.emplace_back(pd().playerID, f, 1.5f + f);
    Frames(30);
    EXPECT_EQ(pd().playerSilverCoins, silver + 600);
    EXPECT_TRUE(pd().DailyRecordsMessages.empty());
}

TEST_F(TournamentPlay, AFeeThePurseCannotPayGivesTheSeatBack) {
    StartGame();
    ASSERT_TRUE(StepUntil([&] { return ServerManager::Instance() && ServerManager::Instance()->isLogged; }));
    pd().playerSilverCoins = 60;
    MainScene::Instance()->ShowContentNotAnim(MainScene::Tournaments);
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentDetails>() != nullptr; }));
    TournamentDetails* card = Find<TournamentDetails>();
    Frames(3);
    card->joinButtons[0]->Press();
    pd().playerSilverCoins = 10;  // spent before the answer came
    Frames(40);
    auto* ui = Find<TournamentUI>();
    EXPECT_FALSE(ui->isJoined);
    EXPECT_EQ(pd().playerSilverCoins, 10);
    EXPECT_EQ(TextOf(card->noticeText), GameManager::GetText("TOURNAMENT_FEE_NOT_PAID"));
    ASSERT_TRUE(StepUntil([&] { return srv->tournaments().Entries(ui->tournamentId).empty(); }));
    // Too few coins at the press: the shortfall is said and nothing is sent.
    card->joinButtons[0]->Press();
    Frames(20);
    EXPECT_TRUE(srv->tournaments().Entries(ui->tournamentId).empty());
    EXPECT_FALSE(pd().PlayerMessges.empty() && world->Find("MessageBox") == nullptr);
}

namespace {
class TournamentAgainstRivals : public TournamentPlay {
protected:
    void SetUp() override {
        options.rivals = 4;
        options.tournamentTickMs = 20;
        test::ServerFixture::SetUp();
    }
};
}  // namespace

TEST_F(TournamentAgainstRivals, AloneOnTheServerThePlayerFishesAgainstRivalsWhoTakeNoPrize) {
    StartGame();
    ASSERT_TRUE(StepUntil([&] { return ServerManager::Instance() && ServerManager::Instance()->isLogged; }));
    Frames(30);
    pd().playerName = "Ania";
    pd().playerSilverCoins = 500;
    MainScene::Instance()->ShowContentNotAnim(MainScene::Tournaments);
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentDetails>() != nullptr; }));
    Frames(3);
    Find<TournamentDetails>()->joinButtons[0]->Press();
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentUI>()->isJoined; }));
    Frames(2);
    Find<TournamentDetails>()->EnterToTournament();
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentInScene>() != nullptr; }, 1200));
    auto* tracker = Find<TournamentInScene>();
    ASSERT_TRUE(StepUntil([&] { return tracker->participants.size() == 4; }));
    EXPECT_EQ(tracker->persons(), 1);
    EXPECT_EQ(TextOf(tracker->prizepoolValueText), "50");  // rivals pay nothing in

    // Ten minutes on: the rivals have landed fish, the list has moved and their catches show.
    now += 600;
    ASSERT_TRUE(StepUntil([&] {
        int fish = 0;
        for (auto& p : tracker->participants) fish += p.isRival ? int(p.value) : 0;
        return fish >= 9 && !tracker->messageFishInfo->transform.children().empty();
    }, 600));
    EXPECT_TRUE(tracker->participants[0].isRival);  // they are ahead of a player who caught nothing
    tracker->SendFishTournament(0, 0.6f);
    tracker->ShowPlayerList();
    Shot("tournament-rivals.png");

    // At the end the player, the only person, takes first place and the whole 70 %.
    now += 600;
    ServerManager::Instance()->GetCurrentUnixTime();
    ASSERT_TRUE(StepUntil([&] { return Find<TournamentDonePanel>() != nullptr; }, 600));
    auto* done = Find<TournamentDonePanel>();
    Frames(3);
    EXPECT_EQ(done->myPosition, 1);
    EXPECT_EQ(TextOf(done->nameTexts[0]), "Ania");
    EXPECT_EQ(TextOf(done->nameTexts[1]), "-");
    EXPECT_EQ(TextOf(done->prizeTexts[0]), "35");
}
