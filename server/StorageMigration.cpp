/*
 * Copies a SQLite database into PostgreSQL, table by table, and reports for each table how many
 * rows went over and how many text values differ from their storable form. The target's own
 * catalogue drives the work: it names the tables, their columns and the types each value is read
 * as, and the source is then asked which of those columns it has. Copy holds one transaction open
 * on each side and hands both connections to CopyTable, which sends rows as column arrays in
 * batches. The PostgreSQL commit comes last, after every table has succeeded.
 */
#include "server/StorageMigration.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <set>

#include "server/PgColumnArrays.h"
#include "server/PgConnection.h"
#include "server/PgTransaction.h"
#include "server/PostgresStorage.h"

namespace lakeside::server {

namespace {

// SQLite refuses to close a connection that still has unfinalised statements, so each statement
// must be gone before its connection is.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinaliser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, StatementFinaliser>;

// On failure SQLite leaves the statement null, so throwing before it is wrapped leaks nothing.
SqliteStatement Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        throw StorageError(std::string("reading the SQLite file: ") + sqlite3_errmsg(db));
    return SqliteStatement(s);
}

// An embedded quote is doubled, so a"b becomes "a""b".
std::string SqliteQuoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

struct Column {
    std::string name, type;
    bool identity = false;
};

// An unknown table gives no rows rather than an error, so an empty set means the file lacks the
// table.
std::set<std::string> SourceColumns(sqlite3* db, const std::string& table) {
    auto s = Prepare(db, "SELECT name FROM pragma_table_info(?)");
    sqlite3_bind_text(s.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    std::set<std::string> out;
    while (sqlite3_step(s.get()) == SQLITE_ROW) out.insert(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return out;
}

// One value of the row `s` stands on into its column's array; counts text PostgreSQL cannot hold.
void AddValue(PgColumnArrays& v, sqlite3_stmt* s, int col, const std::string& type, int64_t& altered) {
    // Asked before any value is read, because SQLite leaves the reported type undefined after a
    // conversion.
    bool null = sqlite3_column_type(s, col) == SQLITE_NULL;
    // The type is the target column's, so SQLite converts whatever the file holds; all three
    // integer widths travel as bigint.
    if (type == "bigint" || type == "integer" || type == "smallint") {
        if (null) v.Null("bigint"); else v.Int(sqlite3_column_int64(s, col));
    } else if (type == "double precision" || type == "real") {
        if (null) v.Null("float8"); else v.Real(sqlite3_column_double(s, col));
    } else if (type == "bytea") {
        // SQLite returns a null pointer for a zero-length blob too, so null is decided by the
        // column type and an empty blob stays empty.
        auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        if (null) v.Null("bytea"); else v.Bytes(std::string_view(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, col))));
    } else if (null) {
        v.Null("text");
    } else {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        std::string_view text(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
        // Adds one per value, however many characters differ.
        if (Storable(text) != text) ++altered;
        v.Text(text);
    }
}

// After the rows, each identity sequence is set so its next value is the highest copied id plus
// one: 41 gives 42, and an empty table gives 1.
CopiedTable CopyTable(sqlite3* src, PgConnection& pg, const std::string& table) {
    CopiedTable out{table};
    auto have = SourceColumns(src, table);
    if (have.empty()) return out;  // a file from before this table existed
    auto info = pg.Exec(
        "SELECT column_name, data_type, is_identity FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND table_name = $1 ORDER BY ordinal_position",
        PgParams().Text(table));
    std::vector<Column> cols;
    // Only columns on both sides are copied: one missing from the file is left out of the INSERT
    // and takes its default.
    for (int i = 0; i < info.rows(); ++i)
        if (have.count(info.Text(i, 0))) cols.push_back({info.Text(i, 0), info.Text(i, 1), info.Text(i, 2) == "YES"});
    if (cols.empty()) return out;

    std::string select = "SELECT ", insert = "INSERT INTO " + pg.QuoteIdentifier(table) + " (";
    for (size_t i = 0; i < cols.size(); ++i) {
        select += (i ? ", " : "") + SqliteQuoted(cols[i].name);
        insert += (i ? ", " : "") + pg.QuoteIdentifier(cols[i].name);
    }
    select += " FROM " + SqliteQuoted(table);
    insert += ") ";

    // A thousand rows a statement: one round trip each.
    constexpr int kRowsPerStatement = 1000;
    PgColumnArrays rows;
    int pending = 0;
    auto flush = [&] {
        if (pending == 0) return;
        pg.Exec(insert + rows.Unnest(), rows.Params());
        rows = PgColumnArrays();
        pending = 0;
    };
    auto read = Prepare(src, select);
    // Any result other than a row or the end throws, so a read error cannot pass for the end of
    // the table.
    for (int rc; (rc = sqlite3_step(read.get())) != SQLITE_DONE;) {
        if (rc != SQLITE_ROW) throw StorageError(std::string("reading the SQLite file: ") + sqlite3_errmsg(src));
        for (size_t i = 0; i < cols.size(); ++i) AddValue(rows, read.get(), static_cast<int>(i), cols[i].type, out.altered);
        rows.EndRow();
        ++out.rows;
        if (++pending == kRowsPerStatement) flush();
    }
    // Sends the remainder: 2500 rows go as 1000, 1000 and 500.
    flush();
    // Ids given from now on follow the copied ones.
    for (const auto& c : cols)
        if (c.identity)
            pg.Exec("SELECT setval(pg_get_serial_sequence($1, $2), COALESCE((SELECT max(" + pg.QuoteIdentifier(c.name) +
                        ") FROM " + pg.QuoteIdentifier(table) + "), 0) + 1, false)",
                    PgParams().Text(pg.QuoteIdentifier(table)).Text(c.name));
    return out;
}

}  // namespace

std::vector<CopiedTable> StorageMigration::Copy(const std::string& sqliteFile, const std::string& postgresUrl, bool force) {
    if (!std::filesystem::is_regular_file(sqliteFile)) throw StorageError("no SQLite database at " + sqliteFile);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(sqliteFile.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is checked, since a failed open can still return a handle that must
    // be closed.
    std::unique_ptr<sqlite3, SqliteCloser> src(raw);
    if (rc != SQLITE_OK)
        throw StorageError("cannot open the SQLite database " + sqliteFile + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
    // Waits up to five seconds for another connection's lock before a read fails as busy.
    sqlite3_busy_timeout(raw, 5000);

    { PostgresStorage schema(postgresUrl); }  // creates or upgrades the tables
    PgConnection pg(postgresUrl);
    PgTransaction tx(pg);
    auto held = pg.Exec("SELECT count(*) FROM players").Int(0, 0);
    if (held > 0 && !force)
        throw StorageError("the target already holds " + std::to_string(held) +
                           " accounts; nothing was copied (--force replaces everything in it)");

    // The version table is left out, so neither the truncation nor the copy touches what the
    // schema step recorded.
    auto list = pg.Exec(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
        "AND table_type = 'BASE TABLE' AND table_name <> 'schema_version' ORDER BY table_name");
    std::vector<std::string> tables;
    for (int i = 0; i < list.rows(); ++i) tables.push_back(list.Text(i, 0));
    // One statement names all the tables, because PostgreSQL refuses to truncate a table that
    // another, not listed with it, references.
    if (force && !tables.empty()) {
        std::string truncate = "TRUNCATE ";
        for (size_t i = 0; i < tables.size(); ++i) truncate += (i ? ", " : "") + pg.QuoteIdentifier(tables[i]);
        pg.Script(truncate + " RESTART IDENTITY");
    }

    // One read transaction: every table as of the same moment, even while a server writes the file.
    if (sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StorageError(std::string("reading the SQLite file: ") + sqlite3_errmsg(raw));
    std::vector<CopiedTable> out;
    for (const auto& t : tables) {
        try {
            out.push_back(CopyTable(raw, pg, t));
        } catch (const StorageError& e) {
            throw StorageError("copying the table " + t + ": " + e.what() + "; nothing was copied");
        }
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    tx.Commit();
    return out;
}

}  // namespace lakeside::server
