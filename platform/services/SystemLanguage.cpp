/*
 * Maps the session's locale name to a Language value. Detect picks an environment reader, either
 * the replacement or the process's own, LocaleName asks it for the deciding variable, and
 * FromLocale splits that name and looks up its language part. FromLocale and Name use no shared
 * state, so they work on any input without an environment.
 */
#include "platform/services/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

namespace lakeside {

namespace {

// Empty until SetEnvironment fills it; Detect tests for that before calling it.
SystemLanguage::Environment& Override() {
    static SystemLanguage::Environment env;
    return env;
}

// Keeps an unset variable apart from an empty one, though LocaleName skips both.
std::optional<std::string> ProcessEnvironment(const std::string& name) {
    if (const char* v = std::getenv(name.c_str())) return std::string(v);
    return std::nullopt;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned cast is required because tolower is undefined for negative values other than
    // EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

using L = SystemLanguage::Language;

// Codes must be lower case, since FromLocale compares them exactly with a lowered part.
struct Code {
    const char* code;
    L language;
};

// ISO 639 codes as they appear in locale names (two letters, a few legacy ones).
constexpr Code kCodes[] = {
    {"en", L::English},    {"pl", L::Polish},     {"ru", L::Russian},    {"be", L::Belarusian},
    {"uk", L::Ukrainian},  {"es", L::Spanish},    {"de", L::German},     {"fr", L::French},
    {"it", L::Italian},    {"tr", L::Turkish},    {"pt", L::Portuguese}, {"ja", L::Japanese},
    {"ko", L::Korean},     {"nl", L::Dutch},      {"cs", L::Czech},      {"sk", L::Slovak},
    {"hu", L::Hungarian},  {"ro", L::Romanian},   {"bg", L::Bulgarian},  {"el", L::Greek},
    {"sv", L::Swedish},    {"nb", L::Norwegian},  {"nn", L::Norwegian},  {"no", L::Norwegian},
    {"da", L::Danish},     {"fi", L::Finnish},    {"ar", L::Arabic},     {"he", L::Hebrew},
    {"iw", L::Hebrew},     {"hi", L::Hindi},      {"id", L::Indonesian}, {"in", L::Indonesian},
    {"vi", L::Vietnamese}, {"th", L::Thai},
};

}  // namespace

void SystemLanguage::SetEnvironment(Environment env) { Override() = std::move(env); }

// The reader must hold a function: calling an empty std::function throws.
std::string SystemLanguage::LocaleName(const Environment& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto v = env(name);
        if (v && !v->empty()) return *v;
    }
    return {};
}

SystemLanguage::Language SystemLanguage::Detect(const Environment& env) { return FromLocale(LocaleName(env)); }

SystemLanguage::Language SystemLanguage::Detect() {
    if (Override()) return Detect(Override());
    return Detect(ProcessEnvironment);
}

// Traced for "pt_BR.UTF-8": the head is "pt_BR", the parts are "pt" and "br", and the table gives
// Portuguese. Only Chinese looks beyond the first part.
SystemLanguage::Language SystemLanguage::FromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; BCP 47 style "zh-Hant-TW" is accepted too.
    size_t end = locale.find_first_of(".@");
    // Without a dot or at sign, end is npos and the whole name is kept.
    std::string_view head = locale.substr(0, end);
    std::vector<std::string> parts;
    size_t start = 0;
    // The test allows start to equal the size, so an empty head still yields one empty part and
    // parts.front() below is valid. After the last part start is size + 1, which ends the loop.
    while (start <= head.size()) {
        size_t sep = head.find_first_of("_-", start);
        if (sep == std::string_view::npos) sep = head.size();
        parts.push_back(Lower(head.substr(start, sep - start)));
        start = sep + 1;
    }
    const std::string& lang = parts.front();
    // The codeset is already cut off, so "C.UTF-8" also ends up here.
    if (lang.empty() || lang == "c" || lang == "posix") return Language::Unknown;

    if (lang == "zh" || lang == "zho" || lang == "chi") {
        // The first part that decides wins, so in "zh-Hant-CN" the script outranks the region and
        // the result is traditional.
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string& p = parts[i];
            if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return Language::ChineseTraditional;
            if (p == "hans" || p == "cn" || p == "sg") return Language::ChineseSimplified;
        }
        // A bare "zh", or one with an unlisted region, counts as simplified.
        return Language::ChineseSimplified;
    }
    // The whole part must match. "sr_RS@latin" has no entry for "sr" and gives Other.
    for (const Code& c : kCodes)
        if (lang == c.code) return c.language;
    return Language::Other;
}

const char* SystemLanguage::Name(Language language) {
    // With no default label, compilers can warn when a new enumerator lacks a case. The return
    // after the switch covers values outside the enum.
    switch (language) {
        case L::Unknown: return "Unknown";
        case L::English: return "English";
        case L::Polish: return "Polish";
        case L::Russian: return "Russian";
        case L::Belarusian: return "Belarusian";
        case L::Ukrainian: return "Ukrainian";
        case L::Spanish: return "Spanish";
        case L::German: return "German";
        case L::French: return "French";
        case L::Italian: return "Italian";
        case L::ChineseSimplified: return "Chinese (Simplified)";
        case L::ChineseTraditional: return "Chinese (Traditional)";
        case L::Turkish: return "Turkish";
        case L::Portuguese: return "Portuguese";
        case L::Japanese: return "Japanese";
        case L::Korean: return "Korean";
        case L::Dutch: return "Dutch";
        case L::Czech: return "Czech";
        case L::Slovak: return "Slovak";
        case L::Hungarian: return "Hungarian";
        case L::Romanian: return "Romanian";
        case L::Bulgarian: return "Bulgarian";
        case L::Greek: return "Greek";
        case L::Swedish: return "Swedish";
        case L::Norwegian: return "Norwegian";
        case L::Danish: return "Danish";
        case L::Finnish: return "Finnish";
        case L::Arabic: return "Arabic";
        case L::Hebrew: return "Hebrew";
        case L::Hindi: return "Hindi";
        case L::Indonesian: return "Indonesian";
        case L::Vietnamese: return "Vietnamese";
        case L::Thai: return "Thai";
        case L::Other: return "Other";
    }
    return "Other";
}

}  // namespace lakeside
