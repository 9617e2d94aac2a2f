/*
 * Splits text with inline bold, italic, colour and size tags into runs of uniform style. Parse
 * scans for tags and keeps the current Style; ApplyTag updates it, and Emit appends the text seen
 * so far under the style that held before the tag. Whatever ApplyTag rejects stays in the text as
 * ordinary characters. Strip reuses Parse, so it removes exactly the tags that Parse recognises.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace lakeside {

namespace {
struct NamedColor {
    const char* name;
    // Packed with red in the highest byte and alpha in the lowest, the order FromRgba unpacks.
    unsigned rgba;
};
constexpr NamedColor kNames[] = {
    {"aqua", 0x00ffffff},   {"cyan", 0x00ffffff},      {"black", 0x000000ff},  {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},  {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"magenta", 0xff00ffff},
    {"green", 0x008000ff},  {"grey", 0x808080ff},      {"gray", 0x808080ff},   {"lightblue", 0xadd8e6ff},
    {"lime", 0x00ff00ff},   {"maroon", 0x800000ff},    {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff}, {"purple", 0x800080ff},    {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},   {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

// For orange, 0xffa500ff, this gives red 1, green 165/255 or about 0.65, blue 0 and alpha 1.
Color FromRgba(unsigned v) {
    return {((v >> 24) & 0xff) / 255.f, ((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f};
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF, which bytes beyond ASCII can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // Only a matching pair is removed; the length check keeps a lone quote from serving as both
    // ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// Counters and stacks let tags nest: closing an inner colour brings back the outer one, and text
// stays bold until each bold tag is closed.
struct Style {
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<int> sizes;
};

void Emit(std::vector<TextRun>& runs, const Style& st, std::string_view text) {
    if (text.empty()) return;
    TextRun r;
    r.bold = st.bold > 0;
    r.italic = st.italic > 0;
    r.hasColor = !st.colors.empty();
    if (r.hasColor) r.color = st.colors.back();
    // Zero means no size tag is open; ApplyTag accepts only sizes from 1 to 1000, so the two
    // cannot be confused.
    r.size = st.sizes.empty() ? 0 : st.sizes.back();
    if (!runs.empty()) {
        TextRun& last = runs.back();
        // Text that matches the previous run's style extends it, so a redundant tag, such as bold
        // inside bold, does not split a run.
        if (last.bold == r.bold && last.italic == r.italic && last.hasColor == r.hasColor &&
            (!r.hasColor || last.color == r.color) && last.size == r.size) {
            last.text.append(text);
            return;
        }
    }
    r.text = std::string(text);
    runs.push_back(std::move(r));
}

// Applies the tag between '<' and '>' to the style; false when it is not markup.
bool ApplyTag(std::string_view tag, Style& st) {
    // A false return must leave the style untouched, as Parse carries on with it. Closing tags
    // with nothing open return false too and so remain visible.
    std::string t = Lower(tag);
    if (t == "b") return ++st.bold, true;
    if (t == "i") return ++st.italic, true;
    if (t == "/b") return st.bold > 0 ? (--st.bold, true) : false;
    if (t == "/i") return st.italic > 0 ? (--st.italic, true) : false;
    if (t == "/color") return st.colors.empty() ? false : (st.colors.pop_back(), true);
    if (t == "/size") return st.sizes.empty() ? false : (st.sizes.pop_back(), true);
    if (t.rfind("color=", 0) == 0) {
        auto c = RichText::ParseColor(Unquote(tag.substr(6)));
        if (!c) return false;
        st.colors.push_back(*c);
        return true;
    }
    if (t.rfind("size=", 0) == 0) {
        std::string v(Unquote(tag.substr(5)));
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        // The whole value has to be a number: for 12px parsing stops at the p, and the tag is
        // refused.
        if (v.empty() || *end != '\0' || n <= 0 || n > 1000) return false;
        st.sizes.push_back(static_cast<int>(n));
        return true;
    }
    return false;
}
}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        // Checking the digits first means the stoul calls below cannot throw on a bad character.
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        unsigned v = 0;
        if (hex.size() == 3 || hex.size() == 4) {
            for (char c : hex) {
                unsigned d = static_cast<unsigned>(std::stoul(std::string(1, c), nullptr, 16));
                // Multiplying by 17 doubles a hex digit: 8 becomes 136, or 0x88. So #f80 becomes
                // 0xff8800, and the opaque alpha added below makes it 0xff8800ff.
                v = (v << 8) | (d * 17);
            }
            if (hex.size() == 3) v = (v << 8) | 0xff;
            return FromRgba(v);
        }
        if (hex.size() == 6 || hex.size() == 8) {
            v = static_cast<unsigned>(std::stoul(std::string(hex), nullptr, 16));
            if (hex.size() == 6) v = (v << 8) | 0xff;
            return FromRgba(v);
        }
        return std::nullopt;
    }
    std::string n = Lower(value);
    for (const auto& c : kNames)
        if (n == c.name) return FromRgba(c.rgba);
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view text) {
    std::vector<TextRun> runs;
    Style st;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i + 1);
        size_t nextOpen = text.find('<', i + 1);
        // With no closing bracket, or another opening one before it, this bracket is plain text;
        // the scan moves on one character so the later one gets its own chance.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;
            continue;
        }
        // The text before the tag belongs to the old style, and whether the tag is valid is known
        // only after ApplyTag has changed st.
        Style before = st;
        if (ApplyTag(text.substr(i + 1, close - i - 1), st)) {
            Emit(runs, before, text.substr(start, i - start));
            start = i = close + 1;
        } else {
            // Only i advances; start stays put, so the rejected tag goes out with the surrounding
            // text.
            ++i;
        }
    }
    // Emits the rest under whatever is still open, so an unclosed tag lasts to the end; with
    // nothing left, Emit adds no run.
    Emit(runs, st, text.substr(start));
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const TextRun& r : Parse(text)) out += r.text;
    return out;
}

}  // namespace lakeside
