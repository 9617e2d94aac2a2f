#pragma once
#include <string>
#include <utility>

#include "online/protocol/ProtocolRecords.h"

namespace lakeside {

// The small rules of the private-tournament screens, as plain functions.
class PrivateTournamentRules {
public:
    static constexpr int kMinFee = 50, kMaxFee = 1000;
    static constexpr int kMinMinutes = 5, kMaxMinutes = 30;

    // The selectors wrap around at their ends.
    static int StepFee(int fee, int step);            // below 50 -> 1000, above 1000 -> 50
    static int StepMinutes(int minutes, int step);    // below 5 -> 30, above 30 -> 5
    static int StepChoice(int value, int step);       // task and method: below 0 -> 2, 3 or more -> 0
    // The level range after one press of a selector: never below 1 nor above the top level,
    // and the other end follows so that min <= max.
    static std::pair<int, int> StepMinLevel(int minLevel, int maxLevel, int step, int topLevel);
    static std::pair<int, int> StepMaxLevel(int minLevel, int maxLevel, int step, int topLevel);

    // Key of a fishing method's name: 0 any, 1 float, 2 spinning; "" for another value.
    static const char* MethodKey(int method);
    // Minutes left of a started match, to the nearest, halves to even (90 s -> 2, 30 s -> 0).
    static int MinutesLeft(int timeStart, int duration, int now);
    // The ranking points a win earns against a side of that level.
    static int WinPoints(int otherLevel) { return 2 * otherLevel + 10; }

    // 1 win, 2 loss, 0 draw for the player: once the server has decided, its verdict; until
    // then by the two scores (0 as well when the player is neither side).
    static int Position(const protocol::PrivateTournamentParticipantsData& d, const std::string& playerId);
    // 0 creator side, 1 opponent side, -1 neither.
    static int PlayerType(const protocol::PrivateTournamentParticipantsData& d, const std::string& playerId);
};

}  // namespace lakeside
