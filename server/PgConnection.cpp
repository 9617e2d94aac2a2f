/*
 * Runs statements over one libpq session and turns failures into StorageError with the URL's
 * secrets scrubbed from the message. Exec, Script and QuoteIdentifier first pass through
 * ReconnectIfLost, which may replace the session and with it the prepared statements. Begin sets
 * the flag that forbids such a replacement, and Commit or Rollback clears it. PgTransaction drives
 * these three in order.
 */
#include "server/PgConnection.h"

#include <libpq-fe.h>

#include <cstring>
#include <vector>

#include "server/DatabaseUrl.h"

namespace lakeside::server {

PgConnection::PgConnection(const std::string& url) : url_(url) { Connect(); }

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

// Drops the old session first. On failure conn_ is left null, which makes the next ReconnectIfLost
// try again.
void PgConnection::Connect() {
    if (conn_) PQfinish(conn_);
    conn_ = PQconnectdb(url_.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string m = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        throw StorageError("cannot connect to the database " + DatabaseUrl::Masked(url_) + ": " +
                           DatabaseUrl::Scrubbed(m, url_));
    }
    PQsetClientEncoding(conn_, "UTF8");
    // Prepared statements live in the server's session, so the names of the old one mean nothing
    // in the new one.
    prepared_.clear();
    // Notices (a table that already exists) are not errors; keep them off the terminal.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

void PgConnection::ReconnectIfLost() {
    // A server that restarted or closed the session has said so on the socket: reading what is
    // there (without waiting) finds it before a statement is sent, so none is lost or sent twice.
    if (conn_ && !inTransaction_ && PQstatus(conn_) == CONNECTION_OK) {
        // The first read may take the server's farewell, the second the end of the stream.
        for (int i = 0; i < 2 && PQconsumeInput(conn_) == 1; ++i) PQisBusy(conn_);
    }
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) {
        // A new session would lack the transaction's earlier statements. The flag stays set, so
        // statements go on failing here until Rollback clears it.
        if (inTransaction_) throw StorageError("database: the connection was lost during a transaction");
        Connect();
    }
}

// Takes over r and clears it. The message is copied first because it lives inside the result.
void PgConnection::Fail(const std::string& what, pg_result* r) {
    std::string m = r ? PQresultErrorMessage(r) : (conn_ ? PQerrorMessage(conn_) : "no connection");
    if (r) PQclear(r);
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    throw StorageError("database: " + what + ": " + DatabaseUrl::Scrubbed(m, url_));
}

PgResult PgConnection::Exec(const std::string& sql, const PgParams& params) {
    ReconnectIfLost();
    // The same text with other parameter types is another prepared statement: after the NUL the
    // key ends in "25," for one text and in "20," for one bigint.
    std::string key = sql;
    key += '\0';
    for (unsigned t : params.types_) key += std::to_string(t) + ",";
    auto it = prepared_.find(key);
    if (it == prepared_.end()) {
        // Entries are only added until Connect clears them all, so the count gives an unused name:
        // s0, s1 and so on.
        std::string name = "s" + std::to_string(prepared_.size());
        PGresult* r = PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params.size()),
                                reinterpret_cast<const Oid*>(params.types_.data()));
        // A statement that fails here is not recorded, so the next call prepares it again.
        if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) Fail("cannot prepare a statement", r);
        PQclear(r);
        it = prepared_.emplace(std::move(key), std::move(name)).first;
    }
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // These pointers reach into params, which must stay unchanged until the call below
        // returns. A null pointer is how libpq is told of an SQL NULL.
        values[i] = params.nulls_[i] ? nullptr : params.values_[i].data();
        lengths[i] = static_cast<int>(params.values_[i].size());
    }
    // The final 0 asks for results in text form, which PgResult parses.
    PGresult* r = PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(params.size()), values.data(), lengths.data(),
                                 params.formats_.data(), 0);
    auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("a statement failed", r);
    return PgResult(r);
}

void PgConnection::Script(const std::string& sql) {
    ReconnectIfLost();
    // With several statements libpq returns only the last result, or the error that stopped the
    // run.
    PGresult* r = PQexec(conn_, sql.c_str());
    auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("a statement failed", r);
    PQclear(r);
}

std::string PgConnection::QuoteIdentifier(std::string_view name) {
    ReconnectIfLost();
    char* q = PQescapeIdentifier(conn_, name.data(), name.size());
    if (!q) Fail("cannot quote a name");
    std::string out(q);
    PQfreemem(q);
    return out;
}

void PgConnection::Begin() {
    Script("BEGIN");
    // Set only once BEGIN has succeeded, so BEGIN itself may still reconnect.
    inTransaction_ = true;
}

void PgConnection::Commit() {
    // A COMMIT after a failed statement would roll back and still answer OK.
    if (PQtransactionStatus(conn_) != PQTRANS_INTRANS) {
        Rollback();
        throw StorageError("database: the transaction failed and was rolled back");
    }
    PGresult* r = PQexec(conn_, "COMMIT");
    // Cleared before the answer is checked: the transaction is over either way, and after a lost
    // connection the next statement may reconnect.
    inTransaction_ = false;
    // The command tag is compared as well, because the server answers COMMIT of a failed
    // transaction with the tag ROLLBACK and a success status.
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK || std::strcmp(PQcmdStatus(r), "COMMIT") != 0)
        Fail("the commit failed", r);
    PQclear(r);
}

// Does nothing on a dead connection, since the server discards an open transaction when its
// session ends.
void PgConnection::Rollback() noexcept {
    inTransaction_ = false;
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) return;
    if (PGresult* r = PQexec(conn_, "ROLLBACK")) PQclear(r);
}

}  // namespace lakeside::server
