/*
 * Tests timed fishing tournaments in three layers: the schedule read from JSON, the scoring and
 * prize arithmetic, and the runner that joins both to storage and to messages for other players.
 * The fixture keeps its database in a temporary folder and its clock in a number that the tests
 * advance by hand. Restart can therefore rebuild the server objects over the same data, and a
 * ten-minute contest runs at once. After moving the clock past an end, a test calls the runner
 * again, by Tick or a player's request, to see the contest ended and the next one running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

#include <spdlog/sinks/null_sink.h>

#include "online/protocol/ProtocolEvents.h"
#include "platform/json/JsonCodec.h"
#include "server/GameState.h"
#include "server/SqliteStorage.h"
#include "server/TournamentRunner.h"
#include "support/TempDir.h"

using namespace lakeside;
using namespace lakeside::server;
using Scoring = TournamentScoring;

namespace {

// Frames the runner sends to other players, kept for the test to read.
class RecordingDelivery : public Delivery {
public:
    // Keyed by the receiving player, in the order of sending.
    std::map<std::string, std::vector<std::string>> sent;
    std::vector<std::string> broadcast;
    void SendToPlayer(const std::string& id, std::string frame) override { sent[id].push_back(std::move(frame)); }
    void SendToAll(const std::string& frame) override { broadcast.push_back(frame); }
    bool IsOnline(const std::string& id) override { return id != "away"; }
    // Looks for the event's name in the raw frames without decoding them. A player who was sent
    // nothing gets an empty list from sent[id], and so a count of 0.
    int Catches(const std::string& id) {
        int n = 0;
        for (auto& f : sent[id]) n += f.find(ProtocolEvents::USER_CATCH_FISH) != std::string::npos;
        return n;
    }
};

// The first entry has only three seats, so a few joins fill it. The second differs in map, task
// and fee, which lets a test tell that the rotation has moved on.
TournamentSchedule TwoEntries() {
    // Map 0 most fish for 50 silver, then map 3 best single fish for 250, ten minutes each.
    return TournamentSchedule::FromText(R"({"Items":[
        {"mapID":0,"type":0,"entryFee":50,"duration":600,"maxParticipants":3,"weather":1,"day":0},
        {"mapID":3,"type":2,"entryFee":250,"duration":600,"maxParticipants":20,"weather":2,"day":2}]})",
                                        "test");
}

// The position in the outer list is the map, so the two empty lists stand for maps 1 and 2.
TournamentRivals Fishes() {
    // Map 0 holds roach (0) and perch (1); map 3 pike (5).
    return TournamentRivals({{{0, {0.05f, 0.9f}}, {1, {0.05f, 1.2f}}}, {}, {}, {{5, {1.f, 8.f}}}});
}

// Members are destroyed in reverse order of declaration, so the runner goes before the state and
// delivery it was given, and the state before its storage and clock. Keep that order when adding
// one.
class Tournaments : public ::testing::Test {
protected:
    test::TempDir dir;
    // In seconds; the state reads it through the lambda in Start, so adding to it moves the
    // server's time.
    std::atomic<int64_t> now{1'800'000'000};
    RecordingDelivery delivery;
    std::unique_ptr<SqliteStorage> storage;
    std::unique_ptr<GameState> state;
    std::unique_ptr<TournamentRunner> runner;
    // Read only when Start builds the runner, so a test that changes it has to call Restart
    // afterwards.
    int rivals = 0;

    void SetUp() override { Start(); }
    // Opens the same file on each call, so whatever an earlier runner stored is found again.
    void Start() {
        storage = std::make_unique<SqliteStorage>(dir.file("server.db"));
        state = std::make_unique<GameState>(*storage, [this] { return now.load(); });
        runner = std::make_unique<TournamentRunner>(
            *state, delivery, std::make_shared<spdlog::logger>("t", std::make_shared<spdlog::sinks::null_sink_mt>()),
            TwoEntries(), Fishes(), rivals);
    }
    // Takes the objects down from the top first. Calling Start alone would replace the storage
    // while the old state and runner still exist. The clock and the recorded frames survive, so
    // counts of sent frames continue across a restart.
    void Restart() {
        runner.reset();
        state.reset();
        storage.reset();
        Start();
    }
    // Joins whichever tournament is current for this player; to name an ended one, a test has to
    // call runner->Join itself. coinsType 0 is silver and 1 is gold, and `named` is the fee the
    // game claims.
    protocol::TournamentJoinedData Join(const std::string& id, int coinsType = 0, int named = 0) {
        int tid = runner->Current(id).ID;
        return runner->Join(id, protocol::JoinTournamentData{tid, id, "Angler " + id, "English", coinsType, named});
    }
    // Reports only whether the fish was taken and drops the reason. The id comes from the running
    // tournament, so this too cannot reach an ended one.
    bool Catch(const std::string& id, int fish, float kg) {
        std::string why;
        return runner->Catch(id, protocol::TournamentFishData{id, "Angler " + id, runner->Running()->id, 0, fish, kg}, why);
    }
    std::vector<protocol::CParticipants> List() { return runner->Participants(runner->Running()->id); }
};

}  // namespace

// The sets drop repeats, so their sizes count the distinct values used in the rotation.
TEST(TournamentSchedule, TheDefaultRotationCoversEveryMapTaskAndDayStage) {
    auto s = TournamentSchedule::Load(TournamentSchedule::DefaultPath());
    std::set<int> maps, tasks, days, weathers;
    for (auto& e : s.entries()) {
        maps.insert(e.mapID);
        tasks.insert(e.type);
        days.insert(e.day);
        weathers.insert(e.weather);
    }
    EXPECT_EQ(maps.size(), 10u);
    EXPECT_EQ(tasks.size(), 3u);
    EXPECT_EQ(days.size(), 3u);
    EXPECT_GE(weathers.size(), 3u);
    // After the last entry comes the first again, so the rotation does not run out.
    EXPECT_EQ(s.next(int(s.entries().size()) - 1), 0);
}

// The first two rows fail for lack of any usable entry. Each of the others has a single value out
// of range, for example map 10 where the maps run from 0 to 9, so the message must name just that
// one.
TEST(TournamentSchedule, ABadFileIsRefusedWithWhatIsWrong) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"not json", "not valid"},
        {R"({"Items":[]})", "lists no tournament"},
        {R"({"Items":[{"mapID":10,"type":0,"entryFee":5,"duration":600,"maxParticipants":2}]})", "bad mapID"},
        {R"({"Items":[{"mapID":1,"type":3,"entryFee":5,"duration":600,"maxParticipants":2}]})", "bad type"},
        {R"({"Items":[{"mapID":1,"type":0,"entryFee":5,"duration":60,"maxParticipants":2}]})", "bad duration"},
        {R"({"Items":[{"mapID":1,"type":0,"entryFee":5,"duration":600,"maxParticipants":0}]})", "bad maxParticipants"},
        {R"({"Items":[{"mapID":1,"type":0,"entryFee":5,"duration":600,"maxParticipants":2,"day":3}]})", "bad day"},
    };
    for (auto& c : cases) {
        try {
            TournamentSchedule::FromText(c.text, "f.json");
            // Reached only if nothing was thrown; ADD_FAILURE notes it and lets the remaining rows
            // run.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// Silver costs the entry fee as it stands. Gold costs fee / 100 + 1 in whole numbers: 50 gives 0 +
// 1 = 1, 100 gives 2 and 250 gives 3. The unknown coins 2 and -1 give -1 instead of a price.
TEST(TournamentScoring, FeesArePricedByTheServer) {
    struct {
        int fee, coins, expected;
    } cases[] = {{50, 0, 50}, {50, 1, 1}, {100, 1, 2}, {250, 1, 3}, {250, 0, 250}, {250, 2, -1}, {250, -1, -1}};
    for (auto& c : cases) EXPECT_EQ(TournamentSchedule::Fee(c.fee, c.coins), c.expected) << c.fee << "/" << c.coins;
}

TEST(TournamentScoring, EachTaskCountsItsOwnWayAndTiesGoToWhoGotThereFirst) {
    struct Fish {
        const char* who;
        int fish;
        double kg;
        int64_t at;
    };
    // Totals are 1.5 kg for a and 3.0 kg each for b and c, with two fish apiece, so all three
    // tasks run into a tie that only the times can settle.
    const std::vector<Fish> fishes = {{"a", 0, 1.0, 10}, {"b", 1, 2.5, 20}, {"a", 2, 0.5, 30}, {"c", 3, 2.5, 25},
                                      {"b", 0, 0.5, 40}, {"c", 0, 0.5, 50}};
    struct Case {
        int task;
        std::vector<std::string> order;
        std::vector<double> values;
    } cases[] = {
        // Two fish each; a reached two at 30, b at 40, c at 50.
        {Scoring::MostFish, {"a", "b", "c"}, {2, 2, 2}},
        // b and c both 3.0 kg; b got there at 40, c at 50.
        {Scoring::HeaviestTotal, {"b", "c", "a"}, {3.0, 3.0, 1.5}},
        // b and c both 2.5 kg; b at 20, c at 25.
        {Scoring::BestFish, {"b", "c", "a"}, {2.5, 2.5, 1.0}},
    };
    for (auto& c : cases) {
        std::vector<Scoring::Standing> s(3);
        for (int i = 0; i < 3; ++i) {
            s[size_t(i)].playerId = std::string(1, char('a' + i));
            s[size_t(i)].seat = i;
        }
        // The letter gives the index, 'c' being 2. This holds only until Order sorts s, so all
        // catches go in first.
        for (auto& f : fishes) Scoring::AddCatch(c.task, s[size_t(f.who[0] - 'a')], f.fish, f.kg, f.at);
        Scoring::Order(s);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(s[i].playerId, c.order[i]) << "task " << c.task << " place " << i + 1;
            EXPECT_DOUBLE_EQ(s[i].value, c.values[i]) << "task " << c.task << " place " << i + 1;
        }
    }
    // Nobody has a fish yet: the seat order stands.
    std::vector<Scoring::Standing> none(2);
    // The later seat is put first on purpose, so the check fails if Order leaves the list as it
    // was.
    none[0].playerId = "late", none[0].seat = 1;
    none[1].playerId = "early", none[1].seat = 0;
    Scoring::Order(none);
    EXPECT_EQ(none[0].playerId, "early");
}

// The pool is the fee times the number who paid: 250 * 7 = 1750, of which 70 % is 1225. From a
// pool of 55, third place would get 5.5 and receives 5. Places after the third get nothing.
TEST(TournamentScoring, PrizesAreSeventyTwentyTenRoundedDown) {
    int pool = Scoring::Pool(250, 7);
    EXPECT_EQ(pool, 1750);
    EXPECT_EQ(Scoring::Prize(1, pool), 1225);
    EXPECT_EQ(Scoring::Prize(2, pool), 350);
    EXPECT_EQ(Scoring::Prize(3, pool), 175);
    EXPECT_EQ(Scoring::Prize(4, pool), 0);
    EXPECT_EQ(Scoring::Prize(1, 50), 35);
    EXPECT_EQ(Scoring::Prize(3, 55), 5);
}

TEST_F(Tournaments, JoinsAreRefusedWhenFullInTheLastMinuteTwiceOrForAnotherCoin) {
    auto first = runner->Current("p1");
    EXPECT_EQ(first.MAP_ID, 0);
    EXPECT_EQ(first.STATUS, "OPEN");
    EXPECT_EQ(first.JOINED, "NO");
    ASSERT_EQ(delivery.broadcast.size(), 1u);  // the first tournament is announced
    EXPECT_NE(delivery.broadcast[0].find(R"("map_id":0)"), std::string::npos);

    // The fee the game names is ignored: silver costs the entry fee, gold a hundredth plus one.
    auto j = Join("p1", 0, 1);
    EXPECT_EQ(j.JOINED, "YES");
    EXPECT_EQ(j.COINS_VALUE, 50);
    EXPECT_EQ(Join("p1").REASON, "ALREADY_JOINED");
    // A refused join is charged nothing.
    EXPECT_EQ(Join("p1").COINS_VALUE, 0);
    EXPECT_EQ(Join("p2", 1, 0).COINS_VALUE, 1);
    EXPECT_EQ(Join("p3", 7).REASON, "BAD_COINS");
    // The refusal for the unknown coin took no seat, so p3 still gets the third and last one.
    EXPECT_EQ(Join("p3").JOINED, "YES");
    EXPECT_EQ(runner->Current("p1").STATUS, "CLOSE_BY_USERS");
    EXPECT_EQ(Join("p4").REASON, "FULL");

    // A seat given back (the game could not pay) is free again, but not in the last minute.
    EXPECT_TRUE(runner->Leave("p3", first.ID));
    // The seat is already gone, so giving it back twice is refused.
    EXPECT_FALSE(runner->Leave("p3", first.ID));
    // 600 - 541 leaves 59 seconds. p3's seat is free at this point, so it is the time and not a
    // full lake that turns p4 away.
    now += 541;
    EXPECT_EQ(runner->Current("p4").STATUS, "CLOSED");
    EXPECT_EQ(Join("p4").REASON, "CLOSED");
    now += 59;  // ended: a join for it is refused, and a new one runs
    auto j2 = runner->Join("p4", protocol::JoinTournamentData{first.ID, "p4", "P4", "", 0, 50});
    EXPECT_EQ(j2.REASON, "ENDED");
    EXPECT_EQ(runner->Status(first.ID, "p1").STATUS, "ENDED");
    EXPECT_EQ(runner->Current("p1").ID, first.ID + 1);
}

TEST_F(Tournaments, CatchesScoreReachTheOthersAndTheEndSettlesThePlaces) {
    Join("a");
    Join("b");
    Join("c");
    int tid = runner->Running()->id;
    now += 10;
    EXPECT_TRUE(Catch("a", 0, 0.4f));
    now += 10;
    EXPECT_TRUE(Catch("b", 1, 0.7f));
    EXPECT_TRUE(Catch("b", 0, 0.2f));
    EXPECT_FALSE(Catch("b", 5, 3.f));      // pike does not live on map 0
    EXPECT_FALSE(Catch("outsider", 0, 1.f));  // not a participant
    // Three catches were taken, one by a and two by b. Each goes to the other participants: a
    // hears of b's two, b of a's one, and c of all three.
    EXPECT_EQ(delivery.Catches("a"), 2);
    EXPECT_EQ(delivery.Catches("c"), 3);
    EXPECT_EQ(delivery.Catches("b"), 1);  // never one's own

    auto list = List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].playerID, "b");
    EXPECT_EQ(list[0].value, 2);
    // The 0.7 kg perch stays the best although the 0.2 kg roach came after it.
    EXPECT_EQ(list[0].fishID, 1);  // the best fish so far
    EXPECT_EQ(list[1].playerID, "a");
    // c has caught nothing, which shows as -1 because 0 is a real fish id.
    EXPECT_EQ(list[2].fishID, -1);

    now += 600;
    runner->Tick();
    EXPECT_NE(runner->Running()->id, tid);
    EXPECT_EQ(runner->Running()->mapId, 3);  // the next in the rotation
    EXPECT_EQ(delivery.broadcast.size(), 2u);
    auto entries = runner->Entries(tid);
    std::map<std::string, std::pair<int, int>> placed;
    // Collected by player, so the checks do not rely on the order in which Entries returns them.
    for (auto& e : entries) placed[e.playerId] = {e.place, e.prize};
    EXPECT_EQ(placed["b"], std::make_pair(1, 105));  // 70 % of 150
    EXPECT_EQ(placed["a"], std::make_pair(2, 30));
    // c is third without a single fish and still gets 10 % of the pool.
    EXPECT_EQ(placed["c"], std::make_pair(3, 15));
    // The ended one still answers its settled list, and takes no more fish.
    EXPECT_EQ(runner->Participants(tid)[0].playerID, "b");
    std::string why;
    // Names the old id directly, since the Catch helper would report to the new tournament.
    EXPECT_FALSE(runner->Catch("a", protocol::TournamentFishData{"a", "A", tid, 0, 0, 5.f}, why));
    EXPECT_TRUE(storage->FindTournament(tid)->settled);
}

TEST_F(Tournaments, ARestartMidTournamentLosesNoJoinNorCatch) {
    Join("a");
    Join("b");
    int tid = runner->Running()->id;
    now += 5;
    Catch("a", 0, 0.5f);
    Catch("b", 1, 0.25f);
    Catch("b", 1, 0.25f);
    // b leads here with two fish to one, so the comparison after the restart covers order as well
    // as counts.
    auto before = List();

    Restart();
    EXPECT_EQ(runner->Running()->id, tid);
    EXPECT_EQ(runner->Current("a").JOINED, "YES");
    EXPECT_EQ(runner->Current("a").NUM_OF_PARTICIPANTS, 2);
    auto after = List();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].playerID, before[i].playerID);
        EXPECT_EQ(after[i].value, before[i].value);
    }
    EXPECT_EQ(Join("a").REASON, "ALREADY_JOINED");
    now += 5;
    EXPECT_TRUE(Catch("a", 0, 0.5f));
    // b had two fish at 5 seconds and a only at 10, so b leads only if the times of catches made
    // before the restart were kept.
    EXPECT_EQ(List()[0].playerID, "b");  // 2 each: b reached two first

    // Stopped across the end: it is settled at start-up's first tick, once.
    runner.reset();
    // No runner exists while the clock jumps an hour, so the end passes with nobody there to
    // settle it.
    now += 3600;
    Restart();
    runner->Tick();
    EXPECT_TRUE(storage->FindTournament(tid)->settled);
    // Places 1 and 2 add up to 3 in whichever order the entries come.
    EXPECT_EQ(runner->Entries(tid)[0].place + runner->Entries(tid)[1].place, 3);
}

TEST_F(Tournaments, RivalsFillAQuietLakeCatchFromTheMapAndNeverTakeAPrize) {
    rivals = 4;
    Restart();
    runner->Current("solo");
    EXPECT_EQ(List().size(), 0u);  // nobody, no rivals either
    Join("solo");
    auto list = List();
    // The setting of 4 is the size the field is filled up to, not the number of rivals added: one
    // person and three rivals. It also goes past the entry's three seats, so those do not limit
    // rivals.
    ASSERT_EQ(list.size(), 4u);
    int rivalsSeen = 0;
    for (auto& p : list) rivalsSeen += p.isRival;
    EXPECT_EQ(rivalsSeen, 3);
    EXPECT_EQ(runner->Current("solo").NUM_OF_PARTICIPANTS, 1);  // rivals pay nothing into the pool

    int tid = runner->Running()->id;
    // 59 steps of 10 seconds reach 590, so the contest is still running when the list is read.
    for (int s = 0; s < 590; s += 10) {
        now += 10;
        runner->Tick();
    }
    int rivalFish = 0;
    for (auto& p : List())
        if (p.isRival) {
            rivalFish += int(p.value);
            EXPECT_TRUE(p.fishID == 0 || p.fishID == 1) << p.fishID;
            EXPECT_TRUE(p.isOnline);
        }
    // Three rivals, one fish every 60 to 150 s each, over ten minutes.
    EXPECT_GE(rivalFish, 3 * 3);
    EXPECT_LE(rivalFish, 3 * 10);
    // The player catches nothing, so each catch frame received is a rival's fish.
    EXPECT_EQ(delivery.Catches("solo"), rivalFish);

    // The same contest after a restart: no rival fish twice, none lost.
    Restart();
    // The clock has not moved since the last tick, so rebuilding must arrive at the same total.
    runner->Tick();
    int again = 0;
    for (auto& p : List()) again += p.isRival ? int(p.value) : 0;
    EXPECT_EQ(again, rivalFish);

    // 590 + 20 = 610 seconds, past the end, so this tick settles the contest.
    now += 20;
    runner->Tick();
    auto settled = runner->Participants(tid);
    // The player has no fish while each rival may have several, so the score alone would put the
    // player last.
    EXPECT_EQ(settled[0].playerID, "solo");  // people are placed before rivals
    for (auto& e : runner->Entries(tid)) {
        if (e.rival) EXPECT_EQ(e.place, 0);
        else EXPECT_EQ(e.prize, 35);  // 70 % of the one fee
    }
}

// `rivals` keeps its default of 0, and halfway through the contest the list must still hold just
// the one person.
TEST_F(Tournaments, WithoutRivalsAPlayerFishesAlone) {
    Join("solo");
    now += 300;
    runner->Tick();
    ASSERT_EQ(List().size(), 1u);
    EXPECT_FALSE(List()[0].isRival);
}
