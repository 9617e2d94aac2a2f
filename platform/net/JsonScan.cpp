/*
 * Walks JSON text byte by byte, to check it or to cut it into pieces, without building a tree.
 * Scanner holds a view of the text and one cursor; its parsing methods move the cursor past what
 * they accept, or record an error and return false. IsValue drives it for a yes or no, SplitArray
 * for the raw text of each element. Unquote turns a string literal into its characters and relies
 * on the scanner having passed that literal first.
 */
#include "platform/net/JsonScan.h"

#include <cmath>
#include <cstdlib>

#include "platform/net/WireError.h"
#include "platform/text/Utf8.h"

namespace lakeside {

namespace {

// Callers fill the first three fields by position, so their order matters. The cursor i stays
// between 0 and s.size(), which keeps s.substr(i) valid.
struct Scanner {
    std::string_view s;
    size_t i = 0;
    int maxDepth;
    const char* error = nullptr;

    // Keeps the first reason recorded. Value never returns false without one, which is why
    // SplitArray can append error to its message unchecked.
    bool Fail(const char* what) {
        if (!error) error = what;
        return false;
    }
    void SkipWs() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Sets v from four hex digits: 00e9 runs 0, 0, 14, then 14 * 16 + 9 = 233. False when fewer
    // than four characters remain or one is not a hex digit.
    bool Hex4(size_t at, unsigned& v) const {
        if (at + 4 > s.size()) return false;
        v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int h = Hex(s[at + k]);
            if (h < 0) return false;
            v = v * 16 + static_cast<unsigned>(h);
        }
        return true;
    }

    // Expects i on the opening quote and leaves it just after the closing one. Bytes from 0x80 up
    // pass uninspected, so UTF-8 is not checked here.
    bool String() {
        ++i;  // opening quote
        while (i < s.size()) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == '"') {
                ++i;
                return true;
            }
            if (c < 0x20) return Fail("control character inside a string");
            if (c == '\\') {
                if (++i >= s.size()) break;
                char e = s[i];
                if (e == 'u') {
                    unsigned cp = 0;
                    if (!Hex4(i + 1, cp)) return Fail("bad \\u escape");
                    // i is on the letter u, so 5 takes it past that and the four digits.
                    i += 5;
                    // UTF-16 halves must pair up, as every strict parser demands.
                    if (cp >= 0xDC00 && cp < 0xE000) return Fail("lone surrogate escape");
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        unsigned lo = 0;
                        // A first half must be followed at once by an escape holding DC00 to DFFF;
                        // short-circuiting keeps lo from being read before Hex4 has set it.
                        if (i + 1 >= s.size() || s[i] != '\\' || s[i + 1] != 'u' || !Hex4(i + 2, lo) || lo < 0xDC00 || lo >= 0xE000)
                            return Fail("lone surrogate escape");
                        i += 6;
                    }
                    continue;
                }
                if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                    return Fail("bad escape in a string");
            }
            ++i;
        }
        return Fail("unterminated string");
    }

    bool Number() {
        size_t start = i;
        if (!NumberSyntax()) return false;
        // A number too large for a double has no value any peer could read.
        std::string digits(s.substr(start, i - start));
        // strtod needs a terminated string, which a view is not, hence the copy. 1e400 becomes
        // infinity and fails, while 1e-400 merely underflows and passes.
        double v = std::strtod(digits.c_str(), nullptr);
        if (std::isinf(v)) return Fail("number out of range");
        return true;
    }

    bool NumberSyntax() {
        if (i < s.size() && s[i] == '-') ++i;
        if (i >= s.size() || !IsDigit(s[i])) return Fail("bad number");
        // A leading zero ends the integer part: of 012 just the 0 is taken, and the caller then
        // finds a 1 where it wants a separator or the end.
        if (s[i] == '0') ++i;
        else
            while (i < s.size() && IsDigit(s[i])) ++i;
        if (i < s.size() && s[i] == '.') {
            ++i;
            if (i >= s.size() || !IsDigit(s[i])) return Fail("bad number");
            while (i < s.size() && IsDigit(s[i])) ++i;
        }
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            if (i >= s.size() || !IsDigit(s[i])) return Fail("bad number");
            while (i < s.size() && IsDigit(s[i])) ++i;
        }
        return true;
    }

    bool Literal(std::string_view word) {
        if (s.substr(i, word.size()) != word) return Fail("unexpected characters");
        i += word.size();
        return true;
    }

    bool Value(int depth) {
        SkipWs();
        if (i >= s.size()) return Fail("unexpected end of text");
        char c = s[i];
        if (c == '"') return String();
        if (c == '-' || IsDigit(c)) return Number();
        if (c == 't') return Literal("true");
        if (c == 'f') return Literal("false");
        if (c == 'n') return Literal("null");
        if (c == '[' || c == '{') {
            // depth counts the containers already open, and scalars are exempt: with maxDepth 1,
            // [1] passes and [[1]] fails at its inner bracket. The limit also bounds the recursion
            // and so the stack.
            if (depth >= maxDepth) return Fail("nested too deeply");
            char close = c == '[' ? ']' : '}';
            ++i;
            SkipWs();
            // Empty containers are settled here because the loop below demands an element after
            // the bracket and after each comma, which is also how [1,] gets refused.
            if (i < s.size() && s[i] == close) {
                ++i;
                return true;
            }
            for (;;) {
                if (close == '}') {
                    SkipWs();
                    if (i >= s.size() || s[i] != '"') return Fail("expected a member name");
                    if (!String()) return false;
                    SkipWs();
                    if (i >= s.size() || s[i] != ':') return Fail("expected ':'");
                    ++i;
                }
                if (!Value(depth + 1)) return false;
                SkipWs();
                if (i >= s.size()) return Fail("unexpected end of text");
                if (s[i] == ',') {
                    ++i;
                    continue;
                }
                if (s[i] == close) {
                    ++i;
                    return true;
                }
                return Fail(close == ']' ? "expected ',' or ']'" : "expected ',' or '}'");
            }
        }
        return Fail("unexpected character");
    }
};

}  // namespace

// The result is a view into t, empty when t holds nothing but whitespace.
std::string_view JsonScan::Trim(std::string_view t) {
    size_t b = 0, e = t.size();
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (b < e && ws(t[b])) ++b;
    while (e > b && ws(t[e - 1])) --e;
    return t.substr(b, e - b);
}

bool JsonScan::IsValue(std::string_view text, int maxDepth) {
    Scanner sc{text, 0, maxDepth};
    if (!sc.Value(0)) return false;
    sc.SkipWs();
    // Value stops right after the first value, so text such as 1 2 is caught here.
    return sc.i == text.size();
}

// The returned views point into text, which must outlive them.
std::vector<std::string_view> JsonScan::SplitArray(std::string_view text, int maxDepth) {
    Scanner sc{text, 0, maxDepth};
    std::vector<std::string_view> out;
    sc.SkipWs();
    if (sc.i >= text.size() || text[sc.i] != '[') throw WireError("expected a JSON array");
    ++sc.i;
    sc.SkipWs();
    if (sc.i < text.size() && text[sc.i] == ']') {
        ++sc.i;
    } else {
        for (;;) {
            sc.SkipWs();
            size_t start = sc.i;
            // Elements start at depth 1 because the outer bracket was consumed here: with maxDepth
            // 2, [[1]] passes and [[[1]]] throws.
            if (!sc.Value(1)) throw WireError(std::string("malformed JSON: ") + sc.error);
            out.push_back(text.substr(start, sc.i - start));
            sc.SkipWs();
            if (sc.i >= text.size()) throw WireError("malformed JSON: unexpected end of text");
            if (text[sc.i] == ',') {
                ++sc.i;
                continue;
            }
            if (text[sc.i] == ']') {
                ++sc.i;
                break;
            }
            throw WireError("malformed JSON: expected ',' or ']'");
        }
    }
    sc.SkipWs();
    if (sc.i != text.size()) throw WireError("malformed JSON: text after the array");
    return out;
}

std::string JsonScan::Unquote(std::string_view lit) {
    // The literal has been checked by the scanner: escapes are well formed.
    std::string out;
    out.reserve(lit.size());
    auto hex4 = [&](size_t at) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) v = v * 16 + static_cast<unsigned>(Scanner::Hex(lit[at + k]));
        return v;
    };
    auto put = [&](uint32_t cp) { Utf8::Append(out, cp); };
    if (lit.size() < 2 || lit.front() != '"' || lit.back() != '"') throw WireError("not a JSON string");
    for (size_t i = 1; i + 1 < lit.size(); ++i) {
        char c = lit[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        char e = lit[++i];
        switch (e) {
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = hex4(i + 1);
                // Leaves i on the last digit; the loop's own increment then steps past it.
                i += 4;
                if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < lit.size() && lit[i + 1] == '\\' && lit[i + 2] == 'u') {
                    uint32_t lo = hex4(i + 3);
                    if (lo >= 0xDC00 && lo < 0xE000) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        i += 6;
                    }
                }
                // The scanner refuses lone halves, so this matters just for a literal that did not
                // go through it.
                if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;  // a lone surrogate
                put(cp);
                break;
            }
            default: out += e; break;  // " \ /
        }
    }
    return out;
}

}  // namespace lakeside
