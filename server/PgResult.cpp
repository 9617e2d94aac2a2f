/*
 * Owns one libpq result, clears it on destruction and converts its text fields on request. An SQL
 * NULL reads as an empty string or as zero, so callers that must tell them apart ask IsNull first.
 */
#include "server/PgResult.h"

#include <libpq-fe.h>

#include <cstdlib>

#include "server/StorageError.h"

namespace lakeside::server {

PgResult::PgResult(pg_result* r) : r_(r) {}
PgResult::~PgResult() {
    if (r_) PQclear(r_);
}
// The source is emptied so that only one destructor clears the result.
PgResult::PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
int PgResult::rows() const { return PQntuples(r_); }
bool PgResult::IsNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
std::string PgResult::Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
}
std::string PgResult::Bytes(int row, int col) const {
    size_t n = 0;
    // The field holds the escaped text form: \x6869 becomes the two bytes "hi".
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, col)), &n);
    if (!raw) throw StorageError("database: out of memory reading a value");
    std::string out(reinterpret_cast<char*>(raw), n);
    PQfreemem(raw);
    return out;
}
int64_t PgResult::Int(int row, int col) const { return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10); }
double PgResult::Real(int row, int col) const { return std::strtod(PQgetvalue(r_, row, col), nullptr); }
// For a command without a row count libpq gives an empty string, which reads as 0.
int64_t PgResult::Affected() const { return std::strtoll(PQcmdTuples(r_), nullptr, 10); }

}  // namespace lakeside::server
