// Private tournaments on the server, headless on its own clock: what may be created and joined,
// the fees on the server's purse, the three tasks with their ties and no-shows, the rival who
// takes a quiet room, expiry with its refund, a restart mid-match and the one settlement.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

#include <spdlog/sinks/null_sink.h>

#include "online/protocol/ProtocolEvents.h"
#include "server/GameState.h"
#include "server/PrivateRoomRules.h"
#include "server/PrivateRooms.h"
#include "server/SqliteStorage.h"
#include "support/TempDir.h"
#include "TestDatabase.h"

using namespace lakeside;
using namespace lakeside::server;
using Rules = PrivateRoomRules;

namespace {

// What the rooms send to players who did not ask, by player and event.
class Outbox : public Delivery {
public:
    // Frames stay in the order they were sent and outlive Restart(), so a count covers the whole
    // test, not just the time since the last start.
    std::vector<std::pair<std::string, std::string>> frames;
    // Ids in here are reported as offline and any other id as online, so a test has to name the
    // players who are gone.
    std::set<std::string> away;
    void SendToPlayer(const std::string& id, std::string frame) override { frames.emplace_back(id, std::move(frame)); }
    void SendToAll(const std::string&) override {}
    bool IsOnline(const std::string& id) override { return !away.count(id); }
    // Counts the frames to one player that hold the event name in its quotes; with the quotes, a
    // name that merely begins like a longer one does not match it. Broadcasts are dropped by
    // SendToAll and never show up here.
    int Count(const std::string& id, const char* event) const {
        int n = 0;
        for (auto& [who, f] : frames) n += who == id && f.find(std::string("\"") + event + "\"") != std::string::npos;
        return n;
    }
};

// A creation request with defaults that suit the tests: silver fee 100, levels 1 to 10, and 5
// minutes sent as 300 seconds. Fields not set here, such as oponentID and methodID, keep the
// struct's own defaults until a test changes them.
protocol::CreatePrivateTournamentData Room(int task = 0, int fee = 100, int minutes = 5, int minLevel = 1, int maxLevel = 10) {
    protocol::CreatePrivateTournamentData c;
    c.mapID = 0;
    c.entryFee = fee;
    c.duration = minutes * 60;
    c.taskID = task;
    c.minLevel = minLevel;
    c.maxLevel = maxLevel;
    c.dayID = 1;
    return c;
}

class Rooms : public ::testing::Test {
protected:
    test::TempDir dir;
    // Unix-style seconds that move only when a test adds to them, so a deadline can be hit to the
    // very second.
    std::atomic<int64_t> now{1'800'000'000};
    Outbox out;
    test::Engine engine = test::Engine::Sqlite;
    // The four pointers from here on are each built from an earlier one, so this order of
    // declaration matters: members are destroyed in reverse, rooms before state, state before
    // storage, storage before the database.
    std::unique_ptr<test::TestDatabase> database;  // kept across restarts
    std::unique_ptr<Storage> storage;
    std::unique_ptr<GameState> state;
    std::unique_ptr<PrivateRooms> rooms;
    // Seconds an open room waits for a rival. At 0 none comes, which the expiry test relies on; a
    // fixture that wants rivals must set it before Start(), where it is handed to the rooms.
    int rivalAfter = 0;

    void SetUp() override { Start(); }
    // Builds the server's parts from the bottom up, for the first start and for a restart alike.
    // The SQLite file has the same name in the same directory both times, so a second call finds
    // the rows of the first.
    void Start() {
        if (engine == test::Engine::Sqlite) {
            storage = std::make_unique<SqliteStorage>(dir.file("server.db"));
        } else {
            // Made on the first start only: a new test database at a restart would lose the rows
            // the restart tests look for.
            if (!database) database = std::make_unique<test::TestDatabase>(engine);
            storage = database->Open();
        }
        state = std::make_unique<GameState>(*storage, [this] { return now.load(); });
        auto fish = TournamentRivals::Load(ServerCatalog::FindContentDir({}) + "/catalog/fish_locations.json");
        rooms = std::make_unique<PrivateRooms>(
            *state, out, std::make_shared<spdlog::logger>("r", std::make_shared<spdlog::sinks::null_sink_mt>()), fish,
            rivalAfter);
    }
    // A server stop and start on the same data. The flush comes first, so that changes still held
    // in memory reach the storage before it is closed; then the parts go in the reverse order of
    // their building. The clock and the outbox carry over.
    void Restart() {
        state->Flush();
        rooms.reset();
        state.reset();
        storage.reset();
        Start();
    }
    // An account whose game has told the server its purse and level.
    void Player(const std::string& id, int silver, int level = 5, int gold = 0) {
        // A failed ASSERT leaves this helper but not the test that called it, which would then run
        // on without the account's purse.
        ASSERT_EQ(state->Login(protocol::PlayerLoginData{id, "Angler " + id, "Linux", "English", ""}).outcome,
                  GameState::LoginOutcome::Ok);
        protocol::PlayerDataStorage s;
        s.playerId = id;
        s.playerlevel = level;
        s.silverCoins = silver;
        s.goldCoins = gold;
        // The snapshot is what gives the server a purse for the account; after a login alone a
        // creation is not charged here, as the fee test shows at its end.
        state->UpdateSnapshot(id, s);
    }
    int Silver(const std::string& id) { return state->Player(id)->silver; }
    // Creates a room that is expected to be accepted and returns its id. The fee has left the
    // creator's purse when it returns: 120 silver and the default room leave 20.
    int Open(const std::string& id, protocol::CreatePrivateTournamentData c = Room()) {
        auto s = rooms->CreateRoom(id, "Angler " + id, c);
        EXPECT_EQ(s.REASON, "");
        return s.tournamentID;
    }
    // The coins argument picks the purse: 0 pays the fee in silver, 1 pays the smaller price in
    // gold, and other values are refused.
    protocol::PrivateTournamentStatusData Join(const std::string& id, int room, int coins = 0) {
        return rooms->Join(id, "Angler " + id, protocol::JoinPrivateTournamentData{room, id, "Angler " + id, 1, coins});
    }
    // Tells whether the server took the fish; the reason for a refusal is dropped. namedSide is
    // the side the game claims, passed on so a test can show that it has no say.
    bool Catch(const std::string& id, int room, int fish, float kg, int namedSide = 0) {
        std::string why;
        return rooms->Catch(id, protocol::PrivateTournamentFishData{id, "", room, 0, fish, kg, namedSide}, why);
    }
    // Moves the clock and then ticks once, however long the jump, so a deadline passed on the way
    // is handled by that single tick. Tests that add to the clock directly leave the rooms
    // unticked until later.
    void Pass(int seconds) {
        now += seconds;
        rooms->Tick();
    }
};

}  // namespace

using RoomsOnEngines = test::OnEngines<Rooms>;
// TEST_P cases on this fixture run once per engine, while TEST_F cases on Rooms stay with the
// SQLite default.
INSTANTIATE_TEST_SUITE_P(, RoomsOnEngines, ::testing::Values(test::Engine::Sqlite, test::Engine::Postgres), test::EngineName);

TEST(PrivateRoomRules, ACreationIsCheckedAgainstTheRulesAndThePlayersOwnLevel) {
    auto catalog = ServerCatalog::Load(ServerCatalog::FindContentDir({}));
    // minLevel and maxLevel are the room's range and level is the creator's own. The second row
    // shows that the two are independent: a level 1 player may open a room for level 3 alone. Most
    // refused rows step just past a limit, such as a fee of 49 or 1001 against 50 to 1000.
    struct Case {
        int fee, minutes, task, method, minLevel, maxLevel, map, level;
        const char* refusal;
    } cases[] = {
        {50, 5, 0, 0, 1, 5, 0, 1, ""},
        {1000, 30, 2, 2, 3, 3, 0, 1, ""},
        {49, 5, 0, 0, 1, 5, 0, 1, "BAD_FEE"},
        {1001, 5, 0, 0, 1, 5, 0, 1, "BAD_FEE"},
        {50, 4, 0, 0, 1, 5, 0, 1, "BAD_DURATION"},
        {50, 31, 0, 0, 1, 5, 0, 1, "BAD_DURATION"},
        {50, 5, 3, 0, 1, 5, 0, 1, "BAD_TASK"},
        {50, 5, 0, -1, 1, 5, 0, 1, "BAD_METHOD"},
        {50, 5, 0, 0, 6, 5, 0, 1, "BAD_LEVELS"},
        {50, 5, 0, 0, 0, 5, 0, 1, "BAD_LEVELS"},
        {50, 5, 0, 0, 1, 5, 99, 50, "BAD_MAP"},
        {50, 5, 0, 0, 1, 5, 1, 3, "NO_LICENCE"},  // the second lake's licence is sold from level 4
        {50, 5, 0, 0, 1, 5, 1, 4, ""},
    };
    for (auto& c : cases) {
        auto r = Room(c.task, c.fee, c.minutes, c.minLevel, c.maxLevel);
        r.methodID = c.method;
        r.mapID = c.map;
        // An accepted creation returns no value, which value_or turns into the empty refusal of
        // the table.
        EXPECT_EQ(Rules::RefuseCreate(r, c.level, catalog).value_or(""), c.refusal) << c.fee << " " << c.minutes << " map " << c.map;
    }
}

TEST(PrivateRoomRules, JoiningAndWinning) {
    RoomRecord r;
    r.creatorId = "ann";
    r.minLevel = 3;
    r.maxLevel = 6;
    // An empty opponent means the place is free, and invited "-1" means anybody may come. Levels 3
    // and 6 are the room's own ends and get in; 2 and 7 do not.
    struct {
        const char* who;
        int level;
        const char* opponent;
        const char* invited;
        int state;
        const char* refusal;
    } joins[] = {
        {"bob", 3, "", "-1", RoomRecord::Open, ""},          {"bob", 6, "", "-1", RoomRecord::Open, ""},
        {"ann", 4, "", "-1", RoomRecord::Open, "OWN_ROOM"},  {"bob", 2, "", "-1", RoomRecord::Open, "LEVEL"},
        {"bob", 7, "", "-1", RoomRecord::Open, "LEVEL"},     {"bob", 4, "cyd", "-1", RoomRecord::Open, "TAKEN"},
        {"bob", 4, "", "cyd", RoomRecord::Open, "INVITED_ONLY"}, {"cyd", 4, "", "cyd", RoomRecord::Open, ""},
        {"bob", 4, "", "-1", RoomRecord::Cancelled, "NOT_OPEN"},
    };
    for (auto& j : joins) {
        r.opponentId = j.opponent;
        r.invitedId = j.invited;
        r.state = j.state;
        EXPECT_EQ(Rules::RefuseJoin(r, j.who, j.level).value_or(""), j.refusal) << j.who << " " << j.level;
    }
    // The last row left the opponent empty, and Winner answers with an id from the record. The
    // creator's score goes first, so 1 against 2.5 gives bob.
    r.opponentId = "bob";
    EXPECT_EQ(Rules::Winner(r, 2, 1), "ann");
    EXPECT_EQ(Rules::Winner(r, 1, 2.5), "bob");
    EXPECT_EQ(Rules::Winner(r, 0, 0), "");
    EXPECT_EQ(Rules::JoinFee(250, 0), 250);
    // The gold price is the fee divided by 100 in whole numbers, plus one: 250 gives 2 + 1 = 3. A
    // coin type other than silver or gold gives -1.
    EXPECT_EQ(Rules::JoinFee(250, 1), 3);
    EXPECT_EQ(Rules::JoinFee(250, 2), -1);
    for (int id = 1; id < 40; ++id) {
        int level = Rules::RivalLevel(id, 3, 6);
        EXPECT_TRUE(level >= 3 && level <= 6) << level;
    }
}

TEST_P(RoomsOnEngines, FeesAreTakenOnTheServersPurseAndACancelGivesBackExactlyThatOnce) {
    Player("ann", 120);
    Player("bob", 40);
    // Not enough on the server's own purse: nothing is created and nothing taken.
    EXPECT_EQ(rooms->CreateRoom("bob", "Bob", Room()).REASON, "NO_COINS");
    EXPECT_EQ(Silver("bob"), 40);
    int id = Open("ann");
    EXPECT_EQ(Silver("ann"), 20);
    // One open room per player.
    EXPECT_EQ(rooms->CreateRoom("ann", "Ann", Room(0, 50)).REASON, "ALREADY_IN_ROOM");
    auto list = rooms->List("bob");
    ASSERT_EQ(list.size(), 1u);
    Player("eve", 500, 11);
    EXPECT_TRUE(rooms->List("eve").empty()) << "outside the room's levels 1 to 10";
    // An opponent of "-1" and a start of 0 are how the list shows a room still waiting for its
    // second player.
    EXPECT_EQ(list[0].oponentID, "-1");
    EXPECT_EQ(list[0].timeStart, 0);
    EXPECT_EQ(list[0].priceNormal, 100);

    // A cancel by someone else does nothing; the creator's gives back the room's fee, once.
    EXPECT_EQ(rooms->Cancel("bob", id).REASON, "NOT_YOURS");
    auto c = rooms->Cancel("ann", id);
    EXPECT_EQ(c.REASON, "");
    EXPECT_EQ(c.COINS_VALUE, 100);
    EXPECT_EQ(Silver("ann"), 120);
    EXPECT_NE(rooms->Cancel("ann", id).REASON, "");
    EXPECT_EQ(Silver("ann"), 120);
    EXPECT_TRUE(rooms->List("bob").empty());
    // The cancelled room is gone from the lists but its record stays and can still be looked up by
    // id.
    EXPECT_EQ(rooms->Room(id)->state, RoomRecord::Cancelled);

    // An account the server holds no purse for yet is charged by its game alone.
    ASSERT_EQ(state->Login(protocol::PlayerLoginData{"new", "New", "Linux", "English", ""}).outcome, GameState::LoginOutcome::Ok);
    auto fresh = rooms->CreateRoom("new", "New", Room());
    EXPECT_EQ(fresh.REASON, "");
    EXPECT_EQ(fresh.COINS_VALUE, 100);
    // The reply still names the fee of 100 for the game to charge, while the record keeps that the
    // server's purse was not the one that paid.
    EXPECT_FALSE(rooms->Room(fresh.tournamentID)->creatorPaidOnServer);
}

TEST_F(Rooms, AJoinIsRefusedWhereItMustBeAndOtherwiseStartsTheMatchAtOnce) {
    Player("ann", 500, 5);
    Player("bob", 500, 5, 5);
    Player("cyd", 500, 9);
    Player("dee", 10, 5);
    int id = Open("ann", Room(0, 250, 5, 4, 6));
    EXPECT_EQ(Join("ann", id).REASON, "OWN_ROOM");
    EXPECT_EQ(Join("cyd", id).REASON, "LEVEL");
    EXPECT_EQ(Join("dee", id).REASON, "NO_COINS");
    EXPECT_EQ(Join("bob", id, 7).REASON, "BAD_COINS");
    EXPECT_EQ(Join("bob", 999).REASON, "NOT_OPEN");
    EXPECT_EQ(Silver("dee"), 10);
    // Moves the clock off the creation time, so that TIME_START below can only match if it is
    // taken at the join.
    now += 7;
    // Gold: a hundredth of the fee plus one, from the gold purse.
    auto j = Join("bob", id, 1);
    ASSERT_EQ(j.REASON, "");
    EXPECT_EQ(j.COINS_TYPE, 1);
    EXPECT_EQ(j.COINS_VALUE, 3);
    EXPECT_EQ(j.TIME_START, int(now.load()));
    EXPECT_EQ(state->Player("bob")->gold, 2);
    EXPECT_EQ(Silver("bob"), 500);
    // cyd was refused for LEVEL before the start; now the room's state is what counts first.
    EXPECT_EQ(Join("cyd", id).REASON, "NOT_OPEN");
    // Running: the two sides see it with its start; others do not.
    auto mine = rooms->List("ann");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].oponentID, "bob");
    EXPECT_EQ(mine[0].timeStart, int(now.load()));
    EXPECT_EQ(rooms->List("bob").size(), 1u);
    EXPECT_TRUE(rooms->List("cyd").empty());
    // A started match can no longer be called off.
    EXPECT_EQ(rooms->Cancel("ann", id).REASON, "NOT_OPEN");
    EXPECT_EQ(Silver("ann"), 250);
}

TEST_F(Rooms, TheServerScoresEachSideByTheTaskAndDecidesOnce) {
    struct Fish {
        bool creator;
        int fish;
        float kg;
    };
    struct Case {
        int task;
        // The equal totals use 0.5 against 0.25 + 0.25, which floats hold exactly, so that draw
        // does not hang on rounding.
        std::vector<Fish> fishes;
        int winner;  // 0 creator, 1 opponent, -1 draw
    } cases[] = {
        {0, {{true, 0, 0.2f}, {true, 1, 0.3f}, {false, 0, 4.0f}}, 0},        // more fish beats a heavier one
        {0, {{true, 0, 0.2f}, {false, 1, 0.9f}}, -1},                        // one each: a draw
        {1, {{true, 0, 0.2f}, {true, 1, 0.3f}, {false, 0, 0.6f}}, 1},        // the heavier total
        {1, {{true, 0, 0.5f}, {false, 1, 0.25f}, {false, 2, 0.25f}}, -1},    // equal totals
        {2, {{true, 0, 0.2f}, {true, 1, 1.1f}, {false, 0, 1.0f}}, 0},        // the best single fish
        {2, {{false, 0, 0.7f}}, 1},                                          // the creator never showed
        {2, {}, -1},                                                         // nobody fished
    };
    int n = 0;
    for (auto& c : cases) {
        // New players for each case, since purses and finished rooms stay on the same server
        // through the loop. The number goes up right after, so "case 1" in a message is the first
        // row.
        std::string a = "a" + std::to_string(n), b = "b" + std::to_string(n);
        ++n;
        Player(a, 1000);
        Player(b, 1000);
        int id = Open(a, Room(c.task, 200));
        ASSERT_EQ(Join(b, id).REASON, "");
        for (auto& f : c.fishes) {
            now += 10;
            // The side is the session's, whatever the game names.
            EXPECT_TRUE(Catch(f.creator ? a : b, id, f.fish, f.kg, f.creator ? 1 : 0));
        }
        EXPECT_FALSE(Catch("stranger", id, 0, 1.f));
        Pass(300);  // the whistle, and the few seconds late fish may take
        Pass(Rules::kLateCatchSeconds);
        // A copy, so the checks see the record as it was at settlement.
        auto r = *rooms->Room(id);
        EXPECT_EQ(r.state, RoomRecord::Settled) << "case " << n;
        std::string expected = c.winner < 0 ? "" : c.winner == 0 ? a : b;
        EXPECT_EQ(r.winnerId, expected) << "case " << n;
        // The winner takes both fees, 2 x 200 = 400, and ends with 800 + 400 = 1200. A draw pays
        // no prize and gives no fee back: both sides stay at 800.
        EXPECT_EQ(r.prize, c.winner < 0 ? 0 : 400);
        EXPECT_EQ(Silver(a), 800 + (c.winner == 0 ? 400 : 0)) << "case " << n;
        EXPECT_EQ(Silver(b), 800 + (c.winner == 1 ? 400 : 0)) << "case " << n;
        auto p = rooms->Participants(id);
        EXPECT_EQ(p.STATUS, "DONE");
        EXPECT_EQ(p.WINNER_ID, expected);
        // Time passing and a second look pay nobody again; a late fish does not count.
        EXPECT_FALSE(Catch(a, id, 0, 5.f));
        Pass(60);
        EXPECT_EQ(Silver(a) + Silver(b), 1600 + (c.winner < 0 ? 0 : 400));
        EXPECT_TRUE(rooms->List(a).empty());
    }
}

TEST_F(Rooms, EachCatchGoesToTheOtherSideOnly) {
    Player("ann", 500);
    Player("bob", 500);
    int id = Open("ann");
    Join("bob", id);
    EXPECT_TRUE(Catch("ann", id, 0, 0.42f));
    EXPECT_EQ(out.Count("bob", ProtocolEvents::USER_CATCH_FISH), 1);
    EXPECT_EQ(out.Count("ann", ProtocolEvents::USER_CATCH_FISH), 0);
    EXPECT_FALSE(Catch("ann", id, 0, -1.f));
    EXPECT_FALSE(Catch("ann", id, 9999, 1.f));
    auto p = rooms->Participants(id);
    // Task 0 counts fish, so 0.42 kg scores 1, and the two refused catches above add nothing.
    // PLAYER is the creator's side and OPONENT that of the one who joined.
    EXPECT_FLOAT_EQ(p.PLAYER_FISH_VALUE, 1);
    EXPECT_FLOAT_EQ(p.OPONENT_FISH_VALUE, 0);
    EXPECT_EQ(p.STATUS, "RUNNING");
    EXPECT_EQ(p.TIME_START, int(now.load()));
}

TEST_P(RoomsOnEngines, ARoomNobodyJoinsExpiresAndItsFeeComesBackOnce) {
    Player("ann", 300);
    Player("bob", 300);
    int here = Open("ann");
    // Has to come before the expiry, when the server decides who can be told at once.
    out.away.insert("bob");
    int away = Open("bob", Room(0, 150));
    // One second short of the limit the room is still open; the next second expires it.
    Pass(Rules::kOpenSeconds - 1);
    EXPECT_EQ(rooms->Room(here)->state, RoomRecord::Open);
    Pass(1);
    EXPECT_EQ(rooms->Room(here)->state, RoomRecord::Expired);
    EXPECT_EQ(Silver("ann"), 300);
    EXPECT_EQ(Silver("bob"), 300);
    EXPECT_TRUE(rooms->List("cyd").empty());
    // The creator who was here is told at once; the one away hears with the next list.
    EXPECT_EQ(out.Count("ann", ProtocolEvents::USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE), 1);
    // ann has already been told, so no notice is left waiting for her.
    EXPECT_TRUE(rooms->TakeRefunds("ann").empty());
    // bob's notice has to be stored, not just remembered, to be found after this.
    Restart();
    auto refunds = rooms->TakeRefunds("bob");
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0].tournamentID, away);
    EXPECT_EQ(refunds[0].COINS_VALUE, 150);
    EXPECT_TRUE(rooms->TakeRefunds("bob").empty());
    // The silver came back at the expiry; collecting the notice adds nothing to it, and a second
    // collection finds none.
    EXPECT_EQ(Silver("bob"), 300);
}

TEST_P(RoomsOnEngines, AMatchGoesOnAfterARestartAndIsSettledOnce) {
    Player("ann", 500);
    Player("bob", 500);
    int id = Open("ann", Room(1, 100));
    Join("bob", id);
    now += 30;
    Catch("ann", id, 0, 0.5f);
    Catch("bob", id, 1, 0.3f);
    Restart();
    auto p = rooms->Participants(id);
    EXPECT_EQ(p.STATUS, "RUNNING");
    EXPECT_FLOAT_EQ(p.PLAYER_FISH_VALUE, 0.5f);
    EXPECT_FLOAT_EQ(p.OPONENT_FISH_VALUE, 0.3f);
    now += 30;
    // bob's total becomes 0.3 + 0.4 = 0.7 against 0.5. Had the restart lost his first fish he
    // would have 0.4 and lose, so the winner proves that the earlier catches were kept.
    Catch("bob", id, 1, 0.4f);
    Pass(300);
    EXPECT_EQ(rooms->Room(id)->winnerId, "bob");
    // 500 less the fee of 100, plus both fees: 600. The second restart below must not pay those
    // 200 again.
    EXPECT_EQ(Silver("bob"), 600);
    Restart();
    Pass(60);
    EXPECT_EQ(rooms->Room(id)->state, RoomRecord::Settled);
    EXPECT_EQ(Silver("bob"), 600);
    EXPECT_EQ(rooms->Participants(id).WINNER_ID, "bob");
}

class RoomsWithRivals : public Rooms {
protected:
    // Replaces the base SetUp rather than calling it, because Start() passes rivalAfter on when it
    // builds the rooms.
    void SetUp() override {
        rivalAfter = 60;
        Start();
    }
};

TEST_F(RoomsWithRivals, ARoomNobodyJoinsInTimeGetsANamedRivalWhoFishesTheMatch) {
    Player("ann", 500, 7);
    int id = Open("ann", Room(0, 100, 10, 3, 8));
    Pass(59);
    EXPECT_EQ(rooms->Room(id)->state, RoomRecord::Open);
    Pass(1);
    auto r = *rooms->Room(id);
    EXPECT_EQ(r.state, RoomRecord::Running);
    EXPECT_TRUE(r.opponentRival);
    EXPECT_FALSE(r.opponentName.empty());
    EXPECT_TRUE(r.opponentLevel >= 3 && r.opponentLevel <= 8);
    EXPECT_EQ(r.started, now.load());
    auto list = rooms->List("ann");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].oponentRival);
    EXPECT_EQ(list[0].oponentName, r.opponentName);
    // The rival lands fish through the match, and each reaches the player.
    for (int i = 0; i < 10; ++i) Pass(60);
    auto p = rooms->Participants(id);
    EXPECT_TRUE(p.OPONENT_RIVAL);
    EXPECT_GT(p.OPONENT_FISH_VALUE, 0);
    // With task 0 the rival's score is its number of fish, so it must equal the number of catch
    // frames ann was sent.
    EXPECT_EQ(out.Count("ann", ProtocolEvents::USER_CATCH_FISH), int(p.OPONENT_FISH_VALUE));
    Pass(Rules::kLateCatchSeconds);
    // Beaten by the rival: nobody is paid.
    EXPECT_EQ(rooms->Room(id)->winnerId, r.opponentId);
    EXPECT_EQ(rooms->Room(id)->prize, 0);
    // 500 less the fee of 100; the rival's win moves no silver back.
    EXPECT_EQ(Silver("ann"), 400);
    // A room for one invited player waits for that player.
    Player("bob", 500);
    auto c = Room();
    c.oponentID = "cyd";
    int invited = Open("bob", c);
    // Twice the rival's waiting time, and still nobody takes the place.
    Pass(120);
    EXPECT_EQ(rooms->Room(invited)->state, RoomRecord::Open);
    EXPECT_TRUE(rooms->List("dan").empty());
    // The invited id sees the room though it has no account in this test, while dan above does
    // not.
    EXPECT_EQ(rooms->List("cyd").size(), 1u);
}
