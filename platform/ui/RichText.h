#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace lakeside {

// One stretch of text drawn in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;  // false: the element's own colour
    Color color{1, 1, 1, 1};
    int size = 0;  // 0: the element's font size
    bool operator==(const TextRun&) const = default;
};

// The markup the game's texts use: <b>…</b>, <i>…</i>, <color=#rrggbb>, <color=#rrggbbaa>,
// <color=name>…</color> and <size=N>…</size>, nested freely. A tag that is not one of these, or
// a closing tag with nothing open, is ordinary text; tags left open run to the end.
class RichText {
public:
    static std::vector<TextRun> Parse(std::string_view text);
    // The text as read, without the markup.
    static std::string Strip(std::string_view text);
    // "#rgb", "#rrggbb", "#rrggbbaa" or a colour name ("red", "white", "orange", ...).
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace lakeside
