#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lakeside::server {

// Type oids of the parameters the storage sends.
namespace pg_type {
constexpr unsigned kBytea = 17, kInt8 = 20, kText = 25, kFloat8 = 701;
constexpr unsigned kByteaArray = 1001, kTextArray = 1009, kInt8Array = 1016, kFloat8Array = 1022;
}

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

}  // namespace lakeside::server
