/*
 * Holds the decisions about a room as functions of their arguments alone: they take no coins and
 * store nothing. PrivateRooms asks them first, then makes the change in the room book, which has
 * the last word when two changes meet. A refusal is a code, and no value means the step is
 * allowed.
 */
#include "server/PrivateRoomRules.h"

#include <algorithm>

namespace lakeside::server {

std::optional<std::string> PrivateRoomRules::RefuseCreate(const protocol::CreatePrivateTournamentData& c, int level,
                                                          const ServerCatalog& catalog) {
    // The checks run in order and the first that fails names the refusal. Both ends of each range
    // are allowed.
    if (c.entryFee < kMinFee || c.entryFee > kMaxFee) return "BAD_FEE";
    if (c.duration < kMinDuration || c.duration > kMaxDuration) return "BAD_DURATION";
    if (c.taskID < 0 || c.taskID > 2) return "BAD_TASK";
    if (c.methodID < 0 || c.methodID > 2) return "BAD_METHOD";
    if (c.weatherID < 0 || c.weatherID > 3 || c.dayID < 0 || c.dayID > 2) return "BAD_CONDITIONS";
    if (c.minLevel < 1 || c.maxLevel < c.minLevel || c.maxLevel > catalog.maxLevel()) return "BAD_LEVELS";
    // Must come before the level check, which looks up this map's level.
    if (!catalog.HasMap(c.mapID)) return "BAD_MAP";
    // A licence is sold from the map's level on; the server knows the level, not the purchase.
    if (level < catalog.MapLevel(c.mapID)) return "NO_LICENCE";
    return std::nullopt;
}

std::optional<std::string> PrivateRoomRules::RefuseJoin(const RoomRecord& r, const std::string& playerId, int level) {
    if (r.state != RoomRecord::Open) return "NOT_OPEN";
    if (r.creatorId == playerId) return "OWN_ROOM";
    if (!r.opponentId.empty()) return "TAKEN";
    // An invitation of "-1" or an empty one leaves the room open to anyone.
    if (r.invitedId != "-1" && !r.invitedId.empty() && r.invitedId != playerId) return "INVITED_ONLY";
    if (level < r.minLevel || level > r.maxLevel) return "LEVEL";
    return std::nullopt;
}

int PrivateRoomRules::JoinFee(int fee, int coinsType) {
    if (coinsType == 0) return fee;
    // Whole-number division: a fee of 250 costs 250 / 100 + 1 = 3, and a fee of 50 still costs 1.
    if (coinsType == 1) return fee / 100 + 1;
    return -1;
}

int PrivateRoomRules::SideOf(const RoomRecord& r, const std::string& playerId) {
    // An unfilled seat has an empty opponentId, which an empty player id would otherwise match.
    if (playerId.empty()) return Neither;
    if (playerId == r.creatorId) return Creator;
    if (playerId == r.opponentId) return Opponent;
    return Neither;
}

std::string PrivateRoomRules::Winner(const RoomRecord& r, double creatorValue, double opponentValue) {
    if (creatorValue > opponentValue) return r.creatorId;
    if (opponentValue > creatorValue) return r.opponentId;
    return {};
}

// Worked out from the room id, so nothing is drawn at random: room 12 with levels 3 to 7 gives 84
// % 5 = 4, so level 7. Raising hi to at least lo keeps the divisor above zero, and the second
// remainder lifts a negative first one into the range.
int PrivateRoomRules::RivalLevel(int roomId, int minLevel, int maxLevel) {
    int lo = std::max(1, minLevel), hi = std::max(lo, maxLevel);
    return lo + (roomId * 7 % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1);
}

}  // namespace lakeside::server
