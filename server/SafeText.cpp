/*
 * Makes text chosen by a peer printable for a log and tells whether an id is printable as it
 * stands. Both walk the text one UTF-8 character at a time: Utf8Length gives the character's size
 * or 0, then IsControl looks for control characters. What fails is escaped by Escape and makes
 * PrintableId answer false.
 */
#include "server/SafeText.h"

#include <cstdio>

namespace lakeside::server {

namespace {
// Length of the UTF-8 sequence starting at s[i], or 0 when it is broken.
size_t Utf8Length(std::string_view s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    // The leading bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A continuation
    // byte such as 0x80 matches no case and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    if (n == 2 && c < 0xC2) return 0;                                    // overlong
    if (n == 3 && c == 0xE0 && at(i + 1) < 0xA0) return 0;               // overlong
    if (n == 3 && c == 0xED && at(i + 1) >= 0xA0) return 0;              // surrogate
    // The highest code point, U+10FFFF, is F4 8F BF BF, so anything above that is refused, as are
    // overlong forms.
    if (n == 4 && (c > 0xF4 || (c == 0xF0 && at(i + 1) < 0x90) || (c == 0xF4 && at(i + 1) >= 0x90))) return 0;
    return n;
}
bool IsControl(std::string_view s, size_t i, size_t n) {
    auto c = static_cast<unsigned char>(s[i]);
    if (n == 1) return c < 0x20 || c == 0x7F;
    return n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;  // U+0080..U+009F
}
void AppendHex(std::string& out, unsigned char c) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
}
}  // namespace

std::string SafeText::Escape(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t i = 0;
    // The limit counts bytes read, not written: 64 control bytes become 256 characters.
    while (i < text.size() && i < maxBytes) {
        size_t n = Utf8Length(text, i);
        if (n == 0 || IsControl(text, i, n)) {
            // A broken sequence gives up one byte only, so a valid character right after it is
            // still recognised.
            size_t bad = n == 0 ? 1 : n;
            for (size_t k = 0; k < bad; ++k) AppendHex(out, static_cast<unsigned char>(text[i + k]));
            i += bad;
        } else if (text[i] == '\\') {
            out += "\\\\";
            ++i;
        } else {
            if (i + n > maxBytes) break;  // never half a character
            out.append(text.substr(i, n));
            i += n;
        }
    }
    if (i < text.size()) out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool SafeText::PrintableId(std::string_view id) {
    if (id.empty()) return false;
    for (size_t i = 0; i < id.size();) {
        size_t n = Utf8Length(id, i);
        if (n == 0 || IsControl(id, i, n)) return false;
        i += n;
    }
    return true;
}

}  // namespace lakeside::server
