/*
 * Holds rooms by id and moves one on only while it is still in the state that step needs;
 * otherwise the call reports failure and changes nothing. Open adds a room, Seat fills its second
 * place, AddCatch scores it, and Settle or Close ends it. A room closed with a refund due stays
 * until TakeRefunds collects it. Each check and its change share one hold of mutex_, so two
 * callers cannot both win the same step.
 */
#include "server/LocalRoomBook.h"

#include <algorithm>

#include "server/PrivateRoomRules.h"

namespace lakeside::server {

using Rules = PrivateRoomRules;

void LocalRoomBook::Restore(const Live& live) {
    std::lock_guard lock(mutex_);
    // emplace leaves a room already stored under this id as it is.
    live_.emplace(live.r.id, live);
}

std::optional<RoomBook::Live> LocalRoomBook::Find(int roomId) {
    std::lock_guard lock(mutex_);
    auto it = live_.find(roomId);
    if (it == live_.end()) return std::nullopt;
    return it->second;
}

// The player's own rooms are listed in any state and do not count towards max: with max 1, a
// player in two rooms can get three back.
std::vector<RoomRecord> LocalRoomBook::Listed(const std::string& playerId, int level, size_t max) {
    std::lock_guard lock(mutex_);
    std::vector<RoomRecord> out;
    size_t others = 0;
    for (auto& [id, live] : live_) {
        const RoomRecord& r = live.r;
        if (Rules::SideOf(r, playerId) != Rules::Neither) {
            out.push_back(r);
        } else if (r.state == RoomRecord::Open && others < max && level >= r.minLevel && level <= r.maxLevel &&
                   (r.invitedId == "-1" || r.invitedId.empty() || r.invitedId == playerId)) {
            out.push_back(r);
            ++others;
        }
    }
    return out;
}

// The caller holds mutex_, which is not recursive, so Open and Seat must use this and not RoomOf.
// An open room ties up its creator, a running one both sides; 0 means no room.
int LocalRoomBook::RoomOfLocked(const std::string& playerId) const {
    for (auto& [id, live] : live_) {
        const RoomRecord& r = live.r;
        if ((r.state == RoomRecord::Open && r.creatorId == playerId) ||
            (r.state == RoomRecord::Running && Rules::SideOf(r, playerId) != Rules::Neither))
            return id;
    }
    return 0;
}

int LocalRoomBook::RoomOf(const std::string& playerId) {
    std::lock_guard lock(mutex_);
    return RoomOfLocked(playerId);
}

bool LocalRoomBook::Open(const RoomRecord& r) {
    std::lock_guard lock(mutex_);
    if (RoomOfLocked(r.creatorId) != 0) return false;
    // An id already in use also gives false, and the room there is kept.
    return live_.emplace(r.id, Live{r, {}, 0}).second;
}

bool LocalRoomBook::Seat(const RoomRecord& r) {
    std::lock_guard lock(mutex_);
    auto it = live_.find(r.id);
    if (it == live_.end() || it->second.r.state != RoomRecord::Open || !it->second.r.opponentId.empty()) return false;
    // A rival opponent skips the one-room check and may sit in several rooms at once.
    if (!r.opponentRival && RoomOfLocked(r.opponentId) != 0) return false;
    // The record is replaced whole, state included, so r must already be Running for AddCatch and
    // Settle to accept the room.
    it->second.r = r;
    it->second.lastRivalCatch = r.started;
    return true;
}

bool LocalRoomBook::Close(const RoomRecord& r) {
    std::lock_guard lock(mutex_);
    auto it = live_.find(r.id);
    if (it == live_.end() || it->second.r.state != RoomRecord::Open || !it->second.r.opponentId.empty()) return false;
    if (r.refundDue) it->second.r = r;
    else live_.erase(it);
    return true;
}

std::optional<TournamentScoring::Standing> LocalRoomBook::AddCatch(int roomId, int side, int fishId, double weight,
                                                                  int64_t at, int expected) {
    std::lock_guard lock(mutex_);
    auto it = live_.find(roomId);
    if (it == live_.end() || it->second.r.state != RoomRecord::Running || side < 0 || side > 1) return std::nullopt;
    Live& live = it->second;
    auto& s = live.sides[side];
    // With expected 3 the catch is taken only while the side stands at exactly 3; a negative value
    // skips the check.
    if (expected >= 0 && s.catches != expected) return std::nullopt;
    TournamentScoring::AddCatch(live.r.task, s, fishId, weight, at);
    // max keeps the time from moving back when catches arrive out of order.
    if (side == Rules::Opponent && live.r.opponentRival) live.lastRivalCatch = std::max(live.lastRivalCatch, at);
    return s;
}

bool LocalRoomBook::Settle(const RoomRecord& r, int creatorCatches, int opponentCatches) {
    std::lock_guard lock(mutex_);
    auto it = live_.find(r.id);
    if (it == live_.end() || it->second.r.state != RoomRecord::Running) return false;
    // A catch added since the caller read the counts makes this fail, so a result based on old
    // standings cannot end the room.
    if (it->second.sides[0].catches != creatorCatches || it->second.sides[1].catches != opponentCatches) return false;
    live_.erase(it);
    return true;
}

std::vector<RoomRecord> LocalRoomBook::TakeRefunds(const std::string& playerId) {
    std::lock_guard lock(mutex_);
    std::vector<RoomRecord> out;
    for (auto it = live_.begin(); it != live_.end();) {
        if (it->second.r.refundDue && it->second.r.creatorId == playerId) {
            out.push_back(it->second.r);
            // erase returns the next valid iterator. Removing the room under the same lock hands
            // each refund out once.
            it = live_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

std::vector<RoomBook::Live> LocalRoomBook::Ticking() {
    std::lock_guard lock(mutex_);
    std::vector<Live> out;
    // The test goes by enum order: a state numbered above Running is left out.
    for (auto& [id, live] : live_)
        if (live.r.state <= RoomRecord::Running) out.push_back(live);
    return out;
}

}  // namespace lakeside::server
