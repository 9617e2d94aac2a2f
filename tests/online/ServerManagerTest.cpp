/*
 * Drives the game's server connection in two ways: over a real socket to a server running in this
 * process, and by handing event names and texts straight to HandleEvent. The socket tests start
 * the server first, because its port is part of the address the game gets, and then step frames
 * until the awaited state shows up. They judge the outcome by the frames sent, the server's log
 * and its state. The direct tests compare the player's profile before and after an answer, which
 * shows both what is taken and what is refused.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <thread>

#include <spdlog/sinks/ostream_sink.h>

#include "core/CatalogLoader.h"
#include "core/OnlineScreens.h"
#include "online/ServerManager.h"
#include "world/AccountStatus.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonCodec.h"
#include "server/GameServer.h"
#include "server/GameState.h"
#include "server/SqliteStorage.h"
#include "support/CoreFixture.h"

using namespace lakeside;

namespace {

// Everything the game's client puts on the wire.
struct Wire {
    // Guards frames, which the socket's send callback appends to while a test may be reading. Read
    // through Events, which takes the lock and returns copies.
    std::mutex m;
    std::vector<std::string> frames;
    std::vector<std::string> Events(const std::string& name) {
        std::lock_guard l(m);
        std::vector<std::string> out;
        // An event frame starts with 42, the Engine.IO message type followed by the Socket.IO
        // event type. The closing quote belongs to the prefix, so that asking for GET_RECORDS
        // would not also match GET_RECORDS_MESSAGE.
        std::string prefix = "42[\"" + name + "\"";
        for (auto& f : frames)
            if (f.rfind(prefix, 0) == 0) out.push_back(f);
        return out;
    }
};

// Holds the server and the game's side of the connection for one test. The server objects refer to
// each other without owning: srv uses state, and state uses storage. They are therefore built from
// storage upwards and taken down the other way round.
class Online : public test::CoreFixture {
protected:
    // Atomic because the server's clock callback and the game's localClock both read it, and the
    // server runs threads of its own.
    std::atomic<int64_t> serverNow{1'800'000'000};
    std::ostringstream serverLog;
    std::unique_ptr<server::SqliteStorage> storage;
    std::unique_ptr<server::GameState> state;
    std::unique_ptr<server::GameServer> srv;
    Wire wire;
    ServerManager* sm = nullptr;

    void TearDown() override {
        // The world owns the ServerManager and with it the socket, whose send callback writes into
        // wire. After this line sm points at a destroyed component.
        world.reset();  // closes the connection first
        if (srv) srv->Stop();
        // The server goes before the state it refers to, and the state before its storage; another
        // order would leave a reference to a dead object.
        srv.reset();
        state.reset();
        storage.reset();
        CoreFixture::TearDown();
    }

    // Must run before MakeOnlineGame when a test needs a live server, since srv->port() has a
    // value to offer only after the start.
    void StartServer() {
        auto log = std::make_shared<spdlog::logger>("online-test", std::make_shared<spdlog::sinks::ostream_sink_mt>(serverLog));
        // ServerLogins counts lines in this log, so the level has to be low enough to let the
        // login lines through.
        log->set_level(spdlog::level::debug);
        storage = std::make_unique<server::SqliteStorage>(dir.file("server.db"));
        state = std::make_unique<server::GameState>(*storage, [this] { return serverNow.load(); });
        server::ServerOptions o;
        // Port 0 asks the system for a free port, which keeps test runs on one machine from
        // colliding. The number it picked is read back with srv->port().
        o.port = 0;
        o.threads = 2;
        srv = std::make_unique<server::GameServer>(o, *state, log);
        srv->Start();
    }

    // The game with a connection object whose frames the test can read.
    void MakeOnlineGame(const std::string& url) {
        // The order matters from here on. The profile is loaded by the first step, so the name set
        // afterwards is not overwritten by it, and the account id is stored before the
        // ServerManager that will use it is created.
        MakeGame();
        Step(0.001f);  // the profile loads on the first step
        PlayerPrefs::SetString(ServerManager::kAccountIdKey, "player-1");
        pd().playerName = "Ann";
        sm = world->CreateObject("ServerManager")->AddComponent<ServerManager>();
        sm->localClock = [this] { return serverNow.load(); };  // the device agrees with the test server
        // With no address the manager keeps whatever socket it has and nothing is recorded in
        // wire; such tests call HandleEvent themselves.
        if (url.empty()) return;
        SocketIoClient::Options o;
        o.url = url;
        // Short delays bring a dropped connection back within a fraction of a second, well inside
        // the five seconds StepUntil allows.
        o.reconnectDelay = 0.05;
        o.reconnectDelayMax = 0.1;
        sm->socket = std::make_unique<SocketIoClient>(o);
        // Set before the next frame is stepped, so that the login frames are recorded too.
        sm->socket->onSend = [this](const std::string& f) {
            std::lock_guard l(wire.m);
            wire.frames.push_back(f);
        };
    }

    // Steps frames until the condition holds (or about five seconds pass).
    bool StepUntil(const std::function<bool()>& done) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step. The sleep gives the server and the network real time to
        // answer, which stepping alone would not.
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // Counts how often "logged in" occurs in the server's log. This is the server's own view, so a
    // login sent by the game but not accepted does not count.
    size_t ServerLogins() {
        std::string s = serverLog.str();
        size_t n = 0;
        for (size_t at = s.find("logged in"); at != std::string::npos; at = s.find("logged in", at + 1)) ++n;
        return n;
    }
    // The whole profile as text, so that one comparison notices a change in any field that is
    // written out.
    std::string ProfileText() { return json::ToText(pd()); }
};

}  // namespace

TEST_F(Online, LogsInTakesTheClockAndLogsInOnceMoreAfterALoss) {
    StartServer();
    MakeOnlineGame("http://127.0.0.1:" + std::to_string(srv->port()));
    // Being logged in is not enough here: the clock arrives as an answer of its own, so the wait
    // covers both.
    ASSERT_TRUE(StepUntil([&] { return sm->isLogged && pd().currentTimeUnix == 1'800'000'000; }));
    EXPECT_FALSE(sm->isLogging);
    EXPECT_EQ(ServerLogins(), 1u);
    // substr(2) takes off the leading 42, because ParseEvent is given the bare event array. The
    // first argument is then read back as the login record.
    auto login = json::FromText<protocol::PlayerLoginData>(
        SocketIo::ParseEvent(wire.Events("USER_LOGING").at(0).substr(2)).FirstArgText());
    EXPECT_EQ(login.playerID, "player-1");
    EXPECT_EQ(login.platform, "Linux");
    EXPECT_EQ(wire.Events("GET_RECORDS_MESSAGE").at(0), "42[\"GET_RECORDS_MESSAGE\",\"player-1\"]");

    // A loss and a recovery between two frames still logs in again, exactly once.
    sm->socket->DropConnection();
    while (sm->socket->connectionCount() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait just above steps no frames, so the manager never gets a frame in which the
    // connection is down. It has to notice the loss by other means and log in a second time.
    ASSERT_TRUE(StepUntil([&] { return ServerLogins() == 2 && sm->isLogged; }));
    // Twenty more frames give a surplus third login the chance to show itself before the counts
    // are checked.
    for (int i = 0; i < 20; ++i) Step(1.f / 60.f);
    EXPECT_EQ(wire.Events("USER_LOGING").size(), 2u);
    EXPECT_EQ(ServerLogins(), 2u);
}

TEST_F(Online, ALandedFishOffersItselfForTheDailyRecord) {
    StartServer();
    MakeOnlineGame("http://127.0.0.1:" + std::to_string(srv->port()));
    ASSERT_TRUE(StepUntil([&] { return sm->isLogged; }));
    // Fish 1 at 2.5 goes the whole way: from the profile through the manager and the socket into
    // the server's records.
    pd().checkDailyrecords(1, 2.5f);
    ASSERT_TRUE(StepUntil([&] { return state->Records().size() == 1; }));
    EXPECT_EQ(state->Records()[0].playerID, "player-1");
    EXPECT_FLOAT_EQ(state->Records()[0].weight, 2.5f);
}

TEST_F(Online, RequestPayloadsFollowTheTextRule) {
    StartServer();
    MakeOnlineGame("http://127.0.0.1:" + std::to_string(srv->port()));
    ASSERT_TRUE(StepUntil([&] { return sm->socket->connected(); }));
    // Zero points are worth sending only as an award: of these two calls the first sends nothing,
    // which is why one SET_POINTS_RANKING frame is expected below.
    sm->SendRankingPoint(0, false);
    sm->SendRankingPoint(0, true);
    sm->GetTournamentParticipants(17);
    sm->CancelMyPrivateTournaments(-3);
    sm->GetRanking(40, 20);
    // GET_RANKINGS is requested last, so once its frame is recorded the earlier ones can be looked
    // up without a wait of their own.
    ASSERT_TRUE(StepUntil([&] { return !wire.Events("GET_RANKINGS").empty(); }));
    auto points = wire.Events("SET_POINTS_RANKING");
    ASSERT_EQ(points.size(), 1u);
    // The text is compared exactly, member order included. Records travel as JSON objects, while a
    // lone number such as 17 or -3 goes without quotes.
    EXPECT_EQ(points[0], R"(42["SET_POINTS_RANKING",{"playerID":"player-1","playerName":"Ann","points":0,"isAward":true}])");
    EXPECT_EQ(wire.Events("GET_TOURNAMENT_PARTICIPANTS").at(0), "42[\"GET_TOURNAMENT_PARTICIPANTS\",17]");
    EXPECT_EQ(wire.Events("DELETE_PRIVATE_TOURNAMENTS").at(0), "42[\"DELETE_PRIVATE_TOURNAMENTS\",-3]");
    EXPECT_EQ(wire.Events("GET_RANKINGS").at(0), R"(42["GET_RANKINGS",{"offset":40,"itemsLimit":20}])");
}

TEST_F(Online, ClockAnswerAndTheDailySpinThreshold) {
    MakeOnlineGame("");
    Step(0.02f);
    gm->MenuShown();  // the wheel waits for the menu; here only the threshold matters
    // The last spin is at 1000, so the limit lies at 1000 + 86400 = 87400. That exact second gives
    // no spin, one second later does, and spinner then takes the new time. Blanks around the
    // number are accepted. Trailing letters, or 4294967296, which is too large for an int, make
    // the clock read 0.
    struct Case {
        const char* text;
        int clock;
        bool spins;
    } cases[] = {
        {"87400", 87400, false},  // exactly 24 h after the last spin
        {"87401", 87401, true},
        {" 90000 ", 90000, true},
        {"12abc", 0, false},
        {"4294967296", 0, false},
        {"", 0, false},
    };
    sm->localClock = [] { return int64_t{90000}; };
    for (auto& c : cases) {
        // The spin time is reset for each case but the clock is not: "12abc" has to bring the
        // 90000 left by the case before it down to 0.
        pd().spinner = 1000;
        sm->HandleEvent("GET_UNIX_TIME", c.text);
        EXPECT_EQ(pd().currentTimeUnix, c.clock) << c.text;
        EXPECT_EQ(pd().spinner, c.spins ? c.clock : 1000) << c.text;
    }
}

TEST_F(Online, LoginDataRecordsAndTheirMessagesReachTheProfile) {
    MakeOnlineGame("");
    Step(0.02f);
    sm->HandleEvent("ON_LOGIN_DATA", R"({"RANKING_POINTS":70,"LEVEL":4,"SILVER_COINS":300,"GOLD_COINS":9})");
    EXPECT_EQ(pd().playerPoints, 70);
    EXPECT_EQ(pd().playerLevel, 4);
    EXPECT_EQ(pd().playerSilverCoins, 300);
    EXPECT_EQ(pd().playerGoldCoins, 9);
    // No frame is stepped after the answer, so the profile must have been saved while the event
    // was handled.
    EXPECT_NE(Stored("PlayerData").find("\"playerSilverCoins\":300"), std::string::npos);

    // An empty answer keeps the messages already held, while a filled one replaces them.
    // DailyRecords, further down, behaves differently: there an empty list does clear it.
    pd().DailyRecordsMessages = {{"player-1", 0, 1.f}};
    sm->HandleEvent("USER_DOWNLOAD_RECORDS_MESSAGES", "[]");
    ASSERT_EQ(pd().DailyRecordsMessages.size(), 1u);
    sm->HandleEvent("USER_DOWNLOAD_RECORDS_MESSAGES",
                    R"([{"playerID":"player-1","fishID":1,"weight":2.5},{"playerID":"player-1","fishID":0,"weight":0.5}])");
    ASSERT_EQ(pd().DailyRecordsMessages.size(), 2u);
    EXPECT_EQ(pd().DailyRecordsMessages[0].fishID, 1);
    EXPECT_FLOAT_EQ(pd().DailyRecordsMessages[1].weight, 0.5f);

    sm->HandleEvent("USER_DOWNLOAD_RECORDS", R"([{"playerID":"x","playerName":"Bob","fishID":1,"weight":3,"mapID":1}])");
    ASSERT_EQ(pd().DailyRecords.size(), 1u);
    EXPECT_EQ(pd().DailyRecords[0].playerName, "Bob");
    EXPECT_EQ(pd().DailyRecords[0].baitID, 0);  // missing members read as zero
    sm->HandleEvent("USER_DOWNLOAD_RECORDS", "[]");
    EXPECT_TRUE(pd().DailyRecords.empty());
    sm->HandleEvent("USER_DOWNLOAD_RECORDS_TIMES", R"({"timeEnd":1800050000,"currentTime":5})");
    EXPECT_EQ(pd().timeRecordsReset, 1800050000);
}

TEST_F(Online, MalformedServerPayloadsLeaveTheProfileUnchanged) {
    MakeOnlineGame("");
    Step(0.02f);
    // The lists and the reset time start out filled, so an answer that wrongly clears them would
    // show up as well as one that adds to them.
    pd().DailyRecords = {{"x", "Bob", "English", 1, 3.f, 0, 1}};
    pd().DailyRecordsMessages = {{"player-1", 0, 1.f}};
    pd().timeRecordsReset = 77;
    std::string before = ProfileText();
    // An answer is taken whole or not at all: one bad entry, such as the fishID "two", rejects the
    // good entry beside it. The table also holds JSON of the wrong kind, a time of 1e12 that no
    // 32-bit int can hold, and fish 99, which the small catalog does not have.
    std::pair<const char*, const char*> cases[] = {
        {"ON_LOGIN_DATA", "{\"RANKING_POINTS\":"},
        {"ON_LOGIN_DATA", R"({"RANKING_POINTS":"lots"})"},
        {"ON_LOGIN_DATA", "[]"},
        {"USER_DOWNLOAD_RECORDS", "not json"},
        {"USER_DOWNLOAD_RECORDS", R"([{"playerID":"x","fishID":1},{"fishID":"two"}])"},
        {"USER_DOWNLOAD_RECORDS_MESSAGES", R"([{"fishID":1},7])"},
        {"USER_DOWNLOAD_RECORDS_TIMES", R"({"timeEnd":1e12})"},
        {"USER_SET_RECORD", R"({"setNewRecord":99,"isBeat":"NO"})"},
        {"USER_BEATEN_RECORD", "{"},
        {"NEW_TOURNAMENT_STARTED", "null"},
    };
    for (auto& [event, text] : cases) {
        sm->HandleEvent(event, text);
        EXPECT_EQ(ProfileText(), before) << event << " " << text;
    }
}

TEST_F(Online, RecordAndTournamentNotices) {
    MakeOnlineGame("");
    Step(0.02f);
    // A reference into the live profile, so q shows new notices as each event is handled.
    auto& q = pd().PlayerQuickNotification;
    q.clear();
    // setNewRecord carries a fish id, not a flag: 1 is the pike and 0 the roach. An isBeat of NO
    // means that nobody was beaten; other text is shown as the beaten player's name.
    sm->HandleEvent("USER_SET_RECORD", R"({"setNewRecord":1,"weight":2.5,"isBeat":"NO"})");
    sm->HandleEvent("USER_SET_RECORD", R"({"setNewRecord":0,"weight":2.5,"isBeat":"Bob"})");
    sm->HandleEvent("USER_BEATEN_RECORD", R"({"setNewRecord":1,"weight":3,"isBeat":"Bob"})");
    sm->HandleEvent("NEW_TOURNAMENT_STARTED", R"({"type":0,"map_id":1})");
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].Text, "NEW_DAILY_RECORD FISH_PIKE");
    EXPECT_EQ(q[0].Image, gm->gameFish[1].image);
    EXPECT_EQ(q[1].Text, "BEAT_DAILY_RECORD FISH_ROACH (<b>Bob</b>) ");
    EXPECT_EQ(q[2].Text, "YOUR_RECORD_HAS_BEATED <b>Bob</b> (FISH_PIKE)");
    EXPECT_EQ(q[3].Text, "NEW_TOURNAMENT_STARTED - Germany");
    // A player already in a tournament is not told that another one has started, so the count
    // stays at 4.
    pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Tournament;
    sm->HandleEvent("NEW_TOURNAMENT_STARTED", R"({"type":0,"map_id":1})");
    EXPECT_EQ(q.size(), 4u);

    // The login event after the ban checks that a later sign-in does not lift it.
    sm->HandleEvent("USER_BANED", "");
    EXPECT_TRUE(sm->isBaned);
    sm->HandleEvent("USER_LOGIN", "");
    EXPECT_TRUE(sm->isBaned);  // never cleared during the run
}

// The notice names the map as the locations catalog does, for every shipped map; an id the
// catalog does not know leaves the name empty.
TEST_F(Online, TournamentNoticesNameEveryMapOfTheCatalog) {
    MakeOnlineGame("");
    Step(0.02f);
    // Swaps the small test catalog's locations for the shipped ones, because the names are looked
    // up there when the event arrives.
    gm->locationsData = CatalogLoader::Load(LAKESIDE_SOURCE_CONTENT).locationsData;
    ASSERT_EQ(gm->locationsData.size(), 10u);
    // The ids beyond the ten maps lie just past the end, below zero and at the largest int. Each
    // still queues exactly one notice, so a bad id must neither read outside the list nor swallow
    // the message.
    const struct {
        int mapId;
        const char* name;
    } cases[] = {{0, "Poland"},  {1, "Germany"}, {2, "France"}, {3, "Norway"}, {4, "Canada"}, {5, "Sweden"},
                 {6, "Ireland"}, {7, "Hungary"}, {8, "Spain"},  {9, "Russia"}, {10, ""},      {-1, ""},
                 {2147483647, ""}};
    auto& q = pd().PlayerQuickNotification;
    for (const auto& c : cases) {
        q.clear();
        sm->HandleEvent("NEW_TOURNAMENT_STARTED", R"({"type":0,"map_id":)" + std::to_string(c.mapId) + "}");
        ASSERT_EQ(q.size(), 1u) << c.mapId;
        EXPECT_EQ(q[0].Text, std::string("NEW_TOURNAMENT_STARTED - ") + c.name) << c.mapId;
    }
}

namespace {
// Stands in for the lobby screen and counts the redraws asked of it. The list starts with one
// entry, so an answer of two rooms gives 2 if it replaces the list and 3 if it is added on.
struct PrivateLobby : Component, PrivateTournamentList, PrivateTournamentScreen {
    std::vector<protocol::PrivateTournamentData> list{protocol::PrivateTournamentData{}};
    int refreshed = 0;
    void ReplaceTournaments(const std::vector<protocol::PrivateTournamentData>& l) override { list = l; }
    void PutTournaments() override { ++refreshed; }
    void RefreshContentAndClear() override {}
    void JoinSuccess() override {}
};
// Stands in for the ranking screen. Pages are appended, so the number of rows tells whether
// another page has arrived.
struct Rankings : Component, RankingScreen {
    std::vector<CRankings> rows;
    CRankings mine;
    int total = 0;
    void PutRankingPage(const std::vector<CRankings>& page) override { rows.insert(rows.end(), page.begin(), page.end()); }
    void SetMyRanking(const CRankings& m, int t) override {
        mine = m;
        total = t;
    }
};
}  // namespace

TEST_F(Online, ScreenAnswersReachOnlyOpenScreens) {
    MakeOnlineGame("");
    auto* lobby = world->CreateObject("Lobby")->AddComponent<PrivateLobby>();
    auto* rankings = world->CreateObject("Rankings")->AddComponent<Rankings>();
    Step(0.02f);
    sm->HandleEvent("USER_GET_PRIVATE_TOURNAMENTS", R"([{"tournamentID":5,"oponentID":"-1"},{"tournamentID":6}])");
    ASSERT_EQ(lobby->list.size(), 2u);
    EXPECT_EQ(lobby->list[1].tournamentID, 6);
    // This answer is a plain word, not JSON, and it means an empty list. The lobby is still
    // redrawn, which brings refreshed to 2.
    sm->HandleEvent("USER_GET_PRIVATE_TOURNAMENTS", "NOT_AVAILABLE");
    EXPECT_TRUE(lobby->list.empty());
    EXPECT_EQ(lobby->refreshed, 2);

    // The server's names differ from the game's: RANKING_POINTS becomes points and AWARDS_GOLD
    // becomes tournamentsWon. The row carries no position, so that stays 0.
    sm->HandleEvent("USER_GET_RANKINGS", R"([{"PLAYER_ID":"a","PLAYER_NAME":"Ann","LEVEL":3,"RANKING_POINTS":50,"AWARDS_GOLD":2}])");
    sm->HandleEvent("USER_GET_MY_RANKING", R"({"position":57,"playerID":"player-1","totalUsers":70})");
    ASSERT_EQ(rankings->rows.size(), 1u);
    EXPECT_EQ(rankings->rows[0].points, 50);
    EXPECT_EQ(rankings->rows[0].tournamentsWon, 2);
    EXPECT_EQ(rankings->rows[0].position, 0);
    EXPECT_EQ(rankings->mine.position, 57);
    EXPECT_EQ(rankings->total, 70);

    // Deactivated, not destroyed: the object still exists, and the page for player b must not be
    // added to its one row.
    rankings->gameObject->SetActive(false);  // the screen was closed
    sm->HandleEvent("USER_GET_RANKINGS", R"([{"PLAYER_ID":"b"}])");
    EXPECT_EQ(rankings->rows.size(), 1u);
}

TEST_F(Online, ALaterDuplicateDestroysItself) {
    MakeOnlineGame("");
    // The second manager is gone after the step, so this pointer must not be followed from then
    // on. The first stays the instance.
    auto* second = world->CreateObject("ServerManager2")->AddComponent<ServerManager>();
    Step(0.02f);
    EXPECT_EQ(ServerManager::Instance(), sm);
    EXPECT_EQ(world->FindObjectsOfType<ServerManager>().size(), 1u);
    (void)second;
}

// The menu's status line follows the connection: offline, signed in, refused.
TEST_F(Online, TheMenuSaysWhetherTheGameIsSignedIn) {
    StartServer();
    MakeOnlineGame("http://127.0.0.1:" + std::to_string(srv->port()));
    // No frame has been stepped since the manager was created, so it cannot have logged in yet.
    EXPECT_EQ(AccountStatus::Line(), GameManager::GetText("CLOUD_NOT_SIGNED_IN"));
    ASSERT_TRUE(StepUntil([&] { return sm->isLogged; }));
    // Compares just the first six characters of the label with the start of the line, which leaves
    // the rest of the line free to differ.
    EXPECT_EQ(AccountStatus::Line().rfind(GameManager::GetText("CLOUD_SIGNED_IN").substr(0, 6), 0), 0u);

    PlayerPrefs::SetString(ServerManager::kAccountSecretKey, std::string(32, '0'));  // not this account's
    // The dropped connection forces a new login, which then uses the secret stored just above.
    sm->socket->DropConnection();
    ASSERT_TRUE(StepUntil([&] { return sm->LoginRefused(); }));
    EXPECT_FALSE(sm->isLogged);
    EXPECT_EQ(AccountStatus::Line(), GameManager::GetText("LOGIN_REFUSED"));
}

// A server that sends nonsense, as a hostile one would: every value outside its range is
// refused and the profile is kept.
TEST_F(Online, ServerValuesOutOfRangeAreRefusedAndTheProfileKept) {
    MakeOnlineGame("");
    Step(0.02f);
    pd().playerSilverCoins = 120;
    pd().playerGoldCoins = 3;
    pd().playerLevel = 2;
    pd().playerPoints = 40;
    pd().currentTimeUnix = 1'800'000'000;
    // The last spin is 100 seconds back, so none is due. Had the far-off clock value been taken, a
    // free spin would have changed spinner as well as the clock.
    pd().spinner = 1'800'000'000 - 100;
    pd().timeRecordsReset = 1'800'000'500;
    pd().DailyRecordsMessages = {{"player-1", 0, 1.f}};
    std::string before = ProfileText();
    // Builds a well-formed list of 5000 entries, with a comma before each one but the first. Each
    // entry is valid by itself, so its length is the reason to refuse it.
    const std::string bigList = [] {
        std::string s = "[";
        for (int i = 0; i < 5000; ++i) s += std::string(i ? "," : "") + R"({"playerID":"player-1","fishID":0,"weight":1})";
        return s + "]";
    }();
    // Most login cases have one bad value among good ones, and the good ones must not slip in: the
    // 70 points of the first case leave the profile at 40. A time is held against the device's
    // clock, so 86400 is as unacceptable as 2147483000.
    std::pair<const char*, std::string> cases[] = {
        {"ON_LOGIN_DATA", R"({"RANKING_POINTS":70,"LEVEL":-3,"SILVER_COINS":300,"GOLD_COINS":9})"},
        {"ON_LOGIN_DATA", R"({"RANKING_POINTS":70,"LEVEL":4,"SILVER_COINS":-1,"GOLD_COINS":9})"},
        {"ON_LOGIN_DATA", R"({"RANKING_POINTS":70,"LEVEL":4,"SILVER_COINS":5,"GOLD_COINS":-2147483648})"},
        {"ON_LOGIN_DATA", R"({"RANKING_POINTS":-5,"LEVEL":4,"SILVER_COINS":5,"GOLD_COINS":1})"},
        {"ON_LOGIN_DATA", R"({"RANKING_POINTS":5,"LEVEL":6,"SILVER_COINS":5,"GOLD_COINS":1})"},  // past the level table
        {"GET_UNIX_TIME", "2147483000"},  // 2038: would date the free spin
        {"GET_UNIX_TIME", "86400"},
        {"USER_DOWNLOAD_RECORDS_TIMES", R"({"timeEnd":2147483000})"},
        {"USER_DOWNLOAD_RECORDS_TIMES", R"({"timeEnd":-1})"},
        {"USER_DOWNLOAD_RECORDS_MESSAGES", R"([{"playerID":"player-1","fishID":999,"weight":1}])"},
        {"USER_DOWNLOAD_RECORDS_MESSAGES", R"([{"playerID":"player-1","fishID":0,"weight":-1}])"},
        {"USER_DOWNLOAD_RECORDS_MESSAGES", bigList},  // thousands of rewards
        {"USER_JOIN_TOURNAMENT", R"({"COINS_TYPE":0,"COINS_VALUE":-100000,"JOINED":"YES"})"},
    };
    for (auto& [event, text] : cases) {
        sm->HandleEvent(event, text);
        EXPECT_EQ(ProfileText(), before) << event << " " << text.substr(0, 80);
    }
    // Honest answers are still taken.
    sm->HandleEvent("GET_UNIX_TIME", "1800000100");
    EXPECT_EQ(pd().currentTimeUnix, 1'800'000'100);
    sm->HandleEvent("ON_LOGIN_DATA", R"({"RANKING_POINTS":70,"LEVEL":4,"SILVER_COINS":300,"GOLD_COINS":9})");
    EXPECT_EQ(pd().playerSilverCoins, 300);
}

// Progress made while the server was away is not undone by its older copy at the next login.
TEST_F(Online, ANewerLocalSnapshotWinsOverTheServersOlderCopy) {
    StartServer();
    // Remembered because the game keeps the address it was given: the second server has to open on
    // the same port to be found again.
    const uint16_t port = srv->port();
    MakeOnlineGame("http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(StepUntil([&] { return sm->isLogged; }));
    pd().playerSilverCoins = 500;
    pd().playerLevel = 3;
    sm->SendAllPlayerSaveData();
    // The server must hold the 500 before it stops, otherwise there would be no older copy to
    // compete with the local one.
    ASSERT_TRUE(StepUntil([&] { auto p = state->Player("player-1"); return p && p->silver == 500; }));

    // The server goes away; the player fishes on and comes back to the menu (a snapshot that
    // cannot be sent).
    srv->Stop();
    // The manager has to notice the loss first, so that the next save falls in the time without a
    // server.
    ASSERT_TRUE(StepUntil([&] { return !sm->isLogged; }));
    pd().playerSilverCoins = 900;
    pd().playerLevel = 4;
    sm->SendAllPlayerSaveData();

    server::ServerOptions o;
    o.port = port;
    o.threads = 2;
    // The new server gets the same state, so it still knows the 500. It is constructed before the
    // old object is destroyed, which makes the Stop above necessary to free the port.
    srv = std::make_unique<server::GameServer>(o, *state, std::make_shared<spdlog::logger>("again"));
    srv->Start();
    ASSERT_TRUE(StepUntil([&] { return sm->isLogged; }));
    // The server's copy said 500; the game kept its own and sent it.
    ASSERT_TRUE(StepUntil([&] { auto p = state->Player("player-1"); return p && p->silver == 900; }));
    // Leaves time for a late login answer to be handled; if it carried the old copy, the checks
    // below would find 500 again.
    for (int i = 0; i < 20; ++i) Step(1.f / 60.f);
    EXPECT_EQ(pd().playerSilverCoins, 900);
    EXPECT_EQ(pd().playerLevel, 4);
    EXPECT_EQ(state->Player("player-1")->level, 4);

    // Another installation of the same account (no count of its own) takes the server's copy.
    PlayerPrefs::SetInt(ServerManager::kSnapshotVersionKey, 0);
    pd().playerSilverCoins = 1;
    // Built with the version the server holds now, while the local count has just been set to 0.
    // The 900 silver in the answer must therefore replace the local 1.
    sm->HandleEvent("ON_LOGIN_DATA", json::ToText(protocol::OnGetDataLogin{0, 4, 900, 0, state->Player("player-1")->snapshotVersion}));
    EXPECT_EQ(pd().playerSilverCoins, 900);
}

// Coins move when the server's answer arrives, not when the request is made. No screen exists in
// this test, so the bookkeeping cannot depend on one.
TEST_F(Online, PrivateTournamentFeesFollowTheServersAnswersWithOrWithoutAScreen) {
    MakeOnlineGame("");
    Step(0.02f);
    pd().playerSilverCoins = 500;
    pd().playerGoldCoins = 4;
    // The answer has no COINS_TYPE, which reads as 0 and means silver: 500 - 150 = 350, and the
    // cancellation brings back the same 150. The join below has type 1, gold, so 4 - 3 = 1.
    sm->HandleEvent("USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE", R"({"tournamentID":7,"COINS_VALUE":150})");
    EXPECT_EQ(pd().playerSilverCoins, 350);
    sm->HandleEvent("USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE", R"({"tournamentID":7,"COINS_VALUE":150})");
    EXPECT_EQ(pd().playerSilverCoins, 500);
    sm->HandleEvent("USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_SUCCESS", R"({"tournamentID":8,"COINS_TYPE":1,"COINS_VALUE":3})");
    EXPECT_EQ(pd().playerGoldCoins, 1);
    // A refusal and an answer without coins move nothing.
    sm->HandleEvent("USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_FAILED", R"({"tournamentID":9,"REASON":"TAKEN"})");
    sm->HandleEvent("USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE", "");
    EXPECT_EQ(pd().playerSilverCoins, 500);
    // A fee the purse cannot pay is not taken: the room is called off, and its refund not taken.
    sm->HandleEvent("USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE", R"({"tournamentID":10,"COINS_VALUE":900})");
    EXPECT_EQ(pd().playerSilverCoins, 500);
    // Room 10 took nothing, so its refund has to be ignored; adding it would give 500 + 900 =
    // 1400. The amount is the same in both answers, so the manager must tell a paid room from an
    // unpaid one.
    sm->HandleEvent("USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE", R"({"tournamentID":10,"COINS_VALUE":900})");
    EXPECT_EQ(pd().playerSilverCoins, 500);
}
