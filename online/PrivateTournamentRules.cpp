/*
 * Works out the values behind the private-tournament screens from the arguments alone, with no
 * state kept between calls. The Step functions turn one press of a selector into the next value or
 * level range, and Position relies on PlayerType to learn whose score or verdict it is reading.
 */
#include "online/PrivateTournamentRules.h"

#include <algorithm>
#include <cmath>

namespace lakeside {

int PrivateTournamentRules::StepFee(int fee, int step) {
    int v = fee + step;
    // Passing an end jumps to the other end without carrying the excess: 980 + 50 gives 50.
    if (v < kMinFee) return kMaxFee;
    if (v > kMaxFee) return kMinFee;
    return v;
}

int PrivateTournamentRules::StepMinutes(int minutes, int step) {
    int v = minutes + step;
    if (v < kMinMinutes) return kMaxMinutes;
    if (v > kMaxMinutes) return kMinMinutes;
    return v;
}

int PrivateTournamentRules::StepChoice(int value, int step) {
    int v = value + step;
    if (v < 0) return 2;
    if (v >= 3) return 0;
    return v;
}

std::pair<int, int> PrivateTournamentRules::StepMinLevel(int minLevel, int maxLevel, int step, int topLevel) {
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs. A range of 5 to 5
    // stepped up by 1 under a top level of 10 becomes 6 to 6.
    int v = std::clamp(minLevel + step, 1, std::max(1, topLevel));
    return {v, std::max(v, maxLevel)};
}

std::pair<int, int> PrivateTournamentRules::StepMaxLevel(int minLevel, int maxLevel, int step, int topLevel) {
    int v = std::clamp(maxLevel + step, 1, std::max(1, topLevel));
    return {std::min(minLevel, v), v};
}

const char* PrivateTournamentRules::MethodKey(int method) {
    switch (method) {
        case 0: return "METHOD_ANY";
        case 1: return "METHOD_FLOAT";
        case 2: return "METHOD_SPINNING";
        default: return "";
    }
}

int PrivateTournamentRules::MinutesLeft(int timeStart, int duration, int now) {
    // Not held at zero: 120 s past the end gives -2.
    double m = double(timeStart + duration - now) / 60.0;
    return static_cast<int>(std::nearbyint(m));  // the default rounding mode: halves to even
}

int PrivateTournamentRules::PlayerType(const protocol::PrivateTournamentParticipantsData& d, const std::string& playerId) {
    if (playerId.empty()) return -1;
    if (d.PLAYER_ID == playerId) return 0;
    if (d.OPONENT_ID == playerId) return 1;
    return -1;
}

int PrivateTournamentRules::Position(const protocol::PrivateTournamentParticipantsData& d, const std::string& playerId) {
    int side = PlayerType(d, playerId);
    if (side < 0) return 0;
    if (d.STATUS == "DONE") {
        // A decided match with no winner is a draw, even if the two scores differ.
        if (d.WINNER_ID.empty()) return 0;
        return d.WINNER_ID == playerId ? 1 : 2;
    }
    float mine = side == 0 ? d.PLAYER_FISH_VALUE : d.OPONENT_FISH_VALUE;
    float other = side == 0 ? d.OPONENT_FISH_VALUE : d.PLAYER_FISH_VALUE;
    if (mine > other) return 1;
    if (mine < other) return 2;
    return 0;
}

}  // namespace lakeside
