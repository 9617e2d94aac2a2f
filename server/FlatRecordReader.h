#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace lakeside::server {

// Reads the payload records games send on every event without building a document: a JSON
// object whose members are all plain scalars (ASCII strings without escapes, integers,
// numbers, booleans, null). Anything else (escapes, other letters, nesting, a repeated
// member, a value of another type, bad syntax) makes it answer false, and the caller reads
// the text with the general record codec instead; so whatever it does accept, it reads
// exactly as that codec would.
class FlatRecordReader {
public:
    template <class T>
    static bool Read(std::string_view text, T& out) {
        FlatRecordReader r(text);
        if (!r.Expect('{')) return false;
        r.SkipWs();
        uint64_t seen = 0;
        if (r.Peek() == '}') {
            ++r.i_;
            return r.AtEnd();
        }
        for (;;) {
            r.SkipWs();
            std::string_view key;
            if (r.Peek() != '"' || !r.String(key)) return false;
            if (!r.Expect(':')) return false;
            r.SkipWs();
            Token value;
            if (!r.Value(value)) return false;
            bool ok = true;
            size_t index = 0;
            auto visit = [&](std::string_view name, auto& member) {
                if (ok && name == key) {
                    uint64_t bit = uint64_t{1} << (index & 63);
                    if (index >= 64 || (seen & bit)) ok = false;  // the codec keeps the last of a repeated member
                    else {
                        seen |= bit;
                        ok = Assign(value, member);
                    }
                }
                ++index;
            };
            out.VisitFields(visit);
            if (!ok) return false;
            r.SkipWs();
            char c = r.Peek();
            ++r.i_;
            if (c == ',') continue;
            if (c == '}') return r.AtEnd();
            return false;
        }
    }

private:
    enum class Kind { String, Integer, Number, True, False, Null };
    struct Token {
        Kind kind = Kind::Null;
        std::string_view text;
    };

    explicit FlatRecordReader(std::string_view s) : s_(s) {}

    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    void SkipWs() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    bool Expect(char c) {
        SkipWs();
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    bool AtEnd() {
        SkipWs();
        return i_ == s_.size();
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // At the opening quote; only printable ASCII without escapes.
    bool String(std::string_view& out) {
        size_t start = ++i_;
        while (i_ < s_.size()) {
            auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                out = s_.substr(start, i_ - start);
                ++i_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) return false;
            ++i_;
        }
        return false;
    }

    bool Literal(std::string_view word, Kind kind, Token& t) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        t.kind = kind;
        return true;
    }

    bool Value(Token& t) {
        char c = Peek();
        if (c == '"') {
            t.kind = Kind::String;
            return String(t.text);
        }
        if (c == 't') return Literal("true", Kind::True, t);
        if (c == 'f') return Literal("false", Kind::False, t);
        if (c == 'n') return Literal("null", Kind::Null, t);
        if (c != '-' && !IsDigit(c)) return false;
        // The JSON number grammar exactly: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        size_t start = i_;
        bool integer = true;
        if (Peek() == '-') ++i_;
        if (!IsDigit(Peek())) return false;
        if (Peek() == '0') ++i_;
        else
            while (IsDigit(Peek())) ++i_;
        if (Peek() == '.') {
            integer = false;
            ++i_;
            if (!IsDigit(Peek())) return false;
            while (IsDigit(Peek())) ++i_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            integer = false;
            ++i_;
            if (Peek() == '+' || Peek() == '-') ++i_;
            if (!IsDigit(Peek())) return false;
            while (IsDigit(Peek())) ++i_;
        }
        t.kind = integer ? Kind::Integer : Kind::Number;
        t.text = s_.substr(start, i_ - start);
        return true;
    }

    template <class M>
    static bool Assign(const Token& t, M& m) {
        if (t.kind == Kind::Null) return true;  // a null member keeps its default
        if constexpr (std::is_same_v<M, std::string>) {
            if (t.kind != Kind::String) return false;
            m.assign(t.text);
            return true;
        } else if constexpr (std::is_same_v<M, bool>) {
            if (t.kind != Kind::True && t.kind != Kind::False) return false;
            m = t.kind == Kind::True;
            return true;
        } else if constexpr (std::is_same_v<M, int32_t>) {
            // Ten characters hold every 32-bit value; longer ones are left to the codec.
            if (t.kind != Kind::Integer || t.text.size() > 11) return false;
            int64_t v = 0;
            auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
            if (r.ec != std::errc() || r.ptr != t.text.data() + t.text.size()) return false;
            if (v < INT32_MIN || v > INT32_MAX) return false;
            m = static_cast<int32_t>(v);
            return true;
        } else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) {
            if (t.kind != Kind::Integer && t.kind != Kind::Number) return false;
            if (t.kind == Kind::Integer && t.text.size() <= 18) {
                // The codec holds an integer as one and converts it, so "-0" gives +0.
                int64_t n = 0;
                auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), n);
                if (r.ec != std::errc() || r.ptr != t.text.data() + t.text.size()) return false;
                m = static_cast<M>(static_cast<double>(n));
                return true;
            }
            double v = 0;
            auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
            if (r.ec != std::errc() || r.ptr != t.text.data() + t.text.size()) return false;
            m = static_cast<M>(v);
            return true;
        } else {
            return false;  // members of other kinds are the codec's business
        }
    }

    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace lakeside::server
