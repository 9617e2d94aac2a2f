// Private rooms and the public tournament's seats and standings shared by two server processes
// on one Redis and one database: what one process does the other sees at once, races between
// them have one winner, every fee and prize moves once, and a process restarting mid-match
// finds everything where it was.
#include <gtest/gtest.h>

#include <barrier>
#include <mutex>
#include <set>
#include <thread>

#include <spdlog/sinks/null_sink.h>

#include "RedisFixture.h"
#include "ServerFixture.h"
#include "platform/json/JsonHelper.h"
#include "server/GameServer.h"
#include "server/PlayerBus.h"
#include "server/PrivateRoomRules.h"
#include "server/PrivateRooms.h"
#include "server/RedisRoomBook.h"
#include "server/RedisTournamentBook.h"
#include "server/ScheduleLease.h"
#include "server/SqliteStorage.h"
#include "server/TournamentRunner.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;
using server::GameState;
using Rules = server::PrivateRoomRules;

namespace {

// What a process sends to players who did not ask.
class Recorder : public server::Delivery {
public:
    void SendToPlayer(const std::string& id, std::string frame) override {
        std::lock_guard lock(mutex_);
        frames_.emplace_back(id, std::move(frame));
    }
    bool IsOnline(const std::string&) override { return true; }
    bool IsHere(const std::string& id) override {
        std::lock_guard lock(mutex_);
        return here_.count(id) > 0;
    }
    void Arrived(const std::string& id) {
        std::lock_guard lock(mutex_);
        here_.insert(id);
    }
    void Left(const std::string& id) {
        std::lock_guard lock(mutex_);
        here_.erase(id);
    }
    int Count(const std::string& id, const std::string& event) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& [who, f] : frames_) n += who == id && f.find("\"" + event + "\"") != std::string::npos;
        return n;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> frames_;
    std::set<std::string> here_;
};

std::shared_ptr<spdlog::logger> Quiet() {
    return std::make_shared<spdlog::logger>("t", std::make_shared<spdlog::sinks::null_sink_mt>());
}

// One server process: its own connection to the database file, its own state and its own
// rooms and tournaments, the live part of them in the shared Redis.
struct Process {
    std::unique_ptr<server::SqliteStorage> storage;
    std::unique_ptr<GameState> state;
    Recorder out;
    std::unique_ptr<server::PrivateRooms> rooms;
    std::unique_ptr<server::TournamentRunner> runner;

    Process(server::RedisClient& redis, const std::string& prefix, const std::string& file, std::atomic<int64_t>& now) {
        storage = std::make_unique<server::SqliteStorage>(file);
        GameState::LiveStores live;
        live.rooms = std::make_unique<server::RedisRoomBook>(redis, prefix);
        live.tournaments = std::make_unique<server::RedisTournamentBook>(redis, prefix);
        live.sharedAccounts = true;
        auto content = server::ServerCatalog::FindContentDir({});
        state = std::make_unique<GameState>(*storage, server::ServerCatalog::Load(content), [&now] { return now.load(); },
                                            std::move(live));
        auto fish = server::TournamentRivals::Load(content + "/catalog/fish_locations.json");
        rooms = std::make_unique<server::PrivateRooms>(*state, out, Quiet(), fish, 0);
        runner = std::make_unique<server::TournamentRunner>(
            *state, out, Quiet(),
            server::TournamentSchedule::FromText(R"({"Items":[{"mapID":0,"type":1,"entryFee":50,"duration":600,)"
                                                 R"("maxParticipants":3,"weather":1,"day":0}]})",
                                                 "test"),
            fish, 0);
    }
    ~Process() {
        runner.reset();
        rooms.reset();
        state->Flush();
    }
    int Silver(const std::string& id) { return state->Player(id)->silver; }
};

class SharedRooms : public RedisFixture {
protected:
    TempDir dir;
    std::atomic<int64_t> now{1'800'000'000};
    std::unique_ptr<Process> a, b;
    std::map<std::string, std::string> secrets;

    void SetUp() override {
        RedisFixture::SetUp();
        if (IsSkipped()) return;
        a = Make();
        b = Make();
        // The lease decides which one ticks; here each test says.
        a->rooms->SetScheduling(false);
        b->rooms->SetScheduling(false);
    }
    void TearDown() override {
        a.reset();
        b.reset();
        RedisFixture::TearDown();
    }
    void TearDownKeys() { RedisFixture::TearDown(); }  // as a Redis that lost everything
    std::unique_ptr<Process> Make() { return std::make_unique<Process>(*redis, prefix, dir.file("shared.db"), now); }

    // A player logged in on that process, whose game has told it the purse and the level.
    void Player(Process& p, const std::string& id, int silver = 1000, int level = 5) {
        auto r = p.state->Login(PlayerLoginData{id, "Angler " + id, "Linux", "English", secrets[id]});
        ASSERT_EQ(r.outcome, GameState::LoginOutcome::Ok) << id;
        if (!r.newSecret.empty()) secrets[id] = r.newSecret;
        PlayerDataStorage s;
        s.playerId = id;
        s.playerlevel = level;
        s.silverCoins = silver;
        p.state->UpdateSnapshot(id, s);
        p.state->Flush();
        p.out.Arrived(id);
    }
    static CreatePrivateTournamentData Room(int task = 1, int fee = 100) {
        CreatePrivateTournamentData c;
        c.entryFee = fee;
        c.duration = 5 * 60;
        c.taskID = task;
        c.minLevel = 1;
        c.maxLevel = 10;
        c.dayID = 1;
        return c;
    }
    static int Open(Process& p, const std::string& id) {
        auto s = p.rooms->CreateRoom(id, "Angler " + id, Room());
        EXPECT_EQ(s.REASON, "") << id;
        return s.tournamentID;
    }
    static PrivateTournamentStatusData Join(Process& p, const std::string& id, int room) {
        return p.rooms->Join(id, "Angler " + id, JoinPrivateTournamentData{room, id, "Angler " + id, 1, 0});
    }
    static bool Catch(Process& p, const std::string& id, int room, float kg) {
        std::string why;
        return p.rooms->Catch(id, PrivateTournamentFishData{id, "", room, 0, 0, kg, 0}, why);
    }
    static bool Listed(Process& p, const std::string& id, int room) {
        for (auto& d : p.rooms->List(id))
            if (d.tournamentID == room) return true;
        return false;
    }
};

}  // namespace

TEST_F(SharedRooms, ARoomMadeOnOneProcessIsListedJoinedAndScoredOnTheOther) {
    Player(*a, "ann");
    Player(*b, "bob");
    int id = Open(*a, "ann");
    EXPECT_TRUE(Listed(*b, "bob", id)) << "the other process does not see the room";
    // Her one open room counts on every process.
    EXPECT_EQ(b->rooms->CreateRoom("ann", "Ann", Room()).REASON, "ALREADY_IN_ROOM");

    auto joined = Join(*b, "bob", id);
    ASSERT_EQ(joined.REASON, "");
    EXPECT_EQ(b->Silver("bob"), 900);
    auto seen = a->rooms->Participants(id);
    EXPECT_EQ(seen.STATUS, "RUNNING");
    EXPECT_EQ(seen.OPONENT_ID, "bob");
    EXPECT_FALSE(Listed(*a, "carl", id)) << "a running match is still offered";

    ASSERT_TRUE(Catch(*b, "bob", id, 1.25f));
    ASSERT_TRUE(Catch(*a, "ann", id, 0.5f));
    ASSERT_TRUE(Catch(*a, "ann", id, 0.25f));
    for (auto* p : {a.get(), b.get()}) {
        auto d = p->rooms->Participants(id);
        EXPECT_FLOAT_EQ(d.PLAYER_FISH_VALUE, 0.75f);
        EXPECT_FLOAT_EQ(d.OPONENT_FISH_VALUE, 1.25f);
    }
    // Each side is told of the other's fish by the process the fish came to.
    EXPECT_EQ(b->out.Count("ann", "USER_CATCH_FISH"), 1);
    EXPECT_EQ(a->out.Count("bob", "USER_CATCH_FISH"), 2);

    // Whoever looks first once the time is up settles it; the other finds it settled.
    now += 5 * 60 + Rules::kLateCatchSeconds;
    EXPECT_EQ(b->rooms->Participants(id).STATUS, "DONE");
    auto done = a->rooms->Participants(id);
    EXPECT_EQ(done.STATUS, "DONE");
    EXPECT_EQ(done.WINNER_ID, "bob");
    EXPECT_EQ(b->Silver("bob"), 900 + Rules::Prize(*b->rooms->Room(id)));
}

TEST_F(SharedRooms, RacesBetweenTheProcessesHaveOneWinnerAndMoveEachFeeOnce) {
    constexpr int kRounds = 12;
    std::barrier start(2);
    for (int i = 0; i < kRounds; ++i) {
        std::string n = std::to_string(i);
        Player(*a, "maker" + n);
        Player(*a, "x" + n);
        Player(*b, "y" + n);
        int id = Open(*a, "maker" + n);
        // Odd rounds: two joiners at once. Even rounds: the creator cancels as one joins.
        bool cancelRace = i % 2 == 0;
        PrivateTournamentStatusData first, second;
        std::thread t([&] {
            start.arrive_and_wait();
            first = cancelRace ? a->rooms->Cancel("maker" + n, id) : Join(*a, "x" + n, id);
        });
        start.arrive_and_wait();
        second = Join(*b, "y" + n, id);
        t.join();
        ASSERT_NE(first.REASON.empty(), second.REASON.empty()) << "round " << i << ": " << first.REASON << " / " << second.REASON;
        auto room = b->rooms->Room(id);
        ASSERT_TRUE(room);
        if (cancelRace) {
            bool cancelled = first.REASON.empty();
            EXPECT_EQ(room->state, cancelled ? server::RoomRecord::Cancelled : server::RoomRecord::Running);
            EXPECT_EQ(a->Silver("maker" + n), cancelled ? 1000 : 900) << "round " << i;
            EXPECT_EQ(b->Silver("y" + n), cancelled ? 1000 : 900) << "round " << i;
            if (!cancelled) {
                EXPECT_EQ(first.REASON, "NOT_OPEN");
            }
        } else {
            bool xWon = first.REASON.empty();
            EXPECT_EQ(room->opponentId, xWon ? "x" + n : "y" + n);
            EXPECT_EQ(a->Silver("x" + n), xWon ? 900 : 1000) << "round " << i;
            EXPECT_EQ(b->Silver("y" + n), xWon ? 1000 : 900) << "round " << i;
            EXPECT_EQ((xWon ? second : first).REASON, "NOT_OPEN");
        }
    }
}

TEST_F(SharedRooms, BothProcessesTickingAtOnceSettleAndRefundOnce) {
    // The creators are logged in on both processes, so a payment by either shows.
    for (auto* p : {a.get(), b.get()}) {
        Player(*p, "ann");
        Player(*p, "carl");
    }
    Player(*b, "bob");
    int match = Open(*a, "ann");
    int quiet = Open(*a, "carl");
    ASSERT_EQ(Join(*b, "bob", match).REASON, "");
    ASSERT_TRUE(Catch(*a, "ann", match, 2.f));
    ASSERT_TRUE(Catch(*b, "bob", match, 1.f));
    a->rooms->SetScheduling(true);
    b->rooms->SetScheduling(true);
    auto both = [&] {
        std::barrier start(2);
        std::thread t([&] {
            start.arrive_and_wait();
            a->rooms->Tick();
        });
        start.arrive_and_wait();
        b->rooms->Tick();
        t.join();
    };
    now += 5 * 60 + Rules::kLateCatchSeconds;
    both();
    both();
    auto settled = a->rooms->Room(match);
    ASSERT_EQ(settled->state, server::RoomRecord::Settled);
    EXPECT_EQ(settled->winnerId, "ann");
    EXPECT_EQ(a->Silver("ann") + b->Silver("ann"), 2000 - 100 + 200) << "the prize was not paid exactly once";

    now += Rules::kOpenSeconds;
    both();
    both();
    EXPECT_EQ(a->rooms->Room(quiet)->state, server::RoomRecord::Expired);
    EXPECT_EQ(a->Silver("carl") + b->Silver("carl"), 2000) << "the fee did not come back exactly once";
    EXPECT_EQ(a->out.Count("carl", "USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE") +
                  b->out.Count("carl", "USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE"),
              1);
}

TEST_F(SharedRooms, APrizeForAPlayerOnTheOtherProcessLeavesThatProcesssChangesStanding) {
    // Bob was on a once, so a still has his old copy; now he plays on b and earns points there.
    Player(*a, "bob");
    a->out.Left("bob");
    Player(*a, "ann");
    Player(*b, "bob");
    int id = Open(*a, "ann");
    ASSERT_EQ(Join(*b, "bob", id).REASON, "");
    b->state->AddPoints("bob", 500, false);
    b->state->Flush();
    ASSERT_TRUE(Catch(*a, "ann", id, 0.5f));
    ASSERT_TRUE(Catch(*b, "bob", id, 1.5f));

    now += 5 * 60 + Rules::kLateCatchSeconds;
    a->rooms->SetScheduling(true);
    a->rooms->Tick();  // a settles, with bob connected to b
    ASSERT_EQ(a->rooms->Room(id)->winnerId, "bob");
    a->state->Flush();
    b->state->Flush();
    auto stored = a->storage->FindPlayer("bob");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->points, 500) << "a's old copy of bob overwrote what b stored";
    EXPECT_EQ(stored->silver, 900 + Rules::Prize(*a->rooms->Room(id))) << "the prize did not reach the stored purse";
}

TEST_F(SharedRooms, AProcessRestartingMidMatchLosesNothing) {
    Player(*a, "ann");
    Player(*b, "bob");
    int id = Open(*a, "ann");
    ASSERT_EQ(Join(*b, "bob", id).REASON, "");
    ASSERT_TRUE(Catch(*a, "ann", id, 0.5f));
    ASSERT_TRUE(Catch(*b, "bob", id, 0.75f));
    a.reset();
    a = Make();
    a->rooms->SetScheduling(false);
    Player(*a, "ann");
    auto d = a->rooms->Participants(id);
    EXPECT_EQ(d.STATUS, "RUNNING");
    EXPECT_FLOAT_EQ(d.PLAYER_FISH_VALUE, 0.5f);
    EXPECT_FLOAT_EQ(d.OPONENT_FISH_VALUE, 0.75f);
    ASSERT_TRUE(Catch(*a, "ann", id, 0.5f));
    EXPECT_FLOAT_EQ(b->rooms->Participants(id).PLAYER_FISH_VALUE, 1.f);

    // Even a Redis that lost everything gets the match back from the database.
    a.reset();
    TearDownKeys();
    a = Make();
    a->rooms->SetScheduling(false);
    d = b->rooms->Participants(id);
    EXPECT_EQ(d.STATUS, "RUNNING");
    EXPECT_FLOAT_EQ(d.PLAYER_FISH_VALUE, 1.f);
    EXPECT_EQ(b->rooms->CreateRoom("bob", "Bob", Room()).REASON, "ALREADY_IN_ROOM");
}

TEST_F(SharedRooms, TheTournamentStandingsAreTheSameOnBothProcessesRightAfterACatch) {
    a->runner->SetScheduling(true);
    b->runner->SetScheduling(false);
    a->runner->Tick();
    ASSERT_TRUE(a->runner->Running());
    int id = a->runner->Running()->id;
    EXPECT_EQ(b->runner->Current("bob").ID, id) << "the other process does not follow at once";

    auto join = [](Process& p, const std::string& who, int t) {
        return p.runner->Join(who, JoinTournamentData{t, who, "Angler " + who, "English", 0, 50}).JOINED;
    };
    auto fish = [](Process& p, const std::string& who, int t, float kg) {
        std::string why;
        return p.runner->Catch(who, TournamentFishData{who, "", t, 0, 0, kg}, why);
    };
    EXPECT_EQ(join(*a, "ann", id), "YES");
    EXPECT_EQ(join(*b, "bob", id), "YES");
    EXPECT_EQ(join(*b, "ann", id), "NO") << "seated twice";
    EXPECT_EQ(b->runner->Status(id, "ann").NUM_OF_PARTICIPANTS, 2);
    ASSERT_TRUE(fish(*b, "bob", id, 1.5f));
    ASSERT_TRUE(fish(*a, "ann", id, 1.f));
    ASSERT_TRUE(fish(*a, "ann", id, 0.75f));
    auto shown = [](Process& p, int t) {
        std::vector<std::pair<std::string, float>> v;
        for (auto& c : p.runner->Participants(t)) v.emplace_back(c.playerID, c.value);
        return v;
    };
    auto expected = std::vector<std::pair<std::string, float>>{{"ann", 1.75f}, {"bob", 1.5f}};
    EXPECT_EQ(shown(*a, id), expected);
    EXPECT_EQ(shown(*b, id), expected);
    // Every other participant hears of a catch, whichever process it came to.
    EXPECT_EQ(b->out.Count("ann", "USER_CATCH_FISH"), 1);
    EXPECT_EQ(a->out.Count("bob", "USER_CATCH_FISH"), 2);

    // The third seat goes to one of two joining at once.
    Player(*a, "carl");
    std::barrier start(2);
    std::string onA, onB;
    std::thread t([&] {
        start.arrive_and_wait();
        onA = join(*a, "carl", id);
    });
    start.arrive_and_wait();
    onB = join(*b, "dora", id);
    t.join();
    EXPECT_NE(onA, onB) << "both took the last seat";

    now += 600;
    a->runner->Tick();
    for (auto& e : a->runner->Entries(id))
        if (e.playerId == "ann" || e.playerId == "bob") {
            EXPECT_EQ(e.place, e.playerId == "ann" ? 1 : 2) << e.playerId;
        }
    EXPECT_EQ(b->runner->Status(id, "ann").STATUS, "ENDED");
    EXPECT_NE(b->runner->Current("ann").ID, id) << "the next tournament is not followed";
}

// The scripts count a fish exactly as the rules in the game's code do, for every task.
TEST_F(SharedRooms, TheScriptsScoreAsTheRules) {
    const std::vector<std::pair<double, int64_t>> fish = {{0.5, 10}, {1.25, 20}, {1.25, 30}, {0.3, 40}, {2.07, 50}};
    for (int task = 0; task <= 2; ++task) {
        server::RedisTournamentBook book(*redis, prefix + std::to_string(task) + ":");
        server::TournamentRecord t;
        t.id = 7;
        t.type = task;
        ASSERT_TRUE(book.Start(t));
        server::TournamentEntry e;
        e.tournamentId = 7;
        e.playerId = "ann";
        ASSERT_EQ(book.Join(e, 10), "");
        server::TournamentScoring::Standing rules;
        for (auto [kg, at] : fish) {
            server::TournamentScoring::AddCatch(task, rules, static_cast<int>(at), kg, at);
            auto counted = book.AddCatch(7, "ann", static_cast<int>(at), kg, at, -1);
            ASSERT_TRUE(counted);
            EXPECT_EQ(counted->standing.value, rules.value) << "task " << task;
            EXPECT_EQ(counted->standing.fishId, rules.fishId) << "task " << task;
            EXPECT_EQ(counted->standing.best, rules.best) << "task " << task;
            EXPECT_EQ(counted->standing.reachedAt, rules.reachedAt) << "task " << task;
            EXPECT_EQ(counted->standing.catches, rules.catches) << "task " << task;
        }
        EXPECT_FALSE(book.AddCatch(7, "nobody", 1, 1.0, 60, -1)) << "a fish of someone not seated counted";
    }
}

// A standings poll may be served from a recent read, but never one older than this
// process's own last change; the read the schedule's owner settles from is always fresh.
TEST_F(SharedRooms, APollNeverMissesThisProcesssOwnChange) {
    using namespace std::chrono_literals;
    server::RedisTournamentBook here(*redis, prefix, 1h), there(*redis, prefix);
    server::TournamentRecord t;
    t.id = 9;
    ASSERT_TRUE(here.Start(t));
    for (const char* who : {"ann", "bob"}) {
        server::TournamentEntry e;
        e.tournamentId = 9;
        e.playerId = who;
        ASSERT_EQ(here.Join(e, 10), "");
    }
    auto catches = [](const std::optional<server::TournamentBook::Snapshot>& s) {
        int n = 0;
        for (auto& seat : s->seats) n += seat.standing.catches;
        return n;
    };
    ASSERT_EQ(catches(here.Recent()), 0);
    ASSERT_TRUE(there.AddCatch(9, "bob", 1, 1.0, 10, -1));
    EXPECT_EQ(catches(here.Latest()), 1) << "the full read is not fresh";
    ASSERT_TRUE(here.AddCatch(9, "ann", 2, 0.5, 20, -1));
    EXPECT_EQ(catches(here.Recent()), 2) << "a poll missed this process's own fish";
}

namespace {
// Two real servers on one Redis and one database file, each with its bus and a lease.
class TwoRoomServers : public SharedRooms {
protected:
    server::ServerOptions options;
    std::unique_ptr<server::RedisClient> redisA, redisB;
    std::unique_ptr<server::PlayerBus> busA, busB;
    std::unique_ptr<server::ScheduleLease> leaseA, leaseB;
    std::unique_ptr<server::GameServer> srvA, srvB;

    void SetUp() override {
        SharedRooms::SetUp();
        if (IsSkipped()) return;
        options.address = "127.0.0.1";
        options.port = 0;
        options.threads = 2;
        options.newAccountsPerAddressPerMinute = 0;
        options.rivals = 0;
        server::RedisClient::Options o;
        o.url = url;
        redisA = std::make_unique<server::RedisClient>(o, log);
        redisB = std::make_unique<server::RedisClient>(o, log);
        busA = std::make_unique<server::PlayerBus>(*redisA, prefix, log);
        busB = std::make_unique<server::PlayerBus>(*redisB, prefix, log);
        leaseA = std::make_unique<server::ScheduleLease>(*redisA, prefix, busA->processId(), log);
        leaseB = std::make_unique<server::ScheduleLease>(*redisB, prefix, busB->processId(), log);
        // The servers have rooms and tournaments of their own over the processes' states.
        srvA = std::make_unique<server::GameServer>(options, *a->state, log);
        srvB = std::make_unique<server::GameServer>(options, *b->state, log);
        srvA->UseCluster(busA.get(), leaseA.get());
        srvB->UseCluster(busB.get(), leaseB.get());
        srvA->Start();
        srvB->Start();
    }
    void TearDown() override {
        srvA.reset();
        srvB.reset();
        SharedRooms::TearDown();
    }
    static std::string Url(server::GameServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()); }
};
}  // namespace

TEST_F(TwoRoomServers, TheOpponentsCatchAndATournamentCatchReachAPlayerOnTheOtherProcess) {
    TestClient ann(Url(*srvA)), bob(Url(*srvB));
    ann.Login("ann", "Ann");
    bob.Login("bob", "Bob");

    auto c = Room(0);
    c.playerID = "ann";
    ann.EmitRecord("CREATE_PRIVATE_TOURNAMENT", c);
    auto made = json::FromText<PrivateTournamentStatusData>(ann.Wait("USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE").value_or("{}"));
    ASSERT_GT(made.tournamentID, 0);
    ann.Wait("USER_GET_PRIVATE_TOURNAMENTS");
    bob.EmitRecord("JOIN_PRIVATE_TOURNAMENT", JoinPrivateTournamentData{made.tournamentID, "bob", "Bob", 1, 0});
    ASSERT_TRUE(bob.Wait("USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_SUCCESS"));
    // The creator on the other process learns at once that the match is on.
    ASSERT_TRUE(ann.Wait("USER_GET_PRIVATE_TOURNAMENTS"));
    bob.EmitRecord("SEND_PRIVATE_TOURNAMENT_FISH", PrivateTournamentFishData{"bob", "Bob", made.tournamentID, 0, 0, 0.8f, 1});
    auto seen = ann.Wait("USER_CATCH_FISH");
    ASSERT_TRUE(seen) << "the opponent's catch did not cross to the other process";
    EXPECT_EQ(json::FromText<PlayerCatchFishInfoData>(*seen).playerID, "bob");

    // The public tournament, whichever process runs the schedule.
    int running = 0;
    for (int i = 0; i < 100 && running == 0; ++i) {
        bob.Emit("GET_CURRENT_TOURNAMENT");
        running = json::FromText<TournamentData>(bob.Wait("USER_GET_CURRENT_TOURNAMENT").value_or("{}")).ID;
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(running, 0);
    ann.EmitRecord("JOIN_TOURNAMENT", JoinTournamentData{running, "ann", "Ann", "English", 0, 1});
    bob.EmitRecord("JOIN_TOURNAMENT", JoinTournamentData{running, "bob", "Bob", "English", 0, 1});
    ASSERT_EQ(json::FromText<TournamentJoinedData>(ann.Wait("USER_JOIN_TOURNAMENT").value_or("{}")).JOINED, "YES");
    ASSERT_EQ(json::FromText<TournamentJoinedData>(bob.Wait("USER_JOIN_TOURNAMENT").value_or("{}")).JOINED, "YES");
    ann.EmitRecord("SEND_TOURNAMENT_FISH", TournamentFishData{"ann", "Ann", running, 0, 0, 0.5f});
    seen = bob.Wait("USER_CATCH_FISH");
    ASSERT_TRUE(seen) << "the tournament catch did not cross to the other process";
    EXPECT_EQ(json::FromText<PlayerCatchFishInfoData>(*seen).playerID, "ann");
}
