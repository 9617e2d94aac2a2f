#pragma once
#include <string>
#include <string_view>

namespace lakeside::server {

// Text a peer chose, made safe for an operator's log or terminal.
class SafeText {
public:
    static constexpr size_t kLogBytes = 64;
    // Control characters (C0, DEL, C1) and broken UTF-8 shown as \xNN escapes, a backslash
    // doubled, and anything past maxBytes cut with the full length said.
    static std::string Escape(std::string_view text, size_t maxBytes = kLogBytes);
    // An id is printable text: non-empty, valid UTF-8, no control character, no NUL.
    static bool PrintableId(std::string_view id);
};

}  // namespace lakeside::server
