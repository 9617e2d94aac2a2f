/*
 * Keeps keys with a text or an integer in one SQLite table, through five statements prepared once
 * and reused until the store is destroyed. Open makes the folder, opens the file, has Initialise
 * set up and check it, and prepares the statements; a damaged file is moved aside and the open
 * tried once more. Reads all step the same get_ statement and writes go through Run, and each
 * resets its statement and clears the bindings before returning, so the next call finds it ready.
 */
#include "platform/store/PreferencesStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"

namespace lakeside {

namespace fs = std::filesystem;

namespace {

// With a handle, the text is that of its latest failure, so this must be called before the handle
// is closed or used again. A system error, when there is one, is added in brackets.
std::string Cause(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int sys = db ? sqlite3_system_errno(db) : 0;
    if (sys != 0) msg += std::string(" (") + std::strerror(sys) + ")";
    return msg;
}

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff gives 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Local time as eight digits, a dash and six digits: 15 characters, which fit the buffer with room
// to spare.
std::string Timestamp() {
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Sets up the schema and checks the file; returns the first failing code.
int Initialise(sqlite3* db) {
    // Both value columns may be NULL, since a row fills only the one for its kind. With a
    // write-ahead log, synchronous=NORMAL can lose the last commits on a power cut but does not
    // corrupt the file.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, text TEXT, number INTEGER) WITHOUT ROWID;";
    int rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* st = nullptr;
    // A healthy database answers with a single row, "ok"; otherwise the rows describe the
    // problems.
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    bool ok = rc == SQLITE_ROW && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    int stepRc = rc;
    sqlite3_finalize(st);
    // An error from the step itself goes back unchanged, so a locked file, for instance, is not
    // taken for a damaged one. Only a check that ran and did not say "ok" becomes SQLITE_CORRUPT.
    if (stepRc != SQLITE_ROW && stepRc != SQLITE_DONE) return stepRc;
    return ok ? SQLITE_OK : SQLITE_CORRUPT;
}

}  // namespace

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::string& path) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<PreferencesStore> s(new PreferencesStore());
    s->path_ = path;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent, and then there is no folder to create.
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) throw StoreError("cannot create the folder of the preferences store " + path + ": " + ec.message());
    }
    // The second attempt is reached only after a damaged file was moved aside; any other failure
    // throws at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int rc = sqlite3_open_v2(path.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(s->db_, 1);
            // Waits up to two seconds for another connection's lock before giving up with a busy
            // error.
            sqlite3_busy_timeout(s->db_, 2000);
            rc = Initialise(s->db_);
        }
        if (rc == SQLITE_OK) break;
        std::string cause = Cause(s->db_, rc);
        // SQLite usually hands out a handle even when opening fails, so it must be closed here.
        // Clearing db_ keeps the destructor from closing it again, and the file is let go before
        // it is renamed.
        sqlite3_close_v2(s->db_);
        s->db_ = nullptr;
        if (attempt == 0 && IsDamage(rc)) {
            // Never delete a player's file: keep it beside the fresh one for recovery.
            std::string aside = path + ".corrupt-" + Timestamp();
            fs::rename(path, aside, ec);
            if (ec) throw StoreError("the preferences store " + path + " is damaged (" + cause +
                                     ") and cannot be moved aside: " + ec.message());
            // The log can hold commits not yet in the main file, so it travels with it under the
            // matching name and is not left for the fresh store to find. Either file may be
            // absent.
            for (const char* suffix : {"-wal", "-shm"}) {
                std::error_code ignore;
                if (fs::exists(path + suffix, ignore)) fs::rename(path + suffix, aside + suffix, ignore);
            }
            s->movedAside_ = aside;
            Log::Warn("the preferences store {} was damaged ({}); it was moved to {} and a fresh store started",
                      path, cause, aside);
            continue;
        }
        throw StoreError("cannot open the preferences store " + path + ": " + cause);
    }
    s->Prepare();
    return s;
}

// Throws StoreError if a statement cannot be prepared; the destructor then finalizes those already
// made.
void PreferencesStore::Prepare() {
    auto prep = [&](const char* sql, sqlite3_stmt** st) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
        if (rc != SQLITE_OK) throw StoreError("cannot use the preferences store " + path_ + ": " + Cause(db_, rc));
    };
    prep("SELECT text, number FROM prefs WHERE key = ?1", &get_);
    // Each write sets the other column to NULL, so a key has one kind at a time. After SetInt("a",
    // 3) and then SetString("a", "x"), GetInt("a", 7) gives 7.
    prep("INSERT INTO prefs(key, text, number) VALUES(?1, ?2, NULL) "
         "ON CONFLICT(key) DO UPDATE SET text = excluded.text, number = NULL",
         &setText_);
    prep("INSERT INTO prefs(key, text, number) VALUES(?1, NULL, ?2) "
         "ON CONFLICT(key) DO UPDATE SET text = NULL, number = excluded.number",
         &setInt_);
    prep("DELETE FROM prefs WHERE key = ?1", &del_);
    prep("DELETE FROM prefs", &delAll_);
}

PreferencesStore::~PreferencesStore() {
    // Statements go before the connection they belong to. Finalizing a null one does nothing,
    // which covers a store whose opening failed halfway.
    for (sqlite3_stmt* st : {get_, setText_, setInt_, del_, delAll_}) sqlite3_finalize(st);
    if (db_) sqlite3_close_v2(db_);
}

// Expects the parameters to be bound already. These statements return no rows, so SQLITE_DONE is
// the one success; deleting a key that is not there also ends that way and gives true.
bool PreferencesStore::Run(sqlite3_stmt* st, const char* what, const std::string& key) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_DONE) return true;
    Log::Error("cannot {} '{}' in the preferences store {}: {}", what, key, path_, Cause(db_, rc));
    return false;
}

bool PreferencesStore::HasKey(const std::string& key) const {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the key must outlive the
    // step; the bindings are cleared before returning.
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bool found = sqlite3_step(get_) == SQLITE_ROW;
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return found;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& fallback) const {
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::string out = fallback;
    // The fallback also stands when the key exists but holds an integer, because its text column
    // is NULL.
    if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_type(get_, 0) != SQLITE_NULL) {
        const auto* text = sqlite3_column_text(get_, 0);
        // Taking the length from SQLite keeps text with embedded zero bytes whole.
        out.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return out;
}

int PreferencesStore::GetInt(const std::string& key, int fallback) const {
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int out = fallback;
    if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_type(get_, 1) != SQLITE_NULL)
        out = sqlite3_column_int(get_, 1);
    // The reset ends the read; a statement left on its row would hold its read transaction open.
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return out;
}

bool PreferencesStore::SetString(const std::string& key, const std::string& value) {
    sqlite3_bind_text(setText_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // An empty value is stored as empty text, not NULL, so GetString returns it rather than the
    // fallback.
    sqlite3_bind_text(setText_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return Run(setText_, "write", key);
}

bool PreferencesStore::SetInt(const std::string& key, int value) {
    sqlite3_bind_text(setInt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(setInt_, 2, value);
    return Run(setInt_, "write", key);
}

bool PreferencesStore::DeleteKey(const std::string& key) {
    sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Run(del_, "delete", key);
}

// This statement has no parameters; "every key" only fills the key's place in the log message.
bool PreferencesStore::DeleteAll() { return Run(delAll_, "delete", "every key"); }

}  // namespace lakeside
