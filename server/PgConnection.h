#pragma once
#include <map>
#include <string>
#include <string_view>

#include "server/PgParams.h"
#include "server/PgResult.h"
#include "server/StorageError.h"

struct pg_conn;
struct pg_result;

namespace lakeside::server {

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

}  // namespace lakeside::server
