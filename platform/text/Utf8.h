#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lakeside {

// Just enough UTF-8 for typed text, language files and the wire: code points in and out,
// letters of the scripts we ship.
class Utf8 {
public:
    // Code points of the text; invalid bytes are skipped.
    static std::vector<char32_t> Decode(std::string_view text);
    static void Append(std::string& out, char32_t cp);
    static std::string Encode(const std::vector<char32_t>& cps);
    static size_t Length(std::string_view text) { return Decode(text).size(); }
    // Latin (with accents), Greek, Cyrillic and CJK letters.
    static bool IsLetter(char32_t cp);
    static bool IsDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }
    static char32_t ToUpper(char32_t cp);
    static char32_t ToLower(char32_t cp);
};

}  // namespace lakeside
