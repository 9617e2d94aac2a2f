#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/PgConnection.h"

namespace lakeside::server {

// Text PostgreSQL can hold: a NUL byte or a byte that is not UTF-8 becomes U+FFFD. Used for the
// names and countries games send: in a batch one such value (a country with an escaped NUL in it)
// would otherwise fail every later batch, and no answer waiting for a commit would ever leave. A
// cloud save is refused instead: its data is the player's and is kept whole or not at all.
std::string Storable(std::string_view v);

// Rows as one array per column, so any number of rows is one statement over
// unnest($1::text[], $2::bigint[], ...). Each array travels as one parameter; values are added
// row by row, column by column.
class PgColumnArrays {
public:
    PgColumnArrays& Text(std::string_view v);  // stored as Storable(v)
    PgColumnArrays& Bytes(std::string_view v);
    PgColumnArrays& Int(int64_t v);
    PgColumnArrays& Real(double v);
    PgColumnArrays& Null(const char* type);  // "text", "bigint", "float8" or "bytea"
    void EndRow() { col_ = 0; }
    bool empty() const { return arrays_.empty(); }
    PgParams Params() const;
    std::string Unnest() const;  // SELECT * FROM unnest(...)

private:
    std::string& Next(const char* type);
    std::vector<std::string> arrays_, types_;
    size_t col_ = 0;
};

}  // namespace lakeside::server
