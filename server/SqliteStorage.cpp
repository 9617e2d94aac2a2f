/*
 * Keeps the server's persistent state in one SQLite file through a single connection, db_. The
 * constructor opens the file, switches it to write-ahead logging, creates or upgrades the tables
 * and then starts the checkpointer. After that each query prepares a Statement, binds its values
 * by position, steps it and finalises it on leaving scope. Writes that must succeed or fail
 * together are wrapped in a Transaction, which cannot be nested. The shared column lists tie the
 * SQL to the bind order here and to the Read functions for whole rows, so these have to change
 * together. SQLite errors from preparing or stepping surface as StorageError.
 */
#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include "server/StoredRows.h"
#include "server/WalCheckpointer.h"

namespace lakeside::server {

namespace {

// Runs at every open. IF NOT EXISTS leaves an existing table exactly as it is, so a column added
// here reaches only new files; older ones need an ALTER TABLE in the constructor, as
// snapshot_version has. AUTOINCREMENT keeps the ids of deleted rows from being used again.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', country TEXT NOT NULL DEFAULT '',
  platform TEXT NOT NULL DEFAULT '', points INTEGER NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 0,
  exp INTEGER NOT NULL DEFAULT 0, silver INTEGER NOT NULL DEFAULT 0, gold INTEGER NOT NULL DEFAULT 0,
  total_fish INTEGER NOT NULL DEFAULT 0, total_weight REAL NOT NULL DEFAULT 0,
  boost_xp INTEGER NOT NULL DEFAULT 0, boost_coins INTEGER NOT NULL DEFAULT 0, spinner INTEGER NOT NULL DEFAULT 0,
  awards_gold INTEGER NOT NULL DEFAULT 0, has_snapshot INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL DEFAULT 0, last_login INTEGER NOT NULL DEFAULT 0,
  snapshot_version INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS bans (player_id TEXT PRIMARY KEY, since INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS daily_records (
  fish_id INTEGER PRIMARY KEY, player_id TEXT NOT NULL, player_name TEXT NOT NULL, player_country TEXT NOT NULL,
  weight REAL NOT NULL, bait_id INTEGER NOT NULL, map_id INTEGER NOT NULL, set_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS record_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT, player_id TEXT NOT NULL, fish_id INTEGER NOT NULL, weight REAL NOT NULL);
CREATE INDEX IF NOT EXISTS record_messages_player ON record_messages (player_id);
CREATE TABLE IF NOT EXISTS account_secrets (player_id TEXT PRIMARY KEY, hash BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS cloud_slots (
  player_id TEXT NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL, data TEXT NOT NULL,
  time INTEGER NOT NULL, version INTEGER NOT NULL, PRIMARY KEY (player_id, name));
CREATE TABLE IF NOT EXISTS tournaments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, schedule_index INTEGER NOT NULL, map_id INTEGER NOT NULL,
  type INTEGER NOT NULL, entry_fee INTEGER NOT NULL, max_participants INTEGER NOT NULL, duration INTEGER NOT NULL,
  weather INTEGER NOT NULL, day INTEGER NOT NULL, time_start INTEGER NOT NULL, settled INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS tournament_entries (
  tournament_id INTEGER NOT NULL, player_id TEXT NOT NULL, player_name TEXT NOT NULL, country TEXT NOT NULL,
  rival INTEGER NOT NULL, coins_type INTEGER NOT NULL, fee INTEGER NOT NULL, joined_at INTEGER NOT NULL,
  seat INTEGER NOT NULL, place INTEGER NOT NULL DEFAULT 0, prize INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (tournament_id, player_id));
CREATE TABLE IF NOT EXISTS tournament_catches (
  id INTEGER PRIMARY KEY AUTOINCREMENT, tournament_id INTEGER NOT NULL, player_id TEXT NOT NULL,
  fish_id INTEGER NOT NULL, weight REAL NOT NULL, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tournament_catches_by_tournament ON tournament_catches (tournament_id);
CREATE TABLE IF NOT EXISTS rooms (
  id INTEGER PRIMARY KEY AUTOINCREMENT, creator_id TEXT NOT NULL, creator_name TEXT NOT NULL,
  creator_level INTEGER NOT NULL, map_id INTEGER NOT NULL, task INTEGER NOT NULL, method INTEGER NOT NULL,
  fee INTEGER NOT NULL, duration INTEGER NOT NULL, min_level INTEGER NOT NULL, max_level INTEGER NOT NULL,
  weather INTEGER NOT NULL, day INTEGER NOT NULL, invited_id TEXT NOT NULL, opponent_id TEXT NOT NULL,
  opponent_name TEXT NOT NULL, opponent_level INTEGER NOT NULL, opponent_rival INTEGER NOT NULL,
  creator_fee INTEGER NOT NULL, creator_paid_on_server INTEGER NOT NULL, opponent_coins_type INTEGER NOT NULL,
  opponent_fee INTEGER NOT NULL, opponent_paid_on_server INTEGER NOT NULL, created INTEGER NOT NULL,
  started INTEGER NOT NULL, state INTEGER NOT NULL, winner_id TEXT NOT NULL, prize INTEGER NOT NULL,
  refund_due INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS rooms_by_state ON rooms (state);
CREATE TABLE IF NOT EXISTS room_catches (
  id INTEGER PRIMARY KEY AUTOINCREMENT, room_id INTEGER NOT NULL, player_id TEXT NOT NULL,
  fish_id INTEGER NOT NULL, weight REAL NOT NULL, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS room_catches_by_room ON room_catches (room_id);
)";

}  // namespace

// A prepared statement, finalised when it goes out of scope.
class SqliteStorage::Statement {
public:
    // When preparing fails, SQLite leaves st_ null, so nothing leaks although a throwing
    // constructor means the destructor never runs.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw StorageError(std::string("database: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(st_); }
    // Parameters count from 1, while the result columns read below count from 0. SQLITE_TRANSIENT
    // makes SQLite take its own copy, so the string may be gone by the time the statement runs.
    // Returning *this allows the chained calls.
    Statement& Bind(int i, const std::string& v) {
        sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t v) {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    // Without this overload an int argument would be ambiguous between the int64_t and double
    // versions.
    Statement& Bind(int i, int v) { return Bind(i, static_cast<int64_t>(v)); }
    Statement& Bind(int i, double v) {
        sqlite3_bind_double(st_, i, v);
        return *this;
    }
    // True means a row is ready to read and false means the statement has finished; any other
    // result throws, including a lock still held when the busy timeout runs out.
    bool Step() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StorageError(std::string("database: ") + sqlite3_errmsg(db_));
    }
    // For statements whose rows are not wanted. Resetting and clearing afterwards makes the same
    // Statement ready for the next set of values, which the batch loops rely on; an old value
    // cannot carry over, since an unbound parameter is NULL.
    void Run() {
        Step();
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    // The text is fetched before its length because sqlite3_column_text may convert the value, and
    // the byte count has to describe the converted form. Using the count keeps embedded zero
    // bytes; SQL NULL becomes an empty string.
    std::string Text(int c) const {
        auto* p = sqlite3_column_text(st_, c);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st_, c))) : std::string();
    }
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both come back
    // as an empty string.
    std::string Blob(int c) const {
        auto* p = static_cast<const char*>(sqlite3_column_blob(st_, c));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, c))) : std::string();
    }
    int64_t Int(int c) const { return sqlite3_column_int64(st_, c); }
    double Real(int c) const { return sqlite3_column_double(st_, c); }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

namespace {
// Rolls back unless committed, so a failed batch leaves the file as it was.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here. A
    // plain BEGIN that read first could fail later, when it tried to turn its read into a write.
    // If this throws, no transaction is open and the destructor does not run.
    explicit Transaction(sqlite3* db) : db_(db) { Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // The result is ignored because a destructor must not throw, least of all while another
        // exception is on its way. Statements declared after the Transaction are destroyed first,
        // so they are finalised by the time this runs.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Exec("COMMIT");
        // Set only after COMMIT has succeeded: a failed commit throws from Exec and the destructor
        // still rolls back.
        done_ = true;
    }

private:
    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string m = err ? err : "unknown error";
            sqlite3_free(err);
            throw StorageError("database: " + m);
        }
    }
    sqlite3* db_;
    bool done_ = false;
};


// The 19 columns in the order that SaveBatch binds them as parameters 1 to 19 and ReadPlayer
// receives them as columns 0 to 18. A new column has to be added to all of these and to
// kPlayerUpdates.
constexpr const char* kPlayerColumns =
    "id, name, country, platform, points, level, exp, silver, gold, total_fish, total_weight, boost_xp, "
    "boost_coins, spinner, awards_gold, has_snapshot, created, last_login, snapshot_version";
// `excluded` is the row the INSERT tried to add. Every column but the id is overwritten, so a
// saved account replaces the stored one in full, `created` included.
constexpr const char* kPlayerUpdates =
    "name = excluded.name, country = excluded.country, platform = excluded.platform, points = excluded.points, "
    "level = excluded.level, exp = excluded.exp, silver = excluded.silver, gold = excluded.gold, "
    "total_fish = excluded.total_fish, total_weight = excluded.total_weight, boost_xp = excluded.boost_xp, "
    "boost_coins = excluded.boost_coins, spinner = excluded.spinner, awards_gold = excluded.awards_gold, "
    "has_snapshot = excluded.has_snapshot, created = excluded.created, last_login = excluded.last_login, "
    "snapshot_version = excluded.snapshot_version";
}  // namespace

// A constructor that throws gets no destructor call, so both failure paths close the connection
// themselves. FULLMUTEX lets threads share the connection by serialising single SQLite calls; it
// does not join the several calls of one method into a unit.
SqliteStorage::SqliteStorage(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite leaves the handle null only when it could not allocate one; otherwise the handle
        // holds the error text, which has to be copied before the close.
        std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open the database " + path + ": " + m);
    }
    // A lock held by another connection is waited for up to five seconds before a statement fails
    // as busy.
    sqlite3_busy_timeout(db_, 5000);
    try {
        // With a write-ahead log, readers on other connections go on during a write. NORMAL then
        // syncs at checkpoints instead of at every commit: a power cut can lose the latest commits
        // but does not corrupt the file.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec(kSchema);
        // Files from before snapshots were numbered.
        bool numbered = false;
        {
            Statement cols(db_, "SELECT 1 FROM pragma_table_info('players') WHERE name = 'snapshot_version'");
            numbered = cols.Step();
        }
        // A new file already has the column from kSchema. In an older one the existing rows get
        // version 0.
        if (!numbered) Exec("ALTER TABLE players ADD COLUMN snapshot_version INTEGER NOT NULL DEFAULT 0");
        // A database in memory or without a name is private to this connection, so a checkpointer
        // given the path could not reach it.
        if (path != ":memory:" && !path.empty()) {
            Exec(("PRAGMA wal_autocheckpoint=" + std::to_string(WalCheckpointer::kWriterCheckpointPages)).c_str());
            // Comes last, when the log mode and tables are in place; if it throws, the handler
            // below closes the connection.
            checkpointer_ = std::make_unique<WalCheckpointer>(path);
        }
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStorage::~SqliteStorage() {
    // The checkpointer goes before the connection it was started after, the reverse of the
    // constructor's order.
    checkpointer_.reset();
    if (db_) sqlite3_close(db_);
}

// For SQL without parameters or wanted rows. One call may hold several statements, as kSchema
// does; the first that fails stops the rest.
void SqliteStorage::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "unknown error";
        sqlite3_free(err);
        throw StorageError("database: " + m);
    }
}

// There is no ORDER BY, so callers cannot count on the order of the accounts.
std::vector<PlayerAccount> SqliteStorage::LoadPlayers() {
    std::vector<PlayerAccount> out;
    Statement s(db_, (std::string("SELECT ") + kPlayerColumns + " FROM players").c_str());
    while (s.Step()) out.push_back(ReadPlayer(s));
    return out;
}

void SqliteStorage::SavePlayers(const std::vector<PlayerAccount>& players) { SaveBatch(players, {}); }

// Accounts and records share one transaction, so the file gets all of them or none. With nothing
// to save it returns before taking the write lock. If an id occurs twice in `players`, the later
// entry wins.
void SqliteStorage::SaveBatch(const std::vector<PlayerAccount>& players, const std::vector<DailyRecord>& records) {
    if (players.empty() && records.empty()) return;
    Transaction tx(db_);
    if (!players.empty()) {
        // An update in place touches the row's one page; a replace also moved it to a new rowid,
        // which rewrote the id index and two table pages per player, and the log grew threefold.
        Statement s(db_, (std::string("INSERT INTO players (") + kPlayerColumns +
                          ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(id) DO UPDATE SET " + kPlayerUpdates)
                             .c_str());
        // One prepared statement serves the whole batch; Run() resets it after each account.
        for (const auto& p : players) {
            s.Bind(1, p.id).Bind(2, p.name).Bind(3, p.country).Bind(4, p.platform).Bind(5, p.points).Bind(6, p.level);
            s.Bind(7, p.exp).Bind(8, p.silver).Bind(9, p.gold).Bind(10, p.totalFish).Bind(11, p.totalFishWeight);
            s.Bind(12, p.boostXp).Bind(13, p.boostCoins).Bind(14, p.spinner).Bind(15, p.awardsGold);
            s.Bind(16, p.hasSnapshot ? 1 : 0).Bind(17, p.created).Bind(18, p.lastLogin).Bind(19, p.snapshotVersion);
            s.Run();
        }
    }
    // SaveRecord opens no transaction of its own and so joins this one. A BEGIN inside it would
    // fail, as SQLite does not nest them.
    for (const auto& r : records) SaveRecord(r);
    tx.Commit();
}

std::optional<PlayerAccount> SqliteStorage::FindPlayer(const std::string& id) {
    Statement s(db_, (std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = ?").c_str());
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return ReadPlayer(s);
}

// No value means the player has no row; a stored empty hash comes back as an empty string instead,
// so the two stay distinguishable.
std::optional<std::string> SqliteStorage::SecretHash(const std::string& playerId) {
    Statement s(db_, "SELECT hash FROM account_secrets WHERE player_id = ?");
    s.Bind(1, playerId);
    if (!s.Step()) return std::nullopt;
    return s.Blob(0);
}

// player_id is the primary key, so a new hash takes the place of the old one.
void SqliteStorage::SetSecretHash(const std::string& playerId, const std::string& hash) {
    Statement s(db_, "INSERT OR REPLACE INTO account_secrets (player_id, hash) VALUES (?, ?)");
    s.Bind(1, playerId).BindBlob(2, hash);
    s.Run();
}

std::optional<CloudSlot> SqliteStorage::LoadCloudSlot(const std::string& playerId, const std::string& name) {
    Statement s(db_, "SELECT description, data, time, version FROM cloud_slots WHERE player_id = ? AND name = ?");
    s.Bind(1, playerId).Bind(2, name);
    if (!s.Step()) return std::nullopt;
    return CloudSlot{s.Text(0), s.Text(1), s.Int(2), static_cast<int>(s.Int(3))};
}

// Returns the version given to this save: 1 for a new slot, otherwise the stored one plus one, so
// a slot at version 4 becomes 5. The transaction takes the write lock before reading, so no other
// connection can save the slot in between and get the same number. Deleting a slot discards its
// version, and the next save under that name starts at 1 again.
int SqliteStorage::SaveCloudSlot(const std::string& playerId, const std::string& name, const std::string& description,
                                 const std::string& data, int64_t time) {
    Transaction tx(db_);
    int version = 1;
    {
        // The inner scope finalises this query, which may still stand on its row, before the slot
        // is replaced.
        Statement last(db_, "SELECT version FROM cloud_slots WHERE player_id = ? AND name = ?");
        last.Bind(1, playerId).Bind(2, name);
        if (last.Step()) version = static_cast<int>(last.Int(0)) + 1;
    }
    {
        Statement s(db_,
                    "INSERT OR REPLACE INTO cloud_slots (player_id, name, description, data, time, version) "
                    "VALUES (?,?,?,?,?,?)");
        s.Bind(1, playerId).Bind(2, name).Bind(3, description).Bind(4, data).Bind(5, time).Bind(6, version);
        s.Run();
    }
    tx.Commit();
    return version;
}

bool SqliteStorage::DeleteCloudSlot(const std::string& playerId, const std::string& name) {
    Statement s(db_, "DELETE FROM cloud_slots WHERE player_id = ? AND name = ?");
    s.Bind(1, playerId).Bind(2, name);
    s.Run();
    // Run() has reset the statement by now, but the count of the last completed change remains, so
    // this tells whether the slot existed.
    return sqlite3_changes(db_) > 0;
}

// Adds to the stored balance inside the UPDATE itself, so no value read earlier can be written
// back over a newer one. Type 1 is gold and any other value silver. SQLite adds in 64 bits and
// min() then caps the sum at the largest int: 2147483600 plus 100 is stored as 2147483647. The
// result is false, with nothing changed, when the id is unknown or the account has no snapshot.
bool SqliteStorage::AddCoins(const std::string& playerId, int coinsType, int amount) {
    Statement s(db_, coinsType == 1
                         ? "UPDATE players SET gold = min(gold + ?, 2147483647) WHERE id = ? AND has_snapshot = 1"
                         : "UPDATE players SET silver = min(silver + ?, 2147483647) WHERE id = ? AND has_snapshot = 1");
    s.Bind(1, amount).Bind(2, playerId);
    s.Run();
    return sqlite3_changes(db_) > 0;
}

// Banning twice keeps the first row and so the original `since`, which the table fills in by
// default. Lifting a ban that does not exist changes nothing. Both statements take the id as
// parameter 1.
void SqliteStorage::SetBanned(const std::string& id, bool banned) {
    Statement s(db_, banned ? "INSERT OR IGNORE INTO bans (player_id) VALUES (?)" : "DELETE FROM bans WHERE player_id = ?");
    s.Bind(1, id);
    s.Run();
}

std::vector<std::string> SqliteStorage::BannedIds() {
    std::vector<std::string> out;
    Statement s(db_, "SELECT player_id FROM bans ORDER BY player_id");
    while (s.Step()) out.push_back(s.Text(0));
    return out;
}

// Gives 0 until StartRecordsRound has stored an end for the first time.
int64_t SqliteStorage::RecordsRoundEnd() {
    Statement s(db_, "SELECT value FROM meta WHERE key = 'records_round_end'");
    return s.Step() ? s.Int(0) : 0;
}

// fish_id is the primary key, so there is at most one record for each fish.
std::vector<DailyRecord> SqliteStorage::LoadRecords() {
    std::vector<DailyRecord> out;
    Statement s(db_,
                "SELECT fish_id, player_id, player_name, player_country, weight, bait_id, map_id, set_at FROM "
                "daily_records ORDER BY fish_id");
    while (s.Step()) {
        DailyRecord r;
        r.fishId = static_cast<int>(s.Int(0));
        r.playerId = s.Text(1);
        r.playerName = s.Text(2);
        r.playerCountry = s.Text(3);
        r.weight = s.Real(4);
        r.baitId = static_cast<int>(s.Int(5));
        r.mapId = static_cast<int>(s.Int(6));
        r.setAt = s.Int(7);
        out.push_back(std::move(r));
    }
    return out;
}

// Replaces the fish's record whatever its weight; no comparison is made here, so the caller has to
// have decided that the new one counts.
void SqliteStorage::SaveRecord(const DailyRecord& r) {
    Statement s(db_,
                "INSERT OR REPLACE INTO daily_records (fish_id, player_id, player_name, player_country, weight, "
                "bait_id, map_id, set_at) VALUES (?,?,?,?,?,?,?,?)");
    s.Bind(1, r.fishId).Bind(2, r.playerId).Bind(3, r.playerName).Bind(4, r.playerCountry).Bind(5, r.weight);
    s.Bind(6, r.baitId).Bind(7, r.mapId).Bind(8, r.setAt);
    s.Run();
}

// Queues the winners' messages, empties the records and stores the new end in one transaction.
// Done separately, a crash between the steps could clear the records without telling the winners,
// or leave the old round in place and announce it twice. An empty `won` still starts a new round.
void SqliteStorage::StartRecordsRound(int64_t newRoundEnd, const std::vector<RecordMessage>& won) {
    Transaction tx(db_);
    {
        Statement ins(db_, "INSERT INTO record_messages (player_id, fish_id, weight) VALUES (?,?,?)");
        for (const auto& m : won) {
            ins.Bind(1, m.playerId).Bind(2, m.fishId).Bind(3, m.weight);
            ins.Run();
        }
        Statement clear(db_, "DELETE FROM daily_records");
        clear.Run();
        Statement end(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES ('records_round_end', ?)");
        end.Bind(1, newRoundEnd);
        end.Run();
    }
    tx.Commit();
}

// Ids grow with each insert, so messages come back in the order they were queued.
std::vector<RecordMessage> SqliteStorage::LoadRecordMessages() {
    std::vector<RecordMessage> out;
    Statement s(db_, "SELECT player_id, fish_id, weight FROM record_messages ORDER BY id");
    while (s.Step()) out.push_back({s.Text(0), static_cast<int>(s.Int(1)), s.Real(2)});
    return out;
}

void SqliteStorage::ClearRecordMessages(const std::string& playerId) {
    Statement s(db_, "DELETE FROM record_messages WHERE player_id = ?");
    s.Bind(1, playerId);
    s.Run();
}

// Removes one stored row for each delivered message, so messages queued since they were loaded
// stay. If fish 7 at weight 2.5 is stored twice and delivered once, only the row with the lower id
// goes. A message that matches no row deletes nothing.
void SqliteStorage::ClearRecordMessages(const std::string& playerId, const std::vector<RecordMessage>& delivered) {
    Transaction tx(db_);
    // The inner SELECT picks a single id because LIMIT directly on DELETE is an optional SQLite
    // feature. Comparing the weight for equality works since REAL keeps a double's exact value
    // from storing to loading.
    Statement s(db_,
                "DELETE FROM record_messages WHERE id = (SELECT id FROM record_messages WHERE player_id = ? AND "
                "fish_id = ? AND weight = ? ORDER BY id LIMIT 1)");
    for (auto& m : delivered) {
        s.Bind(1, playerId).Bind(2, m.fishId).Bind(3, m.weight);
        s.Run();
    }
    tx.Commit();
}

namespace {
// Starts with id, unlike kRoomColumns, and its order is the one ReadTournament depends on.
constexpr const char* kTournamentColumns =
    "id, schedule_index, map_id, type, entry_fee, max_participants, duration, weather, day, time_start, settled";
}  // namespace

// The latest is the one with the highest id, that is, the last created, whatever its start time.
std::optional<TournamentRecord> SqliteStorage::LatestTournament() {
    Statement s(db_, (std::string("SELECT ") + kTournamentColumns + " FROM tournaments ORDER BY id DESC LIMIT 1").c_str());
    if (!s.Step()) return std::nullopt;
    return ReadTournament(s);
}

std::optional<TournamentRecord> SqliteStorage::FindTournament(int id) {
    Statement s(db_, (std::string("SELECT ") + kTournamentColumns + " FROM tournaments WHERE id = ?").c_str());
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return ReadTournament(s);
}

// The id and settled flag in `t` are not used: SQLite assigns the id, which is returned, and a new
// tournament starts unsettled.
int SqliteStorage::CreateTournament(const TournamentRecord& t) {
    Statement s(db_,
                "INSERT INTO tournaments (schedule_index, map_id, type, entry_fee, max_participants, duration, weather, "
                "day, time_start, settled) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    s.Bind(1, t.scheduleIndex).Bind(2, t.mapId).Bind(3, t.type).Bind(4, t.entryFee).Bind(5, t.maxParticipants);
    s.Bind(6, t.duration).Bind(7, t.weather).Bind(8, t.day).Bind(9, t.timeStart);
    s.Run();
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

std::vector<TournamentEntry> SqliteStorage::LoadTournamentEntries(int tournamentId) {
    std::vector<TournamentEntry> out;
    Statement s(db_,
                "SELECT player_id, player_name, country, rival, coins_type, fee, joined_at, seat, place, prize "
                "FROM tournament_entries WHERE tournament_id = ? ORDER BY seat");
    s.Bind(1, tournamentId);
    while (s.Step()) {
        TournamentEntry e;
        // The query does not select the id, since every row has the one asked for.
        e.tournamentId = tournamentId;
        e.playerId = s.Text(0);
        e.playerName = s.Text(1);
        e.country = s.Text(2);
        e.rival = s.Int(3) != 0;
        e.coinsType = static_cast<int>(s.Int(4));
        e.fee = static_cast<int>(s.Int(5));
        e.joinedAt = s.Int(6);
        e.seat = static_cast<int>(s.Int(7));
        e.place = static_cast<int>(s.Int(8));
        e.prize = static_cast<int>(s.Int(9));
        out.push_back(std::move(e));
    }
    return out;
}

// The key is tournament and player together, so saving again overwrites the whole entry, including
// place and prize.
void SqliteStorage::SaveTournamentEntry(const TournamentEntry& e) {
    Statement s(db_,
                "INSERT OR REPLACE INTO tournament_entries (tournament_id, player_id, player_name, country, rival, "
                "coins_type, fee, joined_at, seat, place, prize) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, e.tournamentId).Bind(2, e.playerId).Bind(3, e.playerName).Bind(4, e.country).Bind(5, e.rival ? 1 : 0);
    s.Bind(6, e.coinsType).Bind(7, e.fee).Bind(8, e.joinedAt).Bind(9, e.seat).Bind(10, e.place).Bind(11, e.prize);
    s.Run();
}

// Removes the entry and the player's catches together, so no catches remain for someone who is no
// longer entered.
void SqliteStorage::DeleteTournamentEntry(int tournamentId, const std::string& playerId) {
    Transaction tx(db_);
    Statement e(db_, "DELETE FROM tournament_entries WHERE tournament_id = ? AND player_id = ?");
    e.Bind(1, tournamentId).Bind(2, playerId);
    e.Run();
    Statement c(db_, "DELETE FROM tournament_catches WHERE tournament_id = ? AND player_id = ?");
    c.Bind(1, tournamentId).Bind(2, playerId);
    c.Run();
    tx.Commit();
}

std::vector<TournamentCatch> SqliteStorage::LoadTournamentCatches(int tournamentId) {
    std::vector<TournamentCatch> out;
    Statement s(db_, "SELECT player_id, fish_id, weight, at FROM tournament_catches WHERE tournament_id = ? ORDER BY id");
    s.Bind(1, tournamentId);
    while (s.Step()) {
        TournamentCatch c;
        c.tournamentId = tournamentId;
        c.playerId = s.Text(0);
        c.fishId = static_cast<int>(s.Int(1));
        c.weight = s.Real(2);
        c.at = s.Int(3);
        out.push_back(std::move(c));
    }
    return out;
}

// Adds a row at every call, so saving the same catch twice stores it twice.
void SqliteStorage::SaveTournamentCatch(const TournamentCatch& c) {
    Statement s(db_, "INSERT INTO tournament_catches (tournament_id, player_id, fish_id, weight, at) VALUES (?, ?, ?, ?, ?)");
    s.Bind(1, c.tournamentId).Bind(2, c.playerId).Bind(3, c.fishId).Bind(4, c.weight).Bind(5, c.at);
    s.Run();
}

// Places, prizes and the settled flag are committed together, so a tournament marked settled has
// its results stored with it. Entries not listed in `placed` keep their values, and a listed
// player without an entry is passed over.
void SqliteStorage::SettleTournament(int tournamentId, const std::vector<TournamentEntry>& placed) {
    Transaction tx(db_);
    Statement e(db_, "UPDATE tournament_entries SET place = ?, prize = ? WHERE tournament_id = ? AND player_id = ?");
    for (auto& p : placed) {
        e.Bind(1, p.place).Bind(2, p.prize).Bind(3, tournamentId).Bind(4, p.playerId);
        e.Run();
    }
    Statement t(db_, "UPDATE tournaments SET settled = 1 WHERE id = ?");
    t.Bind(1, tournamentId);
    t.Run();
    tx.Commit();
}

// ---- Private tournaments (rooms) ----

namespace {
// Leaves out id, which the queries add themselves. SaveRoom splits this text at each comma and
// space, so that separator must stay exactly the same throughout.
const char* kRoomColumns =
    "creator_id, creator_name, creator_level, map_id, task, method, fee, duration, min_level, max_level, weather, "
    "day, invited_id, opponent_id, opponent_name, opponent_level, opponent_rival, creator_fee, "
    "creator_paid_on_server, opponent_coins_type, opponent_fee, opponent_paid_on_server, created, started, state, "
    "winner_id, prize, refund_due";
// Has to equal the number of names above: CreateRoom makes that many placeholders, and SaveRoom
// puts the id in the one after them.
constexpr int kRoomColumnCount = 28;
}  // namespace

// Fills parameters 1 to 28 in the order of kRoomColumns, for the INSERT and the UPDATE alike. A
// column inserted in the middle shifts all the numbers after it.
void SqliteStorage::BindRoom(Statement& s, const RoomRecord& r) {
    s.Bind(1, r.creatorId).Bind(2, r.creatorName).Bind(3, r.creatorLevel).Bind(4, r.mapId).Bind(5, r.task);
    s.Bind(6, r.method).Bind(7, r.fee).Bind(8, r.duration).Bind(9, r.minLevel).Bind(10, r.maxLevel);
    s.Bind(11, r.weather).Bind(12, r.day).Bind(13, r.invitedId).Bind(14, r.opponentId).Bind(15, r.opponentName);
    s.Bind(16, r.opponentLevel).Bind(17, r.opponentRival ? 1 : 0).Bind(18, r.creatorFee);
    s.Bind(19, r.creatorPaidOnServer ? 1 : 0).Bind(20, r.opponentCoinsType).Bind(21, r.opponentFee);
    s.Bind(22, r.opponentPaidOnServer ? 1 : 0).Bind(23, r.created).Bind(24, r.started).Bind(25, r.state);
    s.Bind(26, r.winnerId).Bind(27, r.prize).Bind(28, r.refundDue ? 1 : 0);
}

int SqliteStorage::CreateRoom(const RoomRecord& r) {
    std::string marks;
    // Builds "?, ?, ?" and so on, with no comma before the first mark.
    for (int i = 0; i < kRoomColumnCount; ++i) marks += i ? ", ?" : "?";
    Statement s(db_, (std::string("INSERT INTO rooms (") + kRoomColumns + ") VALUES (" + marks + ")").c_str());
    BindRoom(s, r);
    s.Run();
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

// Rewrites every column of an existing room except its id. An id that is not in the table updates
// nothing and raises no error.
void SqliteStorage::SaveRoom(const RoomRecord& r) {
    std::string sets, columns = kRoomColumns;
    // Turns the column list into assignments: the first comma is at 10, which gives "creator_id =
    // ?", and the next name starts at 12. The last name has no comma, so its end is the text's
    // length; adding 2 then takes `at` past the end and stops the loop.
    for (size_t at = 0; at <= columns.size();) {
        size_t comma = columns.find(", ", at);
        if (comma == std::string::npos) comma = columns.size();
        sets += (sets.empty() ? "" : ", ") + columns.substr(at, comma - at) + " = ?";
        at = comma + 2;
    }
    Statement s(db_, ("UPDATE rooms SET " + sets + " WHERE id = ?").c_str());
    BindRoom(s, r);
    // The id is parameter 29, after the 28 columns set by BindRoom.
    s.Bind(kRoomColumnCount + 1, r.id);
    s.Run();
}

std::optional<RoomRecord> SqliteStorage::FindRoom(int id) {
    // id comes first here, so each room column is read one place later than its position in
    // kRoomColumns.
    Statement s(db_, (std::string("SELECT id, ") + kRoomColumns + " FROM rooms WHERE id = ?").c_str());
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return ReadRoom(s);
}

// Besides states 0 and 1, a room in any other state is still loaded while its refund_due flag is
// set, so a refund that is owed is not lost from view after a restart.
std::vector<RoomRecord> SqliteStorage::LoadLiveRooms() {
    Statement s(db_, (std::string("SELECT id, ") + kRoomColumns +
                      " FROM rooms WHERE state = 0 OR state = 1 OR refund_due = 1 ORDER BY id")
                         .c_str());
    std::vector<RoomRecord> out;
    while (s.Step()) out.push_back(ReadRoom(s));
    return out;
}

// Catches come in the order they were saved, which need not be the order of their `at` values.
std::vector<RoomCatch> SqliteStorage::LoadRoomCatches(int roomId) {
    Statement s(db_, "SELECT player_id, fish_id, weight, at FROM room_catches WHERE room_id = ? ORDER BY id");
    s.Bind(1, roomId);
    std::vector<RoomCatch> out;
    while (s.Step()) out.push_back(RoomCatch{roomId, s.Text(0), static_cast<int>(s.Int(1)), s.Real(2), s.Int(3)});
    return out;
}

void SqliteStorage::SaveRoomCatch(const RoomCatch& c) {
    Statement s(db_, "INSERT INTO room_catches (room_id, player_id, fish_id, weight, at) VALUES (?, ?, ?, ?, ?)");
    s.Bind(1, c.roomId).Bind(2, c.playerId).Bind(3, c.fishId).Bind(4, c.weight).Bind(5, c.at);
    s.Run();
}

}  // namespace lakeside::server
