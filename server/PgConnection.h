#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/StorageError.h"

struct pg_conn;
struct pg_result;

namespace lakeside::server {

// The values of $1, $2, ... of one statement. Text and bytes travel with their length, so a
// value is never cut at a NUL byte nor read as part of the statement.
class PgParams {
public:
    PgParams& Text(std::string_view v);
    PgParams& Bytes(std::string_view v);
    PgParams& Int(int64_t v);
    PgParams& Real(double v);
    PgParams& Null(unsigned type);  // a NULL of the given type oid
    // An array in PostgreSQL's text form ({"a","b\"c"}); one missing its closing brace, as a
    // NUL byte in a value would leave it, is refused by the server.
    PgParams& Array(std::string literal, const std::string& elementType);
    static std::string RealText(double v);  // digits enough to come back as the same double
    size_t size() const { return values_.size(); }

private:
    friend class PgConnection;
    PgParams& Add(std::string value, unsigned type, int format, bool null);
    std::vector<std::string> values_;
    std::vector<unsigned> types_;
    std::vector<int> formats_;
    std::vector<bool> nulls_;
};

// The rows of one answer, read as text.
class PgResult {
public:
    explicit PgResult(pg_result* r);
    ~PgResult();
    PgResult(PgResult&& o) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    int rows() const;
    bool IsNull(int row, int col) const;
    std::string Text(int row, int col) const;
    std::string Bytes(int row, int col) const;  // a bytea column
    int64_t Int(int row, int col) const;
    double Real(int row, int col) const;
    int64_t Affected() const;  // rows an INSERT, UPDATE or DELETE touched

private:
    pg_result* r_;
};

// One connection to a PostgreSQL server through libpq. Statements run as prepared statements,
// prepared once per connection. A lost connection is made again before the next statement
// that is not inside a transaction; inside one, the statement fails and the transaction with it.
class PgConnection {
public:
    // Throws StorageError naming the URL with its password masked.
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PgResult Exec(const std::string& sql, const PgParams& params = {});
    // Statements without parameters, several at once (a schema, a transaction command).
    void Script(const std::string& sql);
    std::string QuoteIdentifier(std::string_view name);

    void Begin();
    void Commit();
    void Rollback() noexcept;
    bool inTransaction() const { return inTransaction_; }

private:
    void Connect();
    void ReconnectIfLost();
    [[noreturn]] void Fail(const std::string& what, pg_result* r = nullptr);
    std::string url_;
    pg_conn* conn_ = nullptr;
    std::map<std::string, std::string> prepared_;  // statement text and types -> name
    bool inTransaction_ = false;
};

// Rolls back unless committed, so a failed write leaves the database as it was.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& c) : c_(c) { c_.Begin(); }
    ~PgTransaction() {
        if (!done_) c_.Rollback();
    }
    void Commit() {
        c_.Commit();
        done_ = true;
    }

private:
    PgConnection& c_;
    bool done_ = false;
};

// Type oids of the parameters the storage sends.
namespace pg_type {
constexpr unsigned kBytea = 17, kInt8 = 20, kText = 25, kFloat8 = 701;
constexpr unsigned kByteaArray = 1001, kTextArray = 1009, kInt8Array = 1016, kFloat8Array = 1022;
}

}  // namespace lakeside::server
