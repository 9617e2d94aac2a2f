/*
 * Splits a member list at commas and trims blanks, returning views into the caller's text, which
 * must outlive them; LK_FIELDS passes a string literal, which lasts for the whole program.
 */
#include "platform/json/Record.h"

namespace lakeside::json_detail {

std::vector<std::string_view> SplitFieldNames(std::string_view list) {
    std::vector<std::string_view> out;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view part = list.substr(0, comma);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\n' || part.front() == '\t'))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\n' || part.back() == '\t'))
            part.remove_suffix(1);
        out.push_back(part);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace lakeside::json_detail
