/*
 * Checks a cloud slot's name and sizes, giving a short reason for a refusal.
 */
#include "server/CloudSlotRules.h"

namespace lakeside::server {

bool CloudSlotRules::ValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (char c : name) {
        // Spelling out the ranges keeps the test independent of the locale, unlike std::isalnum.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> CloudSlotRules::RefuseSave(const protocol::CloudGameSave& save, const CloudLimits& limits) {
    if (!ValidName(save.name)) return "bad slot name";
    // Sizes equal to the limits still pass; one byte more is refused.
    if (save.data.size() > limits.maxDataBytes || save.description.size() > limits.maxDescriptionBytes)
        return "too large";
    return std::nullopt;
}

}  // namespace lakeside::server
