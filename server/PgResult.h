#pragma once
#include <cstdint>
#include <string>

struct pg_result;

namespace lakeside::server {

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

}  // namespace lakeside::server
