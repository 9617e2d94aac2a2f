/*
 * Collects statement parameters in four parallel vectors, where index 0 is $1, for
 * PgConnection::Exec to hand to libpq. Every value enters through Add, which keeps the vectors the
 * same length.
 */
#include "server/PgParams.h"

#include <cmath>
#include <cstdio>

namespace lakeside::server {

PgParams& PgParams::Add(std::string value, unsigned type, int format, bool null) {
    values_.push_back(std::move(value));
    types_.push_back(type);
    formats_.push_back(format);
    nulls_.push_back(null);
    return *this;
}

// Text and bytes go in binary form: the bytes as they are, text checked as UTF-8 by the server.
PgParams& PgParams::Text(std::string_view v) { return Add(std::string(v), pg_type::kText, 1, false); }
PgParams& PgParams::Bytes(std::string_view v) { return Add(std::string(v), pg_type::kBytea, 1, false); }
// Format 0 is text form: the server parses the digits, so byte order does not matter.
PgParams& PgParams::Int(int64_t v) { return Add(std::to_string(v), pg_type::kInt8, 0, false); }
// The empty value only holds the position; the null flag decides.
PgParams& PgParams::Null(unsigned type) { return Add({}, type, 0, true); }

std::string PgParams::RealText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[40];
    // Seventeen significant digits identify any double: 0.1 is written as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

PgParams& PgParams::Real(double v) { return Add(RealText(v), pg_type::kFloat8, 0, false); }

PgParams& PgParams::Array(std::string literal, const std::string& elementType) {
    // Any name other than the first three is sent as a float8 array.
    unsigned type = elementType == "text"     ? pg_type::kTextArray
                    : elementType == "bigint" ? pg_type::kInt8Array
                    : elementType == "bytea"  ? pg_type::kByteaArray
                                              : pg_type::kFloat8Array;
    return Add(std::move(literal), type, 0, false);
}

}  // namespace lakeside::server
