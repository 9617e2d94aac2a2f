#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lakeside {

// A strict, non-allocating JSON checker that works on the raw text, so values can be
// passed on exactly as they were written (a long numeric id keeps all its digits).
class JsonScan {
public:
    // True when the whole text (surrounding whitespace allowed) is one JSON value.
    static bool IsValue(std::string_view text, int maxDepth);
    // The raw text of each element of a JSON array; throws WireError otherwise.
    static std::vector<std::string_view> SplitArray(std::string_view text, int maxDepth);
    // The characters of a JSON string literal (quotes included in the input).
    static std::string Unquote(std::string_view literal);
    static std::string_view Trim(std::string_view text);
};

}  // namespace lakeside
