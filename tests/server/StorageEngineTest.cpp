// The storage contract, the same cases on SQLite and on PostgreSQL, each on a fresh database;
// then what only PostgreSQL has: its schema versions, its refusals and the copy from SQLite.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "TestDatabase.h"
#include "server/DatabaseUrl.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"
#include "server/StorageMigration.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::server;

namespace {

PlayerAccount Player(const std::string& id, int n) {
    PlayerAccount p;
    p.id = id;
    p.name = "Ann 'O\"Neil'; DROP TABLE players; -- \xc3\xa5\xe2\x82\xac " + std::to_string(n);
    p.country = "Norway";
    p.platform = "Linux";
    p.points = 10 + n;
    p.level = 3 + n;
    p.exp = 400 + n;
    p.silver = 1234 + n;
    p.gold = 56 + n;
    p.totalFish = 78 + n;
    p.totalFishWeight = 0.1 + 1.0 / 3.0 + n;  // a double that needs every digit to come back
    p.boostXp = 1'800'000'000 + n;
    p.boostCoins = 1'800'000'100 + n;
    p.spinner = 1'800'000'200 + n;
    p.awardsGold = 9 + n;
    p.hasSnapshot = n % 2 == 0;
    p.snapshotVersion = 7 + n;
    p.created = 1'700'000'000'000LL + n;
    p.lastLogin = 1'700'000'100'000LL + n;
    return p;
}

void ExpectSame(const PlayerAccount& a, const PlayerAccount& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.country, b.country);
    EXPECT_EQ(a.platform, b.platform);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.exp, b.exp);
    EXPECT_EQ(a.silver, b.silver);
    EXPECT_EQ(a.gold, b.gold);
    EXPECT_EQ(a.totalFish, b.totalFish);
    EXPECT_EQ(a.totalFishWeight, b.totalFishWeight);
    EXPECT_EQ(a.boostXp, b.boostXp);
    EXPECT_EQ(a.boostCoins, b.boostCoins);
    EXPECT_EQ(a.spinner, b.spinner);
    EXPECT_EQ(a.awardsGold, b.awardsGold);
    EXPECT_EQ(a.hasSnapshot, b.hasSnapshot);
    EXPECT_EQ(a.snapshotVersion, b.snapshotVersion);
    EXPECT_EQ(a.created, b.created);
    EXPECT_EQ(a.lastLogin, b.lastLogin);
}

DailyRecord Record(int fish, const std::string& player, double weight) {
    return DailyRecord{fish, player, "Name of " + player, "Sweden", weight, fish + 100, fish % 3, 1'800'000'000 + fish};
}

// A database with something in every table, written through the storage.
void Fill(Storage& s) {
    s.SaveBatch({Player("p1", 1), Player("p2", 2)}, {Record(4, "p1", 1.25), Record(9, "p2", 0.5)});
    s.SetSecretHash("p1", std::string("\x00\x01\xfe\xff hash", 8));
    s.SetBanned("p2", true);
    s.SaveCloudSlot("p1", "PlayerData", "level 3", "{\"gear\":[1,2,3]}", 1'800'000'000);
    s.SaveCloudSlot("p1", "PlayerData", "level 4", "{\"gear\":[1,2,3,4]}", 1'800'000'060);
    s.StartRecordsRound(1'800'086'400, {{"p1", 4, 1.25}, {"p2", 9, 0.5}});
    s.SaveRecord(Record(5, "p2", 2.5));
    TournamentRecord t{0, 3, 1, 2, 50, 20, 1200, 1, 0, 1'800'000'000, false};
    int id = s.CreateTournament(t);
    s.SaveTournamentEntry({id, "p1", "Ann", "Norway", false, 0, 50, 1'800'000'010, 0, 0, 0});
    s.SaveTournamentEntry({id, "rival-1", "Bo", "Chile", true, 0, 0, 1'800'000'011, 1, 0, 0});
    s.SaveTournamentCatch({id, "p1", 4, 1.5, 1'800'000'100});
    RoomRecord room;
    room.creatorId = "p1";
    room.creatorName = "Ann";
    room.created = 1'800'000'000;
    int r = s.CreateRoom(room);
    s.SaveRoomCatch({r, "p1", 4, 0.75, 1'800'000'030});
}

class StorageEngine : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        LAKESIDE_SKIP_WITHOUT(GetParam());
        db = std::make_unique<TestDatabase>(GetParam());
        storage = db->Open();
    }
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Storage> storage;
};

TEST_P(StorageEngine, AccountsAndRecordsComeBackExactlyAfterAReopenAndAWriteReplacesThem) {
    // More rows than one statement carries, a repeated id (the last one counts) and text that
    // would break a query built from it.
    std::vector<PlayerAccount> batch;
    for (int i = 0; i < 700; ++i) batch.push_back(Player("bulk-" + std::to_string(i), i));
    batch.push_back(Player("bulk-3", 9999));
    storage->SaveBatch(batch, {Record(1, "bulk-1", 0.75), Record(1, "bulk-2", 0.8), Record(2, "bulk-2", 3.0)});

    storage = db->Open();
    auto players = storage->LoadPlayers();
    ASSERT_EQ(players.size(), 700u);
    std::sort(players.begin(), players.end(), [](auto& a, auto& b) { return a.id < b.id; });
    auto find = [&](const std::string& id) { return *std::find_if(players.begin(), players.end(), [&](auto& p) { return p.id == id; }); };
    ExpectSame(find("bulk-0"), Player("bulk-0", 0));
    ExpectSame(find("bulk-3"), Player("bulk-3", 9999));
    ExpectSame(find("bulk-699"), Player("bulk-699", 699));
    auto records = storage->LoadRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].playerId, "bulk-2");
    EXPECT_EQ(records[0].weight, 0.8);
    EXPECT_EQ(records[1].fishId, 2);
    EXPECT_EQ(records[1].setAt, Record(2, "bulk-2", 3.0).setAt);

    auto changed = Player("bulk-0", 0);
    changed.name = "Renamed";
    changed.points = 0;
    storage->SavePlayers({changed});
    ExpectSame(storage->FindPlayer("bulk-0").value(), changed);
    EXPECT_FALSE(storage->FindPlayer("nobody").has_value());
    EXPECT_FALSE(storage->FindPlayer("bulk-0' OR '1'='1").has_value());
    EXPECT_EQ(storage->LoadPlayers().size(), 700u);
}

TEST_P(StorageEngine, SecretsBansAndCloudSlots) {
    std::string hash;
    for (int b = 0; b < 256; ++b) hash += static_cast<char>(b);
    EXPECT_FALSE(storage->SecretHash("p1").has_value());
    storage->SetSecretHash("p1", hash);
    EXPECT_EQ(storage->SecretHash("p1").value(), hash);
    storage->SetSecretHash("p1", "second");
    EXPECT_EQ(storage->SecretHash("p1").value(), "second");

    storage->SetBanned("zed", true);
    storage->SetBanned("amy", true);
    storage->SetBanned("amy", true);
    storage->SetBanned("Bob", true);
    EXPECT_EQ(storage->BannedIds(), (std::vector<std::string>{"Bob", "amy", "zed"}));  // byte order
    storage->SetBanned("zed", false);
    storage->SetBanned("never-banned", false);
    EXPECT_EQ(storage->BannedIds(), (std::vector<std::string>{"Bob", "amy"}));

    EXPECT_FALSE(storage->LoadCloudSlot("p1", "PlayerData").has_value());
    EXPECT_EQ(storage->SaveCloudSlot("p1", "PlayerData", "first", "{\"a\":1}", 100), 1);
    EXPECT_EQ(storage->SaveCloudSlot("p1", "PlayerData", "second", std::string(300000, 'x'), 200), 2);
    EXPECT_EQ(storage->SaveCloudSlot("p2", "PlayerData", "other", "{}", 300), 1);
    auto slot = storage->LoadCloudSlot("p1", "PlayerData").value();
    EXPECT_EQ(slot.description, "second");
    EXPECT_EQ(slot.data, std::string(300000, 'x'));
    EXPECT_EQ(slot.time, 200);
    EXPECT_EQ(slot.version, 2);
    EXPECT_TRUE(storage->DeleteCloudSlot("p1", "PlayerData"));
    EXPECT_FALSE(storage->DeleteCloudSlot("p1", "PlayerData"));
    EXPECT_EQ(storage->SaveCloudSlot("p1", "PlayerData", "again", "{}", 400), 1);  // a deleted slot starts again
    EXPECT_EQ(storage->LoadCloudSlot("p2", "PlayerData").value().version, 1);
}

TEST_P(StorageEngine, ARoundEndTurnsRecordsIntoMessagesAndAClearTakesOnlyWhatWasShown) {
    EXPECT_EQ(storage->RecordsRoundEnd(), 0);
    storage->SaveRecord(Record(3, "p1", 1.0));
    storage->SaveRecord(Record(3, "p2", 1.5));  // beaten: one record per species
    ASSERT_EQ(storage->LoadRecords().size(), 1u);
    storage->StartRecordsRound(1'800'000'000, {{"p2", 3, 1.5}, {"p1", 7, 0.1 + 0.2}, {"p1", 7, 0.1 + 0.2}, {"p1", 8, 2.0}});
    EXPECT_EQ(storage->RecordsRoundEnd(), 1'800'000'000);
    EXPECT_TRUE(storage->LoadRecords().empty());
    storage->StartRecordsRound(1'800'086'400, {{"p1", 9, 4.0}});
    EXPECT_EQ(storage->RecordsRoundEnd(), 1'800'086'400);
    ASSERT_EQ(storage->LoadRecordMessages().size(), 5u);

    // One of the two equal messages and the 2.0 were shown; the other 7 and the later 9 stay.
    storage->ClearRecordMessages("p1", {{"p1", 7, 0.1 + 0.2}, {"p1", 8, 2.0}, {"p1", 8, 2.0}});
    auto left = storage->LoadRecordMessages();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].playerId, "p2");
    EXPECT_EQ(left[1].fishId, 7);
    EXPECT_EQ(left[1].weight, 0.1 + 0.2);
    EXPECT_EQ(left[2].fishId, 9);
    storage->ClearRecordMessages("p1");
    ASSERT_EQ(storage->LoadRecordMessages().size(), 1u);
    EXPECT_EQ(storage->LoadRecordMessages()[0].playerId, "p2");
}

TEST_P(StorageEngine, TournamentsKeepTheirSeatsCatchesAndSettlement) {
    EXPECT_FALSE(storage->LatestTournament().has_value());
    TournamentRecord t{0, 2, 1, 1, 50, 20, 1200, 3, 1, 1'800'000'000, false};
    int first = storage->CreateTournament(t);
    t.scheduleIndex = 3;
    int second = storage->CreateTournament(t);
    EXPECT_GT(second, first);
    EXPECT_EQ(storage->LatestTournament()->id, second);
    auto found = storage->FindTournament(first).value();
    EXPECT_EQ(found.scheduleIndex, 2);
    EXPECT_EQ(found.timeStart, 1'800'000'000);
    EXPECT_EQ(found.weather, 3);
    EXPECT_FALSE(found.settled);
    EXPECT_FALSE(storage->FindTournament(second + 100).has_value());

    storage->SaveTournamentEntry({second, "p2", "Bea", "Chile", false, 1, 2, 20, 1, 0, 0});
    storage->SaveTournamentEntry({second, "p1", "Ann", "Norway", false, 0, 50, 10, 0, 0, 0});
    storage->SaveTournamentEntry({second, "r1", "Rival", "Peru", true, 0, 0, 30, 2, 0, 0});
    storage->SaveTournamentEntry({second, "p1", "Ann B", "Norway", false, 0, 50, 10, 0, 0, 0});  // replaces
    storage->SaveTournamentEntry({first, "p1", "Ann", "Norway", false, 0, 50, 5, 0, 0, 0});
    storage->SaveTournamentCatch({second, "p1", 4, 1.5, 100});
    storage->SaveTournamentCatch({second, "p2", 5, 2.5, 110});
    storage->SaveTournamentCatch({second, "p1", 6, 0.25, 120});
    storage->SaveTournamentCatch({first, "p1", 6, 9.0, 50});

    auto entries = storage->LoadTournamentEntries(second);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].playerName, "Ann B");  // in seat order
    EXPECT_EQ(entries[1].playerId, "p2");
    EXPECT_EQ(entries[1].coinsType, 1);
    EXPECT_TRUE(entries[2].rival);
    auto catches = storage->LoadTournamentCatches(second);
    ASSERT_EQ(catches.size(), 3u);
    EXPECT_EQ(catches[0].fishId, 4);
    EXPECT_EQ(catches[2].weight, 0.25);

    storage->DeleteTournamentEntry(second, "p1");  // its catches go with it, elsewhere they stay
    EXPECT_EQ(storage->LoadTournamentEntries(second).size(), 2u);
    ASSERT_EQ(storage->LoadTournamentCatches(second).size(), 1u);
    EXPECT_EQ(storage->LoadTournamentCatches(first).size(), 1u);

    storage->SettleTournament(second, {{second, "p2", "Bea", "Chile", false, 1, 2, 20, 1, 1, 70}});
    EXPECT_TRUE(storage->FindTournament(second)->settled);
    EXPECT_FALSE(storage->FindTournament(first)->settled);
    entries = storage->LoadTournamentEntries(second);
    EXPECT_EQ(entries[0].place, 1);
    EXPECT_EQ(entries[0].prize, 70);
    EXPECT_EQ(entries[1].place, 0);
}

TEST_P(StorageEngine, RoomsKeepEveryMemberTheirCatchesAndWhichAreStillLive) {
    RoomRecord r;
    r.creatorId = "p1";
    r.creatorName = "Ann 'quoted'";
    r.creatorLevel = 5;
    r.mapId = 2;
    r.task = 1;
    r.method = 2;
    r.fee = 100;
    r.duration = 600;
    r.minLevel = 3;
    r.maxLevel = 9;
    r.weather = 1;
    r.day = 2;
    r.creatorFee = 100;
    r.creatorPaidOnServer = true;
    r.created = 1'800'000'000;
    int a = storage->CreateRoom(r), b = storage->CreateRoom(r), c = storage->CreateRoom(r);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    auto joined = storage->FindRoom(a).value();
    EXPECT_EQ(joined.id, a);
    EXPECT_EQ(joined.creatorName, "Ann 'quoted'");
    EXPECT_EQ(joined.invitedId, "-1");
    EXPECT_TRUE(joined.creatorPaidOnServer);
    EXPECT_EQ(joined.maxLevel, 9);
    EXPECT_TRUE(joined.opponentId.empty());
    EXPECT_FALSE(storage->FindRoom(c + 100).has_value());

    joined.opponentId = "p2";
    joined.opponentName = "Bea";
    joined.opponentLevel = 4;
    joined.opponentCoinsType = 1;
    joined.opponentFee = 2;
    joined.opponentPaidOnServer = true;
    joined.started = 1'800'000'100;
    joined.state = RoomRecord::Running;
    storage->SaveRoom(joined);
    auto expired = storage->FindRoom(b).value();
    expired.state = RoomRecord::Expired;
    expired.refundDue = true;
    storage->SaveRoom(expired);
    auto settled = storage->FindRoom(c).value();
    settled.state = RoomRecord::Settled;
    settled.winnerId = "p1";
    settled.prize = 180;
    storage->SaveRoom(settled);

    auto running = storage->FindRoom(a).value();
    EXPECT_EQ(running.opponentName, "Bea");
    EXPECT_EQ(running.opponentCoinsType, 1);
    EXPECT_TRUE(running.opponentPaidOnServer);
    EXPECT_EQ(running.started, 1'800'000'100);
    EXPECT_EQ(running.state, RoomRecord::Running);
    EXPECT_EQ(storage->FindRoom(c)->winnerId, "p1");
    EXPECT_EQ(storage->FindRoom(c)->prize, 180);
    auto live = storage->LoadLiveRooms();  // running, and expired with its refund still due
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].id, a);
    EXPECT_EQ(live[1].id, b);
    EXPECT_TRUE(live[1].refundDue);

    storage->SaveRoomCatch({a, "p1", 4, 1.25, 10});
    storage->SaveRoomCatch({b, "p1", 6, 2.0, 15});
    storage->SaveRoomCatch({a, "p2", 5, 0.5, 20});
    auto catches = storage->LoadRoomCatches(a);
    ASSERT_EQ(catches.size(), 2u);
    EXPECT_EQ(catches[0].weight, 1.25);
    EXPECT_EQ(catches[1].playerId, "p2");
    EXPECT_EQ(catches[1].at, 20);
    EXPECT_TRUE(storage->LoadRoomCatches(c).empty());
}

INSTANTIATE_TEST_SUITE_P(, StorageEngine, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

class PostgresOnly : public ::testing::Test {
protected:
    void SetUp() override { LAKESIDE_SKIP_WITHOUT(Engine::Postgres); }
};

// Text PostgreSQL cannot hold: a batch (which every later answer waits for) stores it with
// U+FFFD in place of the bad bytes; a single write is refused whole and says so.
TEST_F(PostgresOnly, TextPostgresCannotHoldNeitherWedgesABatchNorIsStoredHalf) {
    TestDatabase db(Engine::Postgres);
    auto storage = db.Open();
    auto odd = Player("odd", 2);
    odd.platform = std::string("Lin\0ux", 6);
    odd.country = "caf\xc3\xa9 \xff \xe2\x82 \xc0\xaf \xed\xa0\x80 \xf0\x9f\x8e\xa3";  // cut, overlong, surrogate
    auto record = Record(1, "odd", 1.0);
    record.playerCountry = std::string("S\0E", 3);
    storage->SaveBatch({Player("good", 1), odd}, {record});
    ExpectSame(storage->FindPlayer("good").value(), Player("good", 1));
    auto stored = storage->FindPlayer("odd").value();
    EXPECT_EQ(stored.platform, "Lin\xef\xbf\xbdux");
    EXPECT_EQ(stored.country,
              "caf\xc3\xa9 \xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd "
              "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd \xf0\x9f\x8e\xa3");
    EXPECT_EQ(storage->LoadRecords().at(0).playerCountry, "S\xef\xbf\xbd" "E");

    EXPECT_THROW(storage->SaveCloudSlot("good", "PlayerData", "", std::string("a\0b", 3), 1), StorageError);
    EXPECT_FALSE(storage->LoadCloudSlot("good", "PlayerData").has_value());
    EXPECT_EQ(storage->SaveCloudSlot("good", "PlayerData", "", "ab", 1), 1);  // the connection is fine
}

TEST_F(PostgresOnly, TheSchemaIsMadeOnceAndANewerOneIsRefused) {
    TestDatabase db(Engine::Postgres);
    db.Open()->SaveBatch({Player("kept", 1)}, {});
    auto again = db.Open();  // a second server on the same database
    EXPECT_TRUE(again->FindPlayer("kept").has_value());
    PgConnection raw(db.url());
    auto v = raw.Exec("SELECT version FROM schema_version");
    ASSERT_EQ(v.rows(), 1);
    EXPECT_EQ(v.Int(0, 0), PostgresStorage::SchemaVersion());

    // A database of the first version (before private tournaments) is upgraded, its data kept.
    raw.Script("DROP TABLE rooms; DROP TABLE room_catches; UPDATE schema_version SET version = 1");
    auto upgraded = db.Open();
    EXPECT_TRUE(upgraded->FindPlayer("kept").has_value());
    EXPECT_EQ(upgraded->CreateRoom(RoomRecord{}), 1);
    EXPECT_EQ(raw.Exec("SELECT version FROM schema_version").Int(0, 0), PostgresStorage::SchemaVersion());

    raw.Exec("UPDATE schema_version SET version = $1", PgParams().Int(PostgresStorage::SchemaVersion() + 1));
    try {
        db.Open();
        FAIL() << "a newer schema was taken";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
}

// The database restarting, or an operator ending the server's sessions: the next call makes a
// new connection (and prepares its statements again) instead of failing.
TEST_F(PostgresOnly, ALostConnectionIsMadeAgainBeforeTheNextCall) {
    TestDatabase db(Engine::Postgres);
    auto storage = db.Open();
    storage->SaveBatch({Player("before", 1)}, {});
    EXPECT_EQ(storage->SaveCloudSlot("before", "PlayerData", "", "{}", 1), 1);
    PgConnection admin(TestPostgresUrl());
    auto ended = admin.Exec("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = $1",
                            PgParams().Text(db.schema().name()));
    ASSERT_GE(ended.Int(0, 0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the notice reaches the socket

    EXPECT_EQ(storage->SaveCloudSlot("before", "PlayerData", "", "{}", 2), 2);
    storage->SaveBatch({Player("after", 2)}, {});
    EXPECT_TRUE(storage->FindPlayer("before").has_value());
    EXPECT_TRUE(storage->FindPlayer("after").has_value());
}

TEST(DatabaseUrl, PasswordsAreMaskedWhereverTheyStand) {
    struct Case {
        std::string in, masked;
    } cases[] = {
        {"server.db", "server.db"},
        {"/var/lib/lakeside/p:w@x.db", "/var/lib/lakeside/p:w@x.db"},
        {"postgresql://host/db", "postgresql://host/db"},
        {"postgresql://user@host:5432/db", "postgresql://user@host:5432/db"},
        {"postgresql://user:s3cret@host:5432/db", "postgresql://user:***@host:5432/db"},
        {"POSTGRES://user:p@ss/w0rd@host/db", "POSTGRES://user:***@host/db"},
        {"postgresql://host/db?user=u&password=s3cret&sslmode=require", "postgresql://host/db?user=u&password=***&sslmode=require"},
        {"postgresql://u:a@h/db?sslpassword=k", "postgresql://u:***@h/db?sslpassword=***"},
    };
    for (auto& c : cases) EXPECT_EQ(DatabaseUrl::Masked(c.in), c.masked) << c.in;
    EXPECT_EQ(DatabaseUrl::Scrubbed("bad token \"p@ss%2Fw\" and p@ss/w", "postgresql://u:p@ss%2Fw@h/db"),
              "bad token \"***\" and ***");
    EXPECT_TRUE(DatabaseUrl::IsPostgres("postgres://h/db"));
    EXPECT_FALSE(DatabaseUrl::IsPostgres("postgresql.db"));
}

TEST(PostgresStorage, AServerThatCannotBeReachedIsAClearErrorWithoutThePassword) {
    try {
        PostgresStorage s("postgresql://lakeside:hunter2@127.0.0.1:1/lakeside?connect_timeout=2");
        FAIL() << "connected to nothing";
    } catch (const StorageError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("cannot connect to the database postgresql://lakeside:***@127.0.0.1:1/lakeside"), std::string::npos) << m;
        EXPECT_EQ(m.find("hunter2"), std::string::npos) << m;
    }
}

TEST_F(PostgresOnly, MigrationCopiesEveryTableAndRefusesATargetWithAccountsUnlessForced) {
    TestDatabase source(Engine::Sqlite);
    {
        auto sqlite = source.Open();
        Fill(*sqlite);
        for (int i = 0; i < 5; ++i) sqlite->CreateTournament({0, i, 0, 0, 0, 10, 600, 0, 0, 1'800'000'000 + i, true});
        auto odd = Player("p3", 3);  // SQLite holds any bytes; PostgreSQL text cannot hold a NUL
        odd.country = std::string("N\0O", 3);
        sqlite->SavePlayers({odd});
    }
    TestDatabase target(Engine::Postgres);
    auto copied = StorageMigration::Copy(source.url(), target.url(), false);
    auto copy = [&](const std::string& table) {
        for (auto& t : copied)
            if (t.table == table) return t;
        return CopiedTable{table, -1};
    };
    auto count = [&](const std::string& table) { return copy(table).rows; };
    EXPECT_EQ(count("players"), 3);
    EXPECT_EQ(copy("players").altered, 1);
    EXPECT_EQ(copy("account_secrets").altered, 0);
    EXPECT_EQ(count("account_secrets"), 1);
    EXPECT_EQ(count("bans"), 1);
    EXPECT_EQ(count("cloud_slots"), 1);
    EXPECT_EQ(count("daily_records"), 1);
    EXPECT_EQ(count("record_messages"), 2);
    EXPECT_EQ(count("meta"), 1);
    EXPECT_EQ(count("tournaments"), 6);
    EXPECT_EQ(count("tournament_entries"), 2);
    EXPECT_EQ(count("tournament_catches"), 1);
    EXPECT_EQ(count("rooms"), 1);
    EXPECT_EQ(count("room_catches"), 1);

    auto pg = target.Open();
    auto sqlite = source.Open();
    auto a = sqlite->LoadPlayers(), b = pg->LoadPlayers();
    ASSERT_EQ(b.size(), 3u);
    std::sort(b.begin(), b.end(), [](auto& x, auto& y) { return x.id < y.id; });
    std::sort(a.begin(), a.end(), [](auto& x, auto& y) { return x.id < y.id; });
    a[2].country = "N\xef\xbf\xbdO";
    for (size_t i = 0; i < a.size(); ++i) ExpectSame(a[i], b[i]);
    EXPECT_EQ(pg->SecretHash("p1"), sqlite->SecretHash("p1"));
    EXPECT_EQ(pg->BannedIds(), sqlite->BannedIds());
    EXPECT_EQ(pg->LoadCloudSlot("p1", "PlayerData")->version, 2);
    EXPECT_EQ(pg->LoadCloudSlot("p1", "PlayerData")->data, "{\"gear\":[1,2,3,4]}");
    EXPECT_EQ(pg->RecordsRoundEnd(), 1'800'086'400);
    EXPECT_EQ(pg->LoadRecords()[0].weight, 2.5);
    EXPECT_EQ(pg->LoadRecordMessages().size(), 2u);
    EXPECT_EQ(pg->LoadTournamentEntries(1).size(), 2u);
    EXPECT_EQ(pg->LoadTournamentCatches(1)[0].weight, 1.5);
    EXPECT_EQ(pg->LatestTournament()->id, 6);
    EXPECT_EQ(pg->FindRoom(1)->creatorName, "Ann");
    EXPECT_EQ(pg->LoadRoomCatches(1).at(0).weight, 0.75);
    EXPECT_EQ(pg->CreateRoom(RoomRecord{}), 2);
    // New ids follow the copied ones.
    EXPECT_EQ(pg->CreateTournament({0, 9, 0, 0, 0, 10, 600, 0, 0, 1'900'000'000, false}), 7);

    try {
        StorageMigration::Copy(source.url(), target.url(), false);
        FAIL() << "copied over accounts";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("already holds 3 accounts"), std::string::npos) << e.what();
    }
    EXPECT_EQ(pg->LatestTournament()->id, 7);  // nothing changed

    copied = StorageMigration::Copy(source.url(), target.url(), true);
    EXPECT_EQ(count("players"), 3);
    EXPECT_EQ(pg->LatestTournament()->id, 6);  // the target is the file's copy again
    EXPECT_EQ(pg->LoadRecordMessages().size(), 2u);

    EXPECT_THROW(StorageMigration::Copy(source.dir().file("missing.db"), target.url(), true), StorageError);
}

}  // namespace
