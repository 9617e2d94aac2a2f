// Private tournaments as players meet them: the game opens a room from the menu, a second
// client on the same server finds it and joins, both are counted into the match, fish it
// seeing each other's catches, and the server's result is the same on both sides, paid once.
// The other way round the game joins a room from the list; and alone, a rival takes the room.
#include <gtest/gtest.h>

#include "gameui/EscapeClose.h"
#include "localisation/LanguageManager.h"
#include "online/CreateTournament.h"
#include "online/GameAgainstServer.h"
#include "online/PrivateTournamentDetails.h"
#include "online/PrivateTournamentDone.h"
#include "online/PrivateTournamentInScene.h"
#include "online/PrivateTournamentManager.h"
#include "online/PrivateTournamentsUI.h"
#include "online/WaitingTournamentWindow.h"
#include "online/protocol/ProtocolEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "server/PrivateRoomRules.h"
#include "server/TournamentRivals.h"
#include "world/MainScene.h"

using namespace lakeside;
namespace ev = ProtocolEvents;

namespace {

constexpr const char* kBruno = "0a1b2c3d4e5f60718293a4b5";

class PrivatePlay : public test::GameAgainstServer {
protected:
    // The game logged in as Ania, level 5, with a purse the server has heard of.
    void StartAnia(int silver = 1000) {
        StartGame();
        ASSERT_TRUE(StepUntil([&] { return ServerManager::Instance() && ServerManager::Instance()->isLogged; }));
        Frames(30);
        pd().playerName = "Ania";
        ServerManager::Instance()->CheckPlayerName("Ania");
        pd().playerSilverCoins = silver;
        pd().playerGoldCoins = 5;
        pd().playerLevel = 5;
        pd().noAds = 1;  // no house advert over the screens
        ASSERT_TRUE(StepUntil([&] {
            auto a = state->Player(pd().playerID);
            return a && a->hasSnapshot && a->silver == silver;
        }));
    }
    // Bruno's connection: level 3, 500 silver on the server's books.
    void StartBruno(test::TestClient& bruno) {
        bruno.Login(kBruno, "Bruno");
        protocol::PlayerDataStorage s;
        s.playerId = kBruno;
        s.playerName = "Bruno";
        s.playerlevel = 3;
        s.silverCoins = 500;
        s.goldCoins = 3;
        bruno.EmitRecord(ev::UPDATE_PLAYER_DATA, s);
        bruno.Sync();
    }
    void OpenLobby() {
        MainScene::Instance()->ShowContentNotAnim(MainScene::TournamentsPrivate);
        ASSERT_TRUE(StepUntil([&] { return Find<PrivateTournamentsUI>() != nullptr; }));
    }
    static Button* ButtonAt(GameObject* root, const char* path) {
        Transform* t = root->transform.Find(path);
        return t ? t->gameObject->GetComponent<Button>() : nullptr;
    }
    void Press(GameObject* root, const char* path) {
        Button* b = ButtonAt(root, path);
        ASSERT_TRUE(b) << path;
        b->Press();
        Frames(1);
    }
    // Into the match: the countdown loads the map and its match bar asks for the sides.
    PrivateTournamentInScene* InTheMatch() {
        EXPECT_TRUE(StepUntil([&] { return Find<PrivateTournamentInScene>() != nullptr; }, 1500));
        auto* t = Find<PrivateTournamentInScene>();
        if (t) {
            EXPECT_TRUE(StepUntil([&] { return t->getPlayerType() >= 0; }, 600));
        }
        return t;
    }
    void EndOfMatch(int seconds) {
        now += seconds + server::PrivateRoomRules::kLateCatchSeconds + 1;
        ServerManager::Instance()->GetCurrentUnixTime();
    }
    std::optional<protocol::PrivateTournamentParticipantsData> Ask(test::TestClient& c, int room) {
        c.Emit(ev::GET_PRIVATE_TOURNAMENT_PARTICIPANTS, std::to_string(room));
        auto text = c.Wait(ev::USER_GET_PRIVATE_TOURNAMENT_DATA_BY_ID);
        if (!text) return std::nullopt;
        return json::FromText<protocol::PrivateTournamentParticipantsData>(*text);
    }
};

}  // namespace

TEST_F(PrivatePlay, CreateWaitAnOpponentJoinsFishTheMatchAndTheWinnerIsPaidOnce) {
    StartAnia();
    OpenLobby();
    auto* lobby = Find<PrivateTournamentsUI>();
    Press(lobby->gameObject, "CreateButton");
    auto* create = Find<CreateTournament>();
    ASSERT_TRUE(create);
    EXPECT_TRUE(lobby->CreateContainer->activeSelf());
    EXPECT_FALSE(lobby->JoinContainer->activeSelf());
    EXPECT_EQ(create->mapSelectText->text, "POLAND");
    EXPECT_EQ(create->durationSelectText->text, "5 " + GameManager::GetText("MINUTES"));
    Press(create->gameObject, "EntryFeeNext");  // 100 silver
    Press(create->gameObject, "MethodPrev");    // wraps to spinning
    Press(create->gameObject, "MethodNext");    // back to any
    EXPECT_EQ(create->entryfeeSelectText->text, "100");
    EXPECT_EQ(create->methodSelectText->text, GameManager::GetText("METHOD_ANY"));
    Shot("private-create.png");

    Press(create->gameObject, "StartButton");
    // The server took the fee; the game's purse follows, and the waiting window stands.
    ASSERT_TRUE(StepUntil([&] { return pd().playerSilverCoins == 900; }));
    ASSERT_TRUE(StepUntil([&] { return Find<WaitingTournamentWindow>() != nullptr; }));
    auto* waiting = Find<WaitingTournamentWindow>();
    EXPECT_EQ(state->Player(pd().playerID)->silver, 900);
    EXPECT_TRUE(waiting->cancelButton->gameObject->activeSelf());
    Frames(10);
    EXPECT_EQ(world->FindObjectsOfType<WaitingTournamentWindow>().size(), 1u);
    Shot("private-waiting.png");
    int room = waiting->tournamentID;

    // Bruno sees the room and joins it for silver; the start is set with the join.
    test::TestClient bruno(url());
    StartBruno(bruno);
    bruno.Emit(ev::GET_PRIVATE_TOURNAMENTS, kBruno);
    auto list = bruno.Wait(ev::USER_GET_PRIVATE_TOURNAMENTS);
    ASSERT_TRUE(list);
    auto rooms = json::FromText<std::vector<protocol::PrivateTournamentData>>(*list);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].tournamentID, room);
    EXPECT_EQ(rooms[0].playerName, "Ania");
    bruno.EmitRecord(ev::JOIN_PRIVATE_TOURNAMENT, protocol::JoinPrivateTournamentData{room, kBruno, "Bruno", 3, 0});
    auto joined = bruno.Wait(ev::USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_SUCCESS);
    ASSERT_TRUE(joined);
    auto j = json::FromText<protocol::PrivateTournamentStatusData>(*joined);
    EXPECT_EQ(j.COINS_VALUE, 100);
    EXPECT_EQ(j.TIME_START, int(now.load()));

    // The creator's window names the opponent and counts five seconds into the map.
    ASSERT_TRUE(StepUntil([&] { return waiting->isOponentReady; }));
    EXPECT_NE(waiting->currentOponentText->plainText().find("Bruno"), std::string::npos);
    EXPECT_FALSE(waiting->cancelButton->gameObject->activeSelf());
    Frames(6);
    EXPECT_EQ(waiting->counterText->text, "5... to start");
    Shot("private-opponent.png");
    auto* bar = InTheMatch();
    ASSERT_TRUE(bar);
    EXPECT_EQ(pd().CurrentLocationInfo.locationType, PlayerData::CCurrentLocation::PrivateTournament);
    EXPECT_EQ(pd().CurrentLocationInfo.timeStart, j.TIME_START);
    EXPECT_EQ(bar->getPlayerType(), 0);

    // Each side sees the other's catches; the server keeps the scores.
    bruno.EmitRecord(ev::SEND_PRIVATE_TOURNAMENT_FISH, protocol::PrivateTournamentFishData{kBruno, "Bruno", room, 0, 3, 1.25f, 0});
    ASSERT_TRUE(StepUntil([&] { return !bar->messageFishInfo->transform.children().empty(); }));
    bar->SendFishTournament(0, 0.42f);
    auto seen = bruno.Wait(ev::USER_CATCH_FISH);
    ASSERT_TRUE(seen);
    EXPECT_EQ(json::FromText<protocol::PlayerCatchFishInfoData>(*seen).playerName, "Ania");
    bar->SendFishTournament(1, 0.3f);
    ASSERT_TRUE(StepUntil([&] { return bar->playerFishvalue == 2 && bar->oponentFishvalue == 1; }, 900));
    EXPECT_EQ(bar->scoresValuesText[0]->text, "2");
    EXPECT_EQ(bar->scoresValuesText[1]->text, "1");
    EXPECT_EQ(bar->scoresBarImage[0]->color, bar->barColorWinner);
    EXPECT_EQ(bar->scoresBarImage[1]->color, bar->barColorNormal);
    EXPECT_EQ(bar->prizepoolValueText->text, "200");
    Shot("private-match.png");

    // Time's up: the server decides, both sides read the same result.
    EndOfMatch(300);
    ASSERT_TRUE(StepUntil([&] { return Find<PrivateTournamentDone>() != nullptr; }, 1500));
    auto* done = Find<PrivateTournamentDone>();
    Frames(3);
    EXPECT_TRUE(done->verdict);
    EXPECT_EQ(done->myPosition, 1);
    EXPECT_TRUE(done->winnerContent->activeSelf());
    EXPECT_FALSE(done->looserContent->activeSelf());
    EXPECT_EQ(done->winerPrizeText->text, "+ 200");
    EXPECT_EQ(done->winerPointsText->text, "+ 16");  // twice Bruno's level 3, and 10
    Shot("private-result.png");
    auto verdict = Ask(bruno, room);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->STATUS, "DONE");
    EXPECT_EQ(verdict->WINNER_ID, pd().playerID);
    EXPECT_EQ(state->Player(pd().playerID)->silver, 1100);  // the server paid its own purse
    EXPECT_EQ(state->Player(kBruno)->silver, 400);

    int points = pd().playerPoints;
    done->closeByTouch();  // too early: nothing
    Frames(5);
    EXPECT_EQ(pd().playerSilverCoins, 900);
    Frames(190);
    done->closeByTouch();
    EXPECT_EQ(pd().playerSilverCoins, 1100);
    EXPECT_EQ(pd().playerPoints, points + 16);
    done->addPrizes();
    EXPECT_EQ(pd().playerSilverCoins, 1100);
    // Back in the menu the trip is over: the lobby, no window, nothing more to collect.
    ASSERT_TRUE(StepUntil([&] { return MainScene::Instance() != nullptr && Find<PrivateTournamentsUI>(); }, 600));
    Frames(60);
    EXPECT_EQ(pd().CurrentLocationInfo.locationType, PlayerData::CCurrentLocation::Start);
    EXPECT_EQ(Find<WaitingTournamentWindow>(), nullptr);
    EXPECT_TRUE(PrivateTournamentManager::Instance()->gamePrivateTournamentsList.empty());
}

TEST_F(PrivatePlay, JoinARoomFromTheListAndEnterWithTheServersStartTime) {
    test::TestClient bruno(url());
    StartBruno(bruno);
    protocol::CreatePrivateTournamentData c;
    c.playerID = kBruno;
    c.mapID = 0;
    c.entryFee = 2000;
    c.duration = 600;
    c.taskID = 2;
    c.methodID = 2;
    c.minLevel = 2;
    c.maxLevel = 8;
    bruno.EmitRecord(ev::CREATE_PRIVATE_TOURNAMENT, c);
    auto refused = bruno.Wait(ev::USER_PRIVATE_TOURNAMENTS_STATUS_READY);
    ASSERT_TRUE(refused);
    EXPECT_EQ(json::FromText<protocol::PrivateTournamentStatusData>(*refused).REASON, "BAD_FEE");
    c.entryFee = 100;
    bruno.EmitRecord(ev::CREATE_PRIVATE_TOURNAMENT, c);
    auto created = bruno.Wait(ev::USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE);
    ASSERT_TRUE(created);

    // A room for levels 6 to 9 is not offered to a player of level 5.
    test::TestClient cyd(url());
    cyd.Login("1a1b2c3d4e5f60718293a4b5", "Cyd");
    c.playerID = "1a1b2c3d4e5f60718293a4b5";
    c.minLevel = 6;
    c.maxLevel = 9;
    cyd.EmitRecord(ev::CREATE_PRIVATE_TOURNAMENT, c);
    ASSERT_TRUE(cyd.Wait(ev::USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE));

    StartAnia(1000);
    OpenLobby();
    auto* lobby = Find<PrivateTournamentsUI>();
    ASSERT_TRUE(StepUntil([&] { return lobby->rowCount() == 1; }));
    ASSERT_EQ(PrivateTournamentManager::Instance()->gamePrivateTournamentsList.size(), 1u);
    auto* row = Find<PrivateTournamentDetails>();
    Frames(3);
    EXPECT_EQ(row->creatorNameText->text, "Bruno");
    EXPECT_EQ(row->entryFeeSilverText->text, "100");
    EXPECT_EQ(row->entryFeeGoldText->text, "2");
    EXPECT_EQ(row->prizepoolCoinsText->text, "200");
    EXPECT_EQ(row->prizepoolRPText->text, "+16 RP");
    EXPECT_EQ(row->durationText->text, "10 " + GameManager::GetText("MINUTES"));
    EXPECT_FALSE(row->EnterButton->gameObject->activeSelf());
    Shot("private-lobby.png");

    // Joined for gold: the server names the fee, the purse follows, the start is the server's.
    row->joinButtons[1]->Press();
    ASSERT_TRUE(StepUntil([&] { return pd().playerGoldCoins == 3; }));
    EXPECT_EQ(pd().playerSilverCoins, 1000);
    ASSERT_TRUE(StepUntil([&] { return Find<WaitingTournamentWindow>() && Find<WaitingTournamentWindow>()->isOponentReady; }));
    auto* bar = InTheMatch();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getPlayerType(), 1);
    EXPECT_GT(pd().CurrentLocationInfo.timeStart, 0);
    EXPECT_EQ(pd().CurrentLocationInfo.methodFishing, 2);
    EXPECT_EQ(bar->participantsText[0]->text, "Bruno");
    // Bruno never fishes: the one fish wins, shown the same on Bruno's side.
    bar->SendFishTournament(5, 2.5f);
    ASSERT_TRUE(StepUntil([&] { return bar->oponentFishvalue > 2.f; }, 900));
    EndOfMatch(600);
    ASSERT_TRUE(StepUntil([&] { return Find<PrivateTournamentDone>() != nullptr; }, 1500));
    EXPECT_EQ(Find<PrivateTournamentDone>()->myPosition, 1);
    auto verdict = Ask(bruno, json::FromText<protocol::PrivateTournamentStatusData>(*created).tournamentID);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->WINNER_ID, pd().playerID);
}

TEST_F(PrivatePlay, CancellingTheWaitGivesTheFeeBackOnceAndTheCreationPanelReturns) {
    StartAnia(500);
    OpenLobby();
    Press(Find<PrivateTournamentsUI>()->gameObject, "CreateButton");
    auto* create = Find<CreateTournament>();
    // A fee the purse cannot pay: the start button stays shut and the fee shows red.
    pd().playerSilverCoins = 40;
    create->validateTournament();
    EXPECT_FALSE(create->StartButton->interactable);
    EXPECT_EQ(create->entryfeeSelectText->color, Color(1, 0, 0, 1));
    pd().playerSilverCoins = 500;
    create->validateTournament();
    EXPECT_TRUE(create->StartButton->interactable);
    Press(create->gameObject, "StartButton");
    ASSERT_TRUE(StepUntil([&] { return Find<WaitingTournamentWindow>() != nullptr; }));
    EXPECT_EQ(pd().playerSilverCoins, 450);
    EXPECT_FALSE(create->gameObject->activeSelf()) << "the window stands in for the creation panel";
    // Esc is the cancel while waiting.
    auto* esc = EscapeClose::Top();
    ASSERT_TRUE(esc && esc->gameObject == Find<WaitingTournamentWindow>()->gameObject);
    esc->onEscape();
    ASSERT_TRUE(StepUntil([&] { return Find<WaitingTournamentWindow>() == nullptr; }, 900));
    EXPECT_EQ(pd().playerSilverCoins, 500);
    EXPECT_EQ(state->Player(pd().playerID)->silver, 500);
    Frames(10);
    EXPECT_TRUE(create->gameObject->activeSelf());
    EXPECT_TRUE(create->StartButton->interactable);
    EXPECT_FALSE(create->creatingText->gameObject->activeSelf());

    // A room that is not open any more: the join is refused, said so, and nothing is taken.
    Press(Find<PrivateTournamentsUI>()->gameObject, "ListButton");
    ServerManager::Instance()->JoinPrivateTournament(999, 0);
    auto* lobby = Find<PrivateTournamentsUI>();
    ASSERT_TRUE(StepUntil([&] { return lobby->noticeText->gameObject->activeSelf(); }));
    EXPECT_EQ(lobby->noticeText->text, GameManager::GetText("PRIVATE_REFUSED_NOT_OPEN"));
    EXPECT_EQ(pd().playerSilverCoins, 500);
    // The longer words of another language still fit their places.
    Press(lobby->gameObject, "CreateButton");
    if (LanguageManager* lm = LanguageManager::Instance()) lm->ChangeLanguage(4);
    Frames(2);
    EXPECT_EQ(create->conditionsSelectText->text, GameManager::GetText("NUMBER_OF_CAUGHT_FISH"));
    Shot("private-create-german.png");
    if (LanguageManager* lm = LanguageManager::Instance()) lm->ChangeLanguage(0);
}

class PrivatePlayAlone : public PrivatePlay {
protected:
    void SetUp() override {
        options.rivalAfter = 60;
        PrivatePlay::SetUp();
    }
};

TEST_F(PrivatePlayAlone, NobodyComesSoARivalTakesTheRoomAndIsShownAsOne) {
    StartAnia();
    OpenLobby();
    Press(Find<PrivateTournamentsUI>()->gameObject, "CreateButton");
    Press(Find<CreateTournament>()->gameObject, "StartButton");
    ASSERT_TRUE(StepUntil([&] { return Find<WaitingTournamentWindow>() != nullptr; }));
    auto* waiting = Find<WaitingTournamentWindow>();
    Frames(30);
    EXPECT_FALSE(waiting->isOponentReady);
    now += 60;
    ASSERT_TRUE(StepUntil([&] { return waiting->isOponentReady; }, 900));
    EXPECT_NE(waiting->currentOponentText->plainText().find("(" + GameManager::GetText("RIVAL") + ")"), std::string::npos);
    auto* bar = InTheMatch();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->last.OPONENT_RIVAL);
    EXPECT_NE(bar->oponentName.find(GameManager::GetText("RIVAL")), std::string::npos);
    // The rival's catches arrive through the match like a person's.
    now += server::TournamentRivals::kMaxGapSeconds;
    ServerManager::Instance()->GetCurrentUnixTime();
    ASSERT_TRUE(StepUntil([&] { return !bar->messageFishInfo->transform.children().empty(); }, 900));
    ASSERT_TRUE(StepUntil([&] { return bar->oponentFishvalue >= 1; }, 900));
    Shot("private-rival.png");
}
