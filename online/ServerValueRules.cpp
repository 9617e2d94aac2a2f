/*
 * Tests values received from the server against fixed bounds or ones the caller supplies, holding
 * no state; each function returns at its first broken rule, so an answer with several faults gives
 * one reason.
 */
#include "online/ServerValueRules.h"

#include <cmath>

namespace lakeside {

std::optional<std::string> ServerValueRules::RefuseLoginData(const protocol::OnGetDataLogin& d, int maxLevel) {
    if (d.RANKING_POINTS < 0) return "negative ranking points " + std::to_string(d.RANKING_POINTS);
    if (d.LEVEL < 1 || d.LEVEL > maxLevel) return "level " + std::to_string(d.LEVEL) + " outside 1 to " + std::to_string(maxLevel);
    if (d.SILVER_COINS < 0) return "negative silver coins " + std::to_string(d.SILVER_COINS);
    if (d.GOLD_COINS < 0) return "negative gold coins " + std::to_string(d.GOLD_COINS);
    if (d.snapshotVersion < 0) return "negative snapshot version";
    return std::nullopt;
}

// The limit itself still passes: at a tolerance of 86400, a gap of 86400 is accepted and one of
// 90000 is refused as "25 h", part hours dropped.
std::optional<std::string> ServerValueRules::RefuseClock(int64_t server, int64_t local, int64_t tolerance) {
    if (server <= 0) return "not a time";
    if (std::llabs(server - local) > tolerance)
        return std::to_string(server) + " is " + std::to_string((server - local) / 3600) + " h from this device's clock";
    return std::nullopt;
}

std::optional<std::string> ServerValueRules::RefuseRoundEnd(int64_t timeEnd, int64_t clock) {
    if (timeEnd <= 0) return "not a time";
    // A clock of zero or less skips this limit. At clock 1000000 the latest accepted end is
    // 1172800.
    if (clock > 0 && timeEnd > clock + 2 * 86400) return "a round longer than a day";
    return std::nullopt;
}

std::optional<std::string> ServerValueRules::RefuseRecordMessages(const std::vector<protocol::RecordsMessageEntry>& list,
                                                                  int fishCount) {
    // Raising the count to at least 1 keeps a negative one from wrapping to a huge limit in the
    // cast.
    if (list.size() > kMaxRecordMessagesPerSpecies * static_cast<size_t>(std::max(fishCount, 1)))
        return std::to_string(list.size()) + " record messages";
    for (auto& m : list) {
        if (m.fishID < 0 || m.fishID >= fishCount) return "a record of unknown fish " + std::to_string(m.fishID);
        // A NaN weight would pass the comparison with zero, hence the separate finiteness test.
        if (!std::isfinite(m.weight) || m.weight <= 0) return "a record without a weight";
    }
    return std::nullopt;
}

std::optional<std::string> ServerValueRules::RefuseEntryFee(const protocol::TournamentJoinedData& d) {
    // Taking a negative fee would pay the player.
    if (d.COINS_VALUE < 0) return "negative entry fee " + std::to_string(d.COINS_VALUE);
    return std::nullopt;
}

}  // namespace lakeside
