#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/protocol/ProtocolRecords.h"

namespace lakeside {

// What the game takes from the server. Each function names why an answer is refused, or
// gives nothing when it may be used; a refused answer leaves the profile as it was.
class ServerValueRules {
public:
    // A clock answer further than this from the device's own clock is not used.
    static constexpr int64_t kClockTolerance = 86400;
    // More record messages than a week of rounds could hold is no honest answer.
    static constexpr size_t kMaxRecordMessagesPerSpecies = 7;

    static std::optional<std::string> RefuseLoginData(const protocol::OnGetDataLogin& d, int maxLevel);
    static std::optional<std::string> RefuseClock(int64_t server, int64_t local, int64_t tolerance = kClockTolerance);
    // The end of the daily-records round: after the epoch and within two rounds of the clock.
    static std::optional<std::string> RefuseRoundEnd(int64_t timeEnd, int64_t clock);
    static std::optional<std::string> RefuseRecordMessages(const std::vector<protocol::RecordsMessageEntry>& list,
                                                           int fishCount);
    static std::optional<std::string> RefuseEntryFee(const protocol::TournamentJoinedData& d);
};

}  // namespace lakeside
