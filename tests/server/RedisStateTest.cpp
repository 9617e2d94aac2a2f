// The live state several server processes share on a real Redis: the ranking's order, the
// daily records taken by one process only, their rounds, and notices that reach a player
// connected to another process.
#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <limits>
#include <thread>

#include "RedisFixture.h"
#include "ServerFixture.h"
#include "server/PlayerBus.h"
#include "server/RankingIndex.h"
#include "server/RedisDailyRecordBook.h"
#include "server/RedisNameRegistry.h"
#include "server/RedisRankingBoard.h"
#include "server/ScheduleLease.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;
using server::RankingBoard;

namespace {
struct Ranked {
    std::string id;
    int points;
    double weight;
};

std::string Row(const std::string& id) { return "{\"id\":\"" + id + "\"}"; }

// Every id of the tree in order, and the same read from the board.
std::vector<std::string> TreeOrder(const server::RankingIndex& tree) { return tree.Page(0, tree.size() + 1); }
std::vector<std::string> BoardOrder(RankingBoard& board, size_t offset, size_t limit) {
    std::string text;
    board.AppendPage(offset, limit, text);
    std::vector<std::string> ids;
    for (size_t at = 0; (at = text.find("\"id\":\"", at)) != std::string::npos;) {
        at += 6;
        ids.push_back(text.substr(at, text.find('"', at) - at));
    }
    return ids;
}
}  // namespace

using RedisRanking = RedisFixture;

TEST_F(RedisRanking, OrdersTiesExactlyAsTheTree) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ties of points, of weight, of both; ids that are prefixes of each other or differ in case
    // or in bytes past ASCII; the ends of both ranges.
    const std::vector<Ranked> table = {
        {"b", 10, 2.5},    {"a", 10, 2.5},      {"ab", 10, 2.5},      {"B", 10, 2.5},   {"\xc3\xa9", 10, 2.5},
        {"c", 10, 2.4999}, {"d", 10, 1e-300},   {"e", 10, 0.0},       {"f", 10, -0.0},  {"g", 10, nan},
        {"h", 10, -1.0},   {"i", 10, 1e300},    {"j", 11, 0.0},       {"k", 9, 99.0},   {"l", 0, 0.0},
        {"m", -5, 3.0},    {"n", 2147483647, 0}, {"o", -2147483647, 0}, {"p", 10, 2.5000000000000004},
    };
    server::RankingIndex tree;
    server::RedisRankingBoard board(*redis, prefix);
    for (auto& r : table) {
        tree.Update(r.id, r.points, r.weight, Row(r.id));
        board.Update({r.id, r.points, r.weight, Row(r.id)});
    }
    ASSERT_TRUE(board.Sync());
    EXPECT_EQ(BoardOrder(board, 0, 100), TreeOrder(tree));

    // Players move (both ways) and leave; the orders stay equal.
    for (auto& [id, points, weight] : std::vector<Ranked>{{"a", 12, 0.5}, {"n", 1, 1}, {"e", 10, 2.5}}) {
        tree.Update(id, points, weight, Row(id));
        board.Update({id, points, weight, Row(id)});
    }
    tree.Remove("b");
    board.Remove("b");
    board.Remove("nobody");
    ASSERT_TRUE(board.Sync());
    EXPECT_EQ(BoardOrder(board, 0, 100), TreeOrder(tree));
    for (auto& r : table) {
        auto place = board.PlaceOf(r.id);
        EXPECT_EQ(place.total, tree.size());
        EXPECT_EQ(place.position, tree.PositionOf(r.id)) << r.id;
    }
}

TEST_F(RedisRanking, PagesAndPositions) {
    server::RankingIndex tree;
    server::RedisRankingBoard board(*redis, prefix);
    std::vector<RankingBoard::Row> rows;
    for (int i = 0; i < 45; ++i) {
        std::string id = "p" + std::to_string(i);
        tree.Update(id, i % 7, i * 0.25, Row(id));
        rows.push_back({id, i % 7, i * 0.25, Row(id)});
    }
    board.UpdateMany(rows);  // the start-up path, pipelined
    for (auto [offset, limit] : std::vector<std::pair<size_t, size_t>>{{0, 20}, {20, 20}, {40, 20}, {60, 20}, {44, 1}})
        EXPECT_EQ(BoardOrder(board, offset, limit), tree.Page(offset, limit)) << offset;
    EXPECT_EQ(board.PlaceOf("p13").position, tree.PositionOf("p13"));
    auto unknown = board.PlaceOf("nobody");
    EXPECT_EQ(unknown.total, 45u);
    EXPECT_FALSE(unknown.position);
}

// Two game states, as two processes would have, each with its own file for the accounts and
// one Redis between them.
class TwoProcesses : public RedisFixture {
protected:
    TempDir dir;
    std::atomic<int64_t> now{1'800'000'000};
    std::unique_ptr<server::SqliteStorage> storageA, storageB;
    std::unique_ptr<server::GameState> a, b;
    std::vector<server::RedisRankingBoard*> boards;  // owned by the states

    void SetUp() override {
        RedisFixture::SetUp();
        if (IsSkipped()) return;
        storageA = std::make_unique<server::SqliteStorage>(dir.file("a.db"));
        storageB = std::make_unique<server::SqliteStorage>(dir.file("b.db"));
        a = MakeState(*storageA);
        b = MakeState(*storageB);
    }
    void TearDown() override {
        a.reset();  // their last ranking changes land before the keys are removed
        b.reset();
        RedisFixture::TearDown();
    }
    std::unique_ptr<server::GameState> MakeState(server::Storage& storage) {
        server::GameState::LiveStores live;
        auto board = std::make_unique<server::RedisRankingBoard>(*redis, prefix);
        boards.push_back(board.get());
        live.ranking = std::move(board);
        live.records = std::make_unique<server::RedisDailyRecordBook>(*redis, prefix);
        live.names = std::make_unique<server::RedisNameRegistry>(*redis, prefix);
        live.sharedAccounts = true;
        auto catalog = server::ServerCatalog::Load(server::ServerCatalog::FindContentDir({}));
        return std::make_unique<server::GameState>(storage, std::move(catalog), [this] { return now.load(); },
                                                   std::move(live));
    }
    // A first login; the secret it was given.
    static std::string LogIn(server::GameState& s, const std::string& id, const std::string& name) {
        auto r = s.Login(PlayerLoginData{id, name, "Linux", "English", ""});
        EXPECT_EQ(r.outcome, server::GameState::LoginOutcome::Ok) << id;
        return r.newSecret;
    }
};

TEST_F(TwoProcesses, ExactlyOneTakesARecordBothOffer) {
    LogIn(*a, "ann", "Ann");
    LogIn(*b, "bob", "Bob");
    constexpr int kSpecies = 30;
    std::barrier start(2);
    std::vector<int> wonByA(kSpecies), wonByB(kSpecies);
    auto offer = [&](server::GameState& s, const std::string& id, std::vector<int>& won) {
        for (int fish = 0; fish < kSpecies; ++fish) {
            start.arrive_and_wait();
            won[size_t(fish)] = s.CheckRecord(id, SendFishData{id, fish, 2.5f, 0, 0}).isRecord;
        }
    };
    std::thread ta(offer, std::ref(*a), "ann", std::ref(wonByA));
    std::thread tb(offer, std::ref(*b), "bob", std::ref(wonByB));
    ta.join();
    tb.join();
    for (int fish = 0; fish < kSpecies; ++fish) EXPECT_EQ(wonByA[size_t(fish)] + wonByB[size_t(fish)], 1) << fish;

    // Both processes show the same holders; a heavier fish beats the other process's holder.
    auto records = a->Records();
    ASSERT_EQ(records.size(), size_t(kSpecies));
    EXPECT_EQ(json::ToText(records), json::ToText(b->Records()));
    std::string holder = records[0].playerID;
    auto& other = holder == "ann" ? *b : *a;
    std::string challenger = holder == "ann" ? "bob" : "ann";
    auto beat = other.CheckRecord(challenger, SendFishData{challenger, 0, 2.75f, 0, 0});
    EXPECT_TRUE(beat.isRecord);
    EXPECT_EQ(beat.beatenPlayer, holder);
    EXPECT_FALSE(other.CheckRecord(challenger, SendFishData{challenger, 0, 2.75f, 0, 0}).isRecord);  // equal: no record
}

TEST_F(TwoProcesses, ARoundEndsOnceAndItsMessagesAreClearedOnce) {
    LogIn(*a, "ann", "Ann");
    LogIn(*b, "bob", "Bob");
    ASSERT_TRUE(a->CheckRecord("ann", SendFishData{"ann", 4, 1.5f, 0, 0}).isRecord);
    ASSERT_TRUE(b->CheckRecord("bob", SendFishData{"bob", 2, 3.0f, 0, 0}).isRecord);
    int64_t end = a->RecordsTimes().timeEnd;
    EXPECT_EQ(b->RecordsTimes().timeEnd, end);

    now = end;  // both ask at once at the round's end: it ends once
    std::thread t([&] { b->EndRecordsRoundIfDue(); });
    a->EndRecordsRoundIfDue();
    t.join();
    EXPECT_TRUE(a->Records().empty());
    EXPECT_EQ(b->RecordsTimes().timeEnd, end + server::GameState::kRoundSeconds);
    auto mine = b->RecordMessages("ann");  // asked on the other process
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].fishID, 4);
    EXPECT_FLOAT_EQ(mine[0].weight, 1.5f);

    // A message of a round that ends after the delivery waits for the next one.
    ASSERT_TRUE(a->CheckRecord("ann", SendFishData{"ann", 7, 2.0f, 0, 0}).isRecord);
    now = end + server::GameState::kRoundSeconds;
    a->EndRecordsRoundIfDue();
    b->ClearRecordMessages("ann");
    auto left = a->RecordMessages("ann");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].fishID, 7);
    a->ClearRecordMessages("ann");
    EXPECT_TRUE(b->RecordMessages("ann").empty());
    EXPECT_EQ(a->RecordMessages("bob").size(), 1u);
}

TEST_F(TwoProcesses, RankingIsOneForBoth) {
    LogIn(*a, "ann", "Ann");
    LogIn(*b, "bob", "Bob");
    a->AddPoints("ann", 50, false);
    b->AddPoints("bob", 70, false);
    for (auto* board : boards) ASSERT_TRUE(board->Sync());  // written behind the handlers
    auto page = a->RankingPage(0, 10);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].PLAYER_ID, "bob");
    // Each asks for its own player, who is logged in there.
    EXPECT_EQ(a->MyRanking("ann").position, 2);
    EXPECT_EQ(a->MyRanking("ann").totalUsers, 2);
    EXPECT_EQ(b->MyRanking("bob").position, 1);
}

TEST_F(TwoProcesses, ANameGoesToOnePlayerWhateverProcessAsks) {
    LogIn(*a, "ann", "Ann");
    LogIn(*b, "bob", "Bob");
    EXPECT_FALSE(b->ClaimName("bob", "ANN")) << "case does not matter, across processes too";
    // Both want the same free name at once: one gets it.
    for (int round = 0; round < 10; ++round) {
        std::string wanted = "Lee" + std::to_string(round);
        bool byA = false, byB = false;
        std::barrier start(2);
        std::thread t([&] {
            start.arrive_and_wait();
            byB = b->ClaimName("bob", wanted);
        });
        start.arrive_and_wait();
        byA = a->ClaimName("ann", wanted);
        t.join();
        EXPECT_NE(byA, byB) << wanted;
    }
    // A name let go is free again, on the other process as well.
    ASSERT_TRUE(a->ClaimName("ann", "Annika"));
    EXPECT_TRUE(b->ClaimName("bob", "ann"));
}

TEST_F(TwoProcesses, ALoginReadsTheAccountOtherProcessesWrote) {
    // Both processes on one file here, as they would share one database.
    std::string secret = LogIn(*a, "ann", "Ann");
    a->Flush();
    b.reset();
    boards.pop_back();
    storageB = std::make_unique<server::SqliteStorage>(dir.file("a.db"));
    b = MakeState(*storageB);
    PlayerLoginData login{"ann", "Ann", "Linux", "English", secret};
    ASSERT_EQ(b->Login(login).outcome, server::GameState::LoginOutcome::Ok);
    b->Flush();
    a->AddPoints("ann", 40, false);
    a->Flush();
    // The player comes back through b, which must not answer from its old copy.
    auto again = b->Login(login);
    ASSERT_EQ(again.outcome, server::GameState::LoginOutcome::Ok);
    EXPECT_EQ(b->Player("ann")->points, 40);
}

// Two game servers sharing one Redis, each with its own players' file.
class TwoServers : public TwoProcesses {
protected:
    std::shared_ptr<spdlog::logger> serverLog;
    server::ServerOptions options;
    std::unique_ptr<server::RedisClient> redisA, redisB;  // each process has its own subscriber
    const std::string nameA = "test-" + std::to_string(getpid()) + "-a", nameB = "test-" + std::to_string(getpid()) + "-b";
    std::unique_ptr<server::PlayerBus> busA, busB;
    std::unique_ptr<server::GameServer> srvA, srvB;

    void SetUp() override {
        TwoProcesses::SetUp();
        if (IsSkipped()) return;
        serverLog = log;
        options.address = "127.0.0.1";
        options.port = 0;
        options.threads = 2;
        options.newAccountsPerAddressPerMinute = 0;
        server::RedisClient::Options o;
        o.url = url;
        o.clientName = nameA;
        redisA = std::make_unique<server::RedisClient>(o, log);
        o.clientName = nameB;
        redisB = std::make_unique<server::RedisClient>(o, log);
        busA = std::make_unique<server::PlayerBus>(*redisA, prefix, log);
        busB = std::make_unique<server::PlayerBus>(*redisB, prefix, log);
        srvA = std::make_unique<server::GameServer>(options, *a, log);
        srvB = std::make_unique<server::GameServer>(options, *b, log);
        srvA->UseCluster(busA.get(), nullptr);
        srvB->UseCluster(busB.get(), nullptr);
        srvA->Start();
        srvB->Start();
    }
    void TearDown() override {
        if (srvA) srvA->Stop();
        if (srvB) srvB->Stop();
        srvA.reset();
        srvB.reset();
        TwoProcesses::TearDown();
    }
    static std::string Url(server::GameServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()); }
};

TEST_F(TwoServers, ABeatenRecordReachesItsHolderOnTheOtherProcess) {
    TestClient ann(Url(*srvA)), bob(Url(*srvB));
    ann.Login("ann", "Ann");
    bob.Login("bob", "Bob");
    ann.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"ann","fishID":3,"weight":2.5,"baitID":1,"mapID":0})");
    EXPECT_EQ(json::FromText<NewRecordData>(ann.Wait("USER_SET_RECORD").value_or("{}")).isBeat, "NO");

    bob.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"bob","fishID":3,"weight":3.0,"baitID":2,"mapID":4})");
    EXPECT_EQ(json::FromText<NewRecordData>(bob.Wait("USER_SET_RECORD").value_or("{}")).isBeat, "Ann");
    auto beaten = ann.Wait("USER_BEATEN_RECORD");
    ASSERT_TRUE(beaten) << "the notice did not cross to the other process";
    auto d = json::FromText<NewRecordData>(*beaten);
    EXPECT_EQ(d.setNewRecord, 3);
    EXPECT_EQ(d.isBeat, "Bob");
    EXPECT_FALSE(bob.Received("USER_BEATEN_RECORD"));

    // Online on the other process counts as online; a player who left is nowhere.
    EXPECT_TRUE(srvB->IsOnline("ann"));
    ann.client.reset();
    for (int i = 0; i < 500 && srvB->IsOnline("ann"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(srvB->IsOnline("ann"));
}

TEST_F(TwoServers, NewsForEveryoneReachesBothProcessesOnce) {
    TestClient ann(Url(*srvA)), bob(Url(*srvB));
    ann.Login("ann", "Ann");
    bob.Login("bob", "Bob");
    // Both processes run the tournament schedule, which may announce a real tournament while
    // the test runs: only this news, on a map no tournament uses, is counted.
    srvA->SendToAll(SocketIo::EventFrameJson("NEW_TOURNAMENT_STARTED", R"({"type":0,"map_id":99})"));
    auto ours = [](TestClient& c, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            auto news = c.Wait("NEW_TOURNAMENT_STARTED", std::max(left, std::chrono::milliseconds(0)));
            if (!news) return false;
            if (news->find("\"map_id\":99") != std::string::npos) return true;
        }
    };
    EXPECT_TRUE(ours(ann, std::chrono::seconds(5)));
    EXPECT_TRUE(ours(bob, std::chrono::seconds(5)));
    ann.Sync();
    EXPECT_FALSE(ours(ann, std::chrono::milliseconds(200)));  // not its own echo
}

TEST_F(TwoServers, EveryConnectionIsMadeAgainAfterRedisDropsThem) {
    TestClient ann(Url(*srvA)), bob(Url(*srvB));
    ann.Login("ann", "Ann");
    bob.Login("bob", "Bob");
    ann.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"ann","fishID":3,"weight":2.5,"baitID":1,"mapID":0})");
    ASSERT_TRUE(ann.Wait("USER_SET_RECORD"));

    // Redis drops every connection of both processes, the subscribers' among them.
    std::string list = redis->Command({"CLIENT", "LIST"}).text;
    int dropped = 0;
    for (size_t at = 0, end; at < list.size(); at = end + 1) {
        end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(at, end - at);
        if (line.find(" name=" + nameA + " ") == std::string::npos && line.find(" name=" + nameB + " ") == std::string::npos)
            continue;
        std::string id = line.substr(3, line.find(' ') - 3);  // "id=N ..."
        dropped += static_cast<int>(redis->Command({"CLIENT", "KILL", "ID", id}).integer);
    }
    EXPECT_GE(dropped, 4);  // at least each process's subscriber and one connection for commands
    auto subscribed = [&](server::PlayerBus& bus) {
        auto r = redis->Command({"PUBSUB", "NUMSUB", prefix + "bus:" + bus.processId()});
        return r.items.size() == 2 && r.items[1].integer == 1;
    };
    for (int i = 0; i < 300 && !(subscribed(*busA) && subscribed(*busB)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(subscribed(*busA) && subscribed(*busB)) << "a subscriber did not come back";

    // The connections dropped while idle are noticed before use: nothing is lost.
    bob.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"bob","fishID":3,"weight":3.0,"baitID":2,"mapID":4})");
    EXPECT_TRUE(bob.Wait("USER_SET_RECORD")) << "process b did not reach redis again";
    EXPECT_TRUE(ann.Wait("USER_BEATEN_RECORD")) << "the notice did not cross after the reconnect";
}

using RedisLease = RedisFixture;

TEST_F(RedisLease, OneHolderAtATimeAndAStandbyTakesOver) {
    using namespace std::chrono_literals;
    server::ScheduleLease first(*redis, prefix, "one", log, 600ms), second(*redis, prefix, "two", log, 600ms);
    EXPECT_TRUE(first.Tick());
    EXPECT_FALSE(second.Tick());
    EXPECT_TRUE(first.Tick());  // renewed
    first.Release();
    EXPECT_TRUE(second.Tick());
    // A holder that stops renewing loses it to the standby once it expires, and learns so.
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(first.Tick());
    EXPECT_FALSE(second.Tick());
    EXPECT_FALSE(second.held());
}

TEST(RedisAddress, ParsesAndNeverShowsThePassword) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* user;
        const char* password;
        int db;
        const char* shown;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380", "127.0.0.1", 6380, "", "", 0, "redis://127.0.0.1:6380"},
        {"redis://cache", "cache", 6379, "", "", 0, "redis://cache:6379"},
        {"redis://:s3cret@cache:7000/2", "cache", 7000, "", "s3cret", 2, "redis://***@cache:7000/2"},
        {"redis://game:p@ss:w@rd@cache/1", "cache", 6379, "game", "p@ss:w@rd", 1, "redis://game:***@cache:6379/1"},
        {"redis://[::1]:6390", "::1", 6390, "", "", 0, "redis://[::1]:6390"},
    };
    for (auto& c : cases) {
        auto u = server::RedisUrl::Parse(c.url);
        EXPECT_EQ(u.host, c.host) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(u.user, c.user) << c.url;
        EXPECT_EQ(u.password, c.password) << c.url;
        EXPECT_EQ(u.db, c.db) << c.url;
        EXPECT_EQ(u.Shown(), c.shown) << c.url;
    }
    for (const char* bad : {"http://cache", "redis://", "redis://cache:0", "redis://cache:99999", "redis://cache:x",
                            "redis://:hunter2@cache/x"}) {
        try {
            server::RedisUrl::Parse(bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos);
        }
    }
}

TEST(RedisAddress, AnUnreachableServerIsAClearErrorAndNoWait) {
    auto log = std::make_shared<spdlog::logger>("test-redis");
    server::RedisClient::Options o;
    o.url = "redis://:hunter2@127.0.0.1:1";  // nothing listens on port 1
    server::RedisClient client(o, log);
    try {
        client.Check();
        FAIL() << "connected to nothing";
    } catch (const server::RedisError& e) {
        EXPECT_NE(std::string(e.what()).find("127.0.0.1:1"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos);
    }
    // Within the back-off the next call fails at once instead of trying again.
    EXPECT_THROW(client.Command({"PING"}), server::RedisError);
}
