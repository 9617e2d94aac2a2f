/*
 * Copies a live SQLite database in stages: it checks source and target, copies all pages into a
 * temporary file beside the target, then flushes that file and gives it the target's name. The
 * target is touched only in the last stage, and a failure after the temporary file exists removes
 * it again. The helpers turn SQLite and system errors into a runtime_error with readable text.
 */
#include "server/SqliteBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace lakeside::server {

namespace fs = std::filesystem;

namespace {
struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

std::runtime_error Fail(const std::string& text) { return std::runtime_error(text); }

Db Open(const std::string& path, int flags, const std::string& what) {
    sqlite3* raw = nullptr;
    // SQLite usually hands back a handle even when opening fails, and that handle still has to be
    // closed, so the unique_ptr takes it before the result is checked.
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) throw Fail("cannot open the " + what + " " + path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(raw, 1);
    return db;
}

void Exec(sqlite3* db, const char* sql, const std::string& what) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw Fail(what + ": " + text);
    }
}

// A file name of our own beside the target, made with only the owner's permissions.
std::string MakeTemporary(const std::string& target) {
    std::string pattern = target + ".partial-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) throw Fail("cannot write beside " + target + ": " + std::strerror(errno));
    close(fd);
    return name.data();
}

void SyncFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
}  // namespace

SqliteBackup::Result SqliteBackup::Copy(const std::string& database, const std::string& target, bool replace) {
    struct stat st {};
    if (stat(database.c_str(), &st) != 0) throw Fail("no database at " + database + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw Fail(database + " is not a database file");
    if (access(database.c_str(), R_OK) != 0) throw Fail("cannot read the database " + database + ": " + std::strerror(errno));
    std::error_code ec;
    if (!replace && fs::exists(target, ec)) throw Fail(target + " exists; --force replaces it");
    if (fs::equivalent(database, target, ec)) throw Fail("the copy cannot be the database itself");

    // Read only: the copy never changes the live file; a running server keeps its lock order.
    Db source = Open(database, SQLITE_OPEN_READONLY, "database");
    sqlite3_busy_timeout(source.get(), 10000);
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(source.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'players'", -1, &st, nullptr);
        // Opening reads nothing from the file, so this first query is also what finds a file that
        // is not SQLite. That case puts an error text in `why`, while a readable database without
        // a players table only leaves `ours` false.
        bool ours = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
        std::string why = rc == SQLITE_OK ? "" : sqlite3_errmsg(source.get());
        sqlite3_finalize(st);
        if (!why.empty()) throw Fail("cannot read the database " + database + ": " + why);
        if (!ours) throw Fail(database + " is not a lakeside-server database");
    }

    std::string partial = MakeTemporary(target);
    Result result;
    try {
        {
            // No SQLITE_OPEN_CREATE is needed: the temporary file exists, and SQLite takes an
            // empty file as an empty database. The inner scope closes this connection before the
            // file is synced and renamed.
            Db copy = Open(partial, SQLITE_OPEN_READWRITE, "copy");
            sqlite3_backup* b = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
            if (!b) throw Fail("cannot start the copy: " + std::string(sqlite3_errmsg(copy.get())));
            // All pages in one step: one read transaction, so one consistent snapshot however
            // busy the writers are (a copy in pieces starts over at every write).
            int rc;
            while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
            // Has to be read before sqlite3_backup_finish, which frees b. Finishing in turn comes
            // before the throw, so the handle is released on failure too.
            result.pages = sqlite3_backup_pagecount(b);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) throw Fail("copying " + database + " failed: " + sqlite3_errstr(rc));
            // One self-contained file, with no journal beside it.
            Exec(copy.get(), "PRAGMA journal_mode=DELETE", "finishing the copy");
        }
        // The contents are flushed before the name is given; in the other order a crash could
        // leave the target's name on an incomplete file.
        SyncFile(partial);
        if (replace) {
            if (rename(partial.c_str(), target.c_str()) != 0) throw Fail("cannot put the copy at " + target + ": " + std::strerror(errno));
        } else {
            // link() never replaces a file that appeared meanwhile.
            if (link(partial.c_str(), target.c_str()) != 0)
                throw Fail(errno == EEXIST ? target + " exists; --force replaces it"
                                           : "cannot put the copy at " + target + ": " + std::strerror(errno));
            unlink(partial.c_str());
        }
    } catch (...) {
        unlink(partial.c_str());
        throw;
    }
    // A new name is an entry in the directory, so the directory is flushed as well. A bare name
    // such as copy.db has an empty parent path, hence ".".
    SyncFile(fs::path(target).parent_path().empty() ? "." : fs::path(target).parent_path().string());
    // If the size cannot be read, file_size returns its maximum value, which becomes -1 in
    // `bytes`.
    result.bytes = static_cast<int64_t>(fs::file_size(target, ec));
    return result;
}

}  // namespace lakeside::server
