// Three real lakeside-server processes on one PostgreSQL and one Redis, each game on a known
// process: a record beaten across processes, one ranking, one public tournament; then the
// process running the schedule is killed and the survivors carry on with everything the games
// were told. And the handover rule itself, in one process: a tournament that ran out while
// nobody held the schedule is settled by the next holder.
#include <gtest/gtest.h>

#include <spdlog/sinks/null_sink.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/json/JsonHelper.h"
#include "server/GameState.h"
#include "server/PgScratchSchema.h"
#include "server/SqliteStorage.h"
#include "server/TournamentRunner.h"
#include "RedisFixture.h"
#include "ServerFixture.h"
#include "ServerProgram.h"
#include "TestDatabase.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLeaseMs = 1000;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls until `done` holds or the limit passes; the check is the condition, never the wait.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

template <class T>
T Ask(TestClient& c, const std::string& event, std::optional<std::string> payload, const std::string& answer) {
    c.Emit(event, std::move(payload));
    return json::FromText<T>(c.Wait(answer).value_or("{}"));
}

template <class T>
std::vector<T> AskList(TestClient& c, const std::string& event, std::optional<std::string> payload, const std::string& answer) {
    c.Emit(event, std::move(payload));
    return JsonHelper::FromJson<T>(JsonHelper::fixJson(c.Wait(answer).value_or("[]")));
}

TournamentJoinedData Join(TestClient& c, const JoinTournamentData& join) {
    c.EmitRecord("JOIN_TOURNAMENT", join);
    return json::FromText<TournamentJoinedData>(c.Wait("USER_JOIN_TOURNAMENT").value_or("{}"));
}

// "ann:2,bob:1": who stands where, and with what.
std::string Standings(TestClient& c, int tournament) {
    std::string s;
    for (auto& p : AskList<CParticipants>(c, "GET_TOURNAMENT_PARTICIPANTS", std::to_string(tournament),
                                          "USER_GET_TOURNAMENT_PARTICIPANTS"))
        s += (s.empty() ? "" : ",") + p.playerID + ":" + std::to_string(static_cast<int>(p.value));
    return s;
}

std::string RankingOrder(TestClient& c) {
    std::string s;
    for (auto& r : AskList<RankingEntry>(c, "GET_RANKINGS", R"({"offset":0,"itemsLimit":10})", "USER_GET_RANKINGS"))
        s += (s.empty() ? "" : ",") + r.PLAYER_ID + ":" + std::to_string(r.RANKING_POINTS);
    return s;
}

// The game's whole profile as it sends it: its points too.
PlayerDataStorage Snapshot(const std::string& id, const std::string& name, int points, int silver, int gold, int version) {
    PlayerDataStorage s;
    s.playerId = id;
    s.playerName = name;
    s.rangingPoints = points;
    s.playerlevel = 4;
    s.silverCoins = silver;
    s.goldCoins = gold;
    s.snapshotVersion = version;
    return s;
}

class ClusterOfThree : public RedisFixture {
protected:
    TempDir dir;
    std::unique_ptr<server::PgScratchSchema> schema;

    void SetUp() override {
        RedisFixture::SetUp();
        if (IsSkipped()) return;
        if (!TestPostgresUrl())
            GTEST_SKIP() << "LAKESIDE_TEST_POSTGRES_URL is not set: no PostgreSQL for the processes to share; "
                            "eval \"$(scripts/test-services.sh start)\" starts one";
        schema = std::make_unique<server::PgScratchSchema>(TestPostgresUrl(), "cluster");
        // Two tournaments in turn, so a new one is told apart from the first.
        std::ofstream(dir.file("tournaments.json"))
            << R"({"Items":[{"mapID":0,"type":0,"entryFee":50,"duration":600,"maxParticipants":10,"weather":1,"day":1},)"
               R"({"mapID":2,"type":1,"entryFee":100,"duration":600,"maxParticipants":10,"weather":0,"day":0}]})";
        SetClockAhead(0);
    }
    void SetClockAhead(int64_t seconds) {
        // Written whole under another name, so a process never reads half a number.
        std::ofstream(dir.file("clock.tmp")) << seconds << "\n";
        std::rename(dir.file("clock.tmp").c_str(), dir.file("clock").c_str());
    }
    std::unique_ptr<ServerProcess> Start(const std::string& name) {
        auto p = std::make_unique<ServerProcess>(
            schema->url(),
            std::vector<std::string>{"--redis", url, "--redis-prefix", prefix, "--schedule-lease-ms", std::to_string(kLeaseMs),
                                     "--tournament-schedule", dir.file("tournaments.json"), "--rivals", "0",
                                     "--clock-offset-file", dir.file("clock")},
            dir.file(name + ".log"));
        EXPECT_FALSE(p->url().empty()) << name << " did not start:\n" << ReadFile(dir.file(name + ".log"));
        return p;
    }
    std::string Logs() { return "a:\n" + ReadFile(dir.file("a.log")) + "b:\n" + ReadFile(dir.file("b.log")) + "c:\n" + ReadFile(dir.file("c.log")); }
};

}  // namespace

TEST_F(ClusterOfThree, GamesOnThreeProcessesShareEverythingAndOutliveTheScheduleOwner) {
    // A runs alone until it holds the lease and has started a tournament.
    auto a = Start("a");
    ASSERT_FALSE(a->url().empty());
    auto ann = std::make_unique<TestClient>(a->url());
    ann->Login("ann", "Ann");
    TournamentData first;
    ASSERT_TRUE(Eventually([&] {
        first = Ask<TournamentData>(*ann, "GET_CURRENT_TOURNAMENT", std::nullopt, "USER_GET_CURRENT_TOURNAMENT");
        return first.ID > 0;
    })) << Logs();
    auto b = Start("b"), c = Start("c");
    ASSERT_FALSE(b->url().empty() || c->url().empty());
    TestClient bob(b->url()), cleo(c->url());
    bob.Login("bob", "Bob");
    cleo.Login("cleo", "Cleo");
    std::vector<TestClient*> everywhere{ann.get(), &bob, &cleo};

    // Purses and levels from the games' snapshots, then points: each acknowledged by an answer.
    ann->EmitRecord("UPDATE_PLAYER_DATA", Snapshot("ann", "Ann", 0, 700, 3, 1));
    bob.EmitRecord("UPDATE_PLAYER_DATA", Snapshot("bob", "Bob", 0, 400, 3, 1));
    ann->EmitRecord("SET_POINTS_RANKING", SendRankingPointsData{"ann", "Ann", 120, false});
    bob.EmitRecord("SET_POINTS_RANKING", SendRankingPointsData{"bob", "Bob", 80, false});
    ann->Sync();
    bob.Sync();

    // A daily record taken on A and beaten from B: its holder on A is told.
    ann->Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"ann","fishID":3,"weight":2.5,"baitID":1,"mapID":0})");
    EXPECT_EQ(json::FromText<NewRecordData>(ann->Wait("USER_SET_RECORD").value_or("{}")).isBeat, "NO");
    bob.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"bob","fishID":3,"weight":3.0,"baitID":2,"mapID":0})");
    EXPECT_EQ(json::FromText<NewRecordData>(bob.Wait("USER_SET_RECORD").value_or("{}")).isBeat, "Ann");
    auto beaten = ann->Wait("USER_BEATEN_RECORD");
    ASSERT_TRUE(beaten) << "the holder on A was not told";
    EXPECT_EQ(json::FromText<NewRecordData>(*beaten).isBeat, "Bob");
    for (TestClient* g : everywhere) {
        auto records = AskList<RecordsEntry>(*g, "GET_RECORDS", std::nullopt, "USER_DOWNLOAD_RECORDS");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].playerID, "bob");
        EXPECT_FLOAT_EQ(records[0].weight, 3.0f);
    }

    // One ranking, the same from every process (each writes its changes behind, so in a moment).
    for (TestClient* g : everywhere)
        EXPECT_TRUE(Eventually([&] { return RankingOrder(*g) == "ann:120,bob:80,cleo:0"; })) << RankingOrder(*g);

    // One public tournament: joined and fished from two processes, the same standings everywhere.
    ASSERT_TRUE(Eventually([&] {
        return Ask<TournamentData>(bob, "GET_CURRENT_TOURNAMENT", std::nullopt, "USER_GET_CURRENT_TOURNAMENT").ID == first.ID;
    })) << "B does not follow the tournament A runs";
    auto annJoin = Join(*ann, JoinTournamentData{first.ID, "ann", "Ann", "English", 0, 50});
    auto bobJoin = Join(bob, JoinTournamentData{first.ID, "bob", "Bob", "German", 1, 0});
    ASSERT_EQ(annJoin.JOINED, "YES") << annJoin.REASON;
    ASSERT_EQ(bobJoin.JOINED, "YES") << bobJoin.REASON;
    EXPECT_EQ(annJoin.COINS_VALUE, 50);
    EXPECT_EQ(bobJoin.COINS_VALUE, 1);
    // Each game pays what the server named and says so in its next snapshot.
    ann->EmitRecord("UPDATE_PLAYER_DATA", Snapshot("ann", "Ann", 120, 650, 3, 2));
    bob.EmitRecord("UPDATE_PLAYER_DATA", Snapshot("bob", "Bob", 80, 400, 2, 2));
    ann->EmitRecord("SEND_TOURNAMENT_FISH", TournamentFishData{"ann", "Ann", first.ID, 0, 3, 1.2f});
    ann->EmitRecord("SEND_TOURNAMENT_FISH", TournamentFishData{"ann", "Ann", first.ID, 0, 1, 0.4f});
    bob.EmitRecord("SEND_TOURNAMENT_FISH", TournamentFishData{"bob", "Bob", first.ID, 0, 0, 0.3f});
    ann->Sync();
    bob.Sync();
    auto seenByBob = bob.Wait("USER_CATCH_FISH");
    ASSERT_TRUE(seenByBob) << "Ann's catch did not reach Bob on B";
    EXPECT_EQ(json::FromText<PlayerCatchFishInfoData>(*seenByBob).playerName, "Ann");
    EXPECT_TRUE(ann->Wait("USER_CATCH_FISH")) << "Bob's catch did not reach Ann on A";
    for (TestClient* g : everywhere)
        EXPECT_TRUE(Eventually([&] { return Standings(*g, first.ID) == "ann:2,bob:1"; })) << Standings(*g, first.ID);
    cleo.Emit("GET_TOURNAMENT_DATA_BY_ID", json::ToText(GetTournamentData{first.ID, "cleo"}));
    EXPECT_EQ(json::FromText<CurrentTournamentData>(cleo.Wait("USER_GET_TOURNAMENT_DATA_BY_ID").value_or("{}")).NUM_OF_PARTICIPANTS, 2);

    // A, which runs the schedule, dies. Ann's game comes back through C.
    while (bob.Wait("NEW_TOURNAMENT_STARTED", std::chrono::milliseconds(0))) {}
    while (cleo.Wait("NEW_TOURNAMENT_STARTED", std::chrono::milliseconds(0))) {}
    a->Kill();
    auto killedAt = Clock::now();
    ann.reset();
    TestClient annAgain(c->url());
    annAgain.Login("ann", "Ann");  // her secret is in the shared database
    auto restored = json::FromText<OnGetDataLogin>(annAgain.Wait("ON_LOGIN_DATA").value_or("{}"));
    EXPECT_EQ(restored.RANKING_POINTS, 120);
    EXPECT_EQ(restored.SILVER_COINS, 650);
    EXPECT_EQ(restored.GOLD_COINS, 3);
    EXPECT_EQ(restored.LEVEL, 4);

    // Time runs past the tournament's end and past midnight UTC while nobody holds the lease.
    int64_t now = server::GameState::SystemNow();
    int64_t toMidnight = server::GameState::kRoundSeconds - now % server::GameState::kRoundSeconds;
    int64_t ahead = toMidnight + 5 < 700 ? toMidnight + 5 + server::GameState::kRoundSeconds : toMidnight + 5;
    SetClockAhead(ahead);

    // A survivor takes the schedule within the lease and a tick: the next tournament is told to
    // the games on both survivors.
    auto told = [&](TestClient& g) { return g.Wait("NEW_TOURNAMENT_STARTED", std::chrono::milliseconds(kLeaseMs + 5000)); };
    auto news = told(bob);
    ASSERT_TRUE(news) << "no process took over the schedule:\n" << Logs();
    double takeover = std::chrono::duration<double>(Clock::now() - killedAt).count();
    RecordProperty("takeover_seconds", std::to_string(takeover));
    EXPECT_EQ(json::FromText<NewTournamentNotyficationData>(*news).map_id, 2);
    EXPECT_TRUE(told(annAgain));
    EXPECT_TRUE(told(cleo));
    auto atB = Ask<TournamentData>(bob, "GET_CURRENT_TOURNAMENT", std::nullopt, "USER_GET_CURRENT_TOURNAMENT");
    EXPECT_GT(atB.ID, first.ID);
    EXPECT_EQ(atB.STATUS, "OPEN");
    EXPECT_TRUE(Eventually([&] {
        return Ask<TournamentData>(cleo, "GET_CURRENT_TOURNAMENT", std::nullopt, "USER_GET_CURRENT_TOURNAMENT").ID == atB.ID;
    }));

    // Every acknowledged write is there on the survivors.
    for (TestClient* g : {&bob, &cleo, &annAgain}) {
        EXPECT_EQ(Standings(*g, first.ID), "ann:2,bob:1");
        g->Emit("GET_TOURNAMENT_DATA_BY_ID", json::ToText(GetTournamentData{first.ID, "x"}));
        auto seats = json::FromText<CurrentTournamentData>(g->Wait("USER_GET_TOURNAMENT_DATA_BY_ID").value_or("{}"));
        EXPECT_EQ(seats.NUM_OF_PARTICIPANTS, 2);
        EXPECT_EQ(seats.STATUS, "ENDED");
        EXPECT_EQ(RankingOrder(*g), "ann:120,bob:80,cleo:0");
        // The round ended on time: no record stands, and the next round ends a day on.
        EXPECT_TRUE(AskList<RecordsEntry>(*g, "GET_RECORDS", std::nullopt, "USER_DOWNLOAD_RECORDS").empty());
        auto times = Ask<RecordsTime>(*g, "GET_RECORDS_TIMES", std::nullopt, "USER_DOWNLOAD_RECORDS_TIMES");
        EXPECT_GT(times.timeEnd, now + ahead);
        EXPECT_LE(times.timeEnd, now + ahead + server::GameState::kRoundSeconds);
    }
    auto mine = Ask<GetMyRankingData>(annAgain, "GET_MY_RANKING", "ann", "USER_GET_MY_RANKING");
    EXPECT_EQ(mine.position, 1);
    EXPECT_EQ(mine.rankingPoints, 120);
    // Bob held the record when the round ended: it waits for him as a record message.
    auto messages = AskList<RecordsMessageEntry>(bob, "GET_RECORDS_MESSAGE", "bob", "USER_DOWNLOAD_RECORDS_MESSAGES");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].fishID, 3);
    EXPECT_FLOAT_EQ(messages[0].weight, 3.0f);
    // Bob's purse, read afresh on the other survivor.
    TestClient bobAgain(c->url());
    bobAgain.Login("bob", "Bob");
    auto bobRestored = json::FromText<OnGetDataLogin>(bobAgain.Wait("ON_LOGIN_DATA").value_or("{}"));
    EXPECT_EQ(bobRestored.GOLD_COINS, 2);
    EXPECT_EQ(bobRestored.SILVER_COINS, 400);
    EXPECT_EQ(bobRestored.RANKING_POINTS, 80);
    // The new tournament takes joins from any survivor.
    EXPECT_EQ(Join(bobAgain, JoinTournamentData{atB.ID, "bob", "Bob", "German", 0, 100}).JOINED, "YES");
    std::printf("the schedule moved to a survivor %.2f s after its owner was killed (lease %d ms)\n", takeover, kLeaseMs);
}

namespace {
// Who was sent what.
class Recorded : public server::Delivery {
public:
    std::vector<std::string> to;
    void SendToPlayer(const std::string& player, std::string) override { to.push_back(player); }
};

struct Process {
    server::SqliteStorage storage;
    server::GameState state;
    Recorded delivery;
    server::TournamentRunner runner;
    Process(const std::string& file, std::atomic<int64_t>& now)
        : storage(file),
          state(storage, [&now] { return now.load(); }),
          runner(state, delivery, std::make_shared<spdlog::logger>("t", std::make_shared<spdlog::sinks::null_sink_mt>()),
                 server::TournamentSchedule::FromText(R"({"Items":[{"mapID":0,"type":0,"entryFee":50,"duration":600,)"
                                                      R"("maxParticipants":10,"weather":1,"day":0}]})",
                                                      "test"),
                 server::TournamentRivals({{{0, {0.05f, 0.9f}}, {1, {0.05f, 1.2f}}}, {}, {}, {}}), 0) {}
    void Join(const std::string& id, int tournament) {
        ASSERT_EQ(runner.Join(id, JoinTournamentData{tournament, id, "Angler " + id, "English", 0, 50}).JOINED, "YES");
    }
    void Catch(const std::string& id, int tournament) {
        std::string why;
        ASSERT_TRUE(runner.Catch(id, TournamentFishData{id, "Angler " + id, tournament, 0, 1, 0.5f}, why)) << why;
    }
};
}  // namespace

// Two processes on one storage: the owner runs the schedule and has started a tournament with
// Ann seated by the owner and Bob by the other, all within one second.
class ClusterSchedule : public ::testing::Test {
protected:
    TempDir dir;
    std::atomic<int64_t> now{1'800'000'000};
    Process owner{dir.file("shared.db"), now}, other{dir.file("shared.db"), now};
    int id = 0;

    void SetUp() override {
        owner.runner.SetScheduling(true);
        other.runner.SetScheduling(false);
        owner.runner.Tick();
        ASSERT_TRUE(owner.runner.Running());
        id = owner.runner.Running()->id;
        now += 1;
        owner.Join("ann", id);
        other.Join("bob", id);
    }
};

TEST_F(ClusterSchedule, ATournamentThatRanOutWhileNobodyHeldTheScheduleIsSettledByTheNextHolder) {
    other.Catch("bob", id);
    owner.Catch("ann", id);
    other.Catch("bob", id);

    // The owner dies; the other, still following, sees the time run out before it takes over.
    now += 700;
    other.runner.Tick();
    other.runner.SetScheduling(true);
    other.runner.Tick();
    ASSERT_TRUE(other.runner.Running());
    EXPECT_NE(other.runner.Running()->id, id);
    auto placed = other.runner.Entries(id);
    ASSERT_EQ(placed.size(), 2u);
    for (auto& e : placed) EXPECT_EQ(e.place, e.playerId == "bob" ? 1 : 2) << e.playerId << " has no place: never settled";
    // Settled once: a later tick starts nothing more.
    int next = other.runner.Running()->id;
    now += 1;
    other.runner.Tick();
    EXPECT_EQ(other.runner.Running()->id, next);
}

TEST_F(ClusterSchedule, ACatchReachesAPlayerWhoJoinedOnAnotherProcessAMomentAgo) {
    // Within the same second: neither process has read the other's seats back yet.
    owner.Catch("ann", id);
    EXPECT_EQ(owner.delivery.to, std::vector<std::string>{"bob"});
    other.Catch("bob", id);
    EXPECT_EQ(other.delivery.to, std::vector<std::string>{"ann"});
    // A player seated elsewhere may land a fish here at once (a game that came back through
    // another process), and is not seated twice.
    EXPECT_EQ(owner.runner.Join("bob", JoinTournamentData{id, "bob", "Angler bob", "English", 0, 50}).REASON, "ALREADY_JOINED");
    owner.Catch("bob", id);
    EXPECT_EQ(owner.runner.Participants(id).size(), 2u);
}
