/*
 * Builds one PostgreSQL array literal per column, which Params sends and Unnest turns back into
 * rows. The first row opens the columns and fixes their types; later rows append to them, with
 * EndRow going back to the first column. Each row must therefore give the same columns in the same
 * order, a missing value being added with Null.
 */
#include "server/PgColumnArrays.h"

namespace lakeside::server {

// Checks one UTF-8 sequence at a time. After a bad one only its first byte is replaced, so valid
// text right behind it survives.
std::string Storable(std::string_view v) {
    std::string out;
    size_t i = 0, n = v.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(v[k]); };
    while (i < n) {
        unsigned char c = byte(i);
        // The top bits of the lead byte give the length; a stray continuation byte or 0xF8 and
        // above gives 0 and is refused.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = c != 0 && len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (byte(i + k) & 0xC0) == 0x80;
        if (ok && len > 1) {
            // The mask strips the length bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            uint32_t cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
            // The smallest code point for each length refuses overlong forms: C0 80 decodes to 0,
            // below 0x80. Surrogates are refused too.
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok) {
            out.append(v.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Leaves the array open, without its closing brace, so that more rows can follow.
std::string& PgColumnArrays::Next(const char* type) {
    if (col_ == arrays_.size()) {
        arrays_.emplace_back("{");
        types_.emplace_back(type);
    } else {
        arrays_[col_] += ',';
    }
    return arrays_[col_++];
}

PgColumnArrays& PgColumnArrays::Text(std::string_view v) {
    auto& a = Next("text");
    a += '"';
    for (char c : Storable(v)) {
        if (c == '"' || c == '\\') a += '\\';
        a += c;
    }
    a += '"';
    return *this;
}

PgColumnArrays& PgColumnArrays::Bytes(std::string_view v) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto& a = Next("bytea");
    a += "\"\\\\x";  // the element \x... inside quotes, where a backslash is escaped
    for (unsigned char c : v) {
        a += kHex[c >> 4];
        a += kHex[c & 15];
    }
    a += '"';
    return *this;
}

PgColumnArrays& PgColumnArrays::Int(int64_t v) {
    Next("bigint") += std::to_string(v);
    return *this;
}

PgColumnArrays& PgColumnArrays::Real(double v) {
    Next("float8") += PgParams::RealText(v);
    return *this;
}

PgColumnArrays& PgColumnArrays::Null(const char* type) {
    Next(type) += "NULL";
    return *this;
}

PgParams PgColumnArrays::Params() const {
    PgParams p;
    // The brace goes on a copy, so values can still be added afterwards.
    for (size_t i = 0; i < arrays_.size(); ++i) p.Array(arrays_[i] + "}", types_[i]);
    return p;
}

std::string PgColumnArrays::Unnest() const {
    std::string sql = "SELECT * FROM unnest(";
    // Columns of text and bigint give unnest($1::text[], $2::bigint[]).
    for (size_t i = 0; i < types_.size(); ++i) sql += (i ? ", $" : "$") + std::to_string(i + 1) + "::" + types_[i] + "[]";
    return sql + ")";
}

}  // namespace lakeside::server
