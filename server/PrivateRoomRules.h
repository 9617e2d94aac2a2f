#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "online/protocol/ProtocolRecords.h"
#include "server/ServerCatalog.h"
#include "server/Storage.h"

namespace lakeside::server {

// What may happen to a private tournament, as plain functions over the stored room. Refusals
// are the short codes the game shows a text for.
class PrivateRoomRules {
public:
    static constexpr int kMinFee = 50, kMaxFee = 1000;
    static constexpr int kMinDuration = 5 * 60, kMaxDuration = 30 * 60;
    // An open room waits this long for an opponent; then it expires and its fee goes back.
    static constexpr int kOpenSeconds = 30 * 60;
    // A fish reported this long after the whistle still counts: it was landed before it.
    static constexpr int kLateCatchSeconds = 3;

    enum Side { Neither = -1, Creator = 0, Opponent = 1 };

    // A creation by a player of the given level (the server's own figure).
    static std::optional<std::string> RefuseCreate(const protocol::CreatePrivateTournamentData& c, int level,
                                                   const ServerCatalog& catalog);
    // A join of that room by a player of the given level.
    static std::optional<std::string> RefuseJoin(const RoomRecord& r, const std::string& playerId, int level);
    // What joining costs in that coin: the silver fee, or a hundredth of it plus one in gold;
    // -1 for any other coin.
    static int JoinFee(int fee, int coinsType);
    static int SideOf(const RoomRecord& r, const std::string& playerId);
    static int64_t End(const RoomRecord& r) { return r.started + r.duration; }
    // The winner's id by the two sides' scores; empty for a draw (equal scores, none at all included).
    static std::string Winner(const RoomRecord& r, double creatorValue, double opponentValue);
    // The winner takes both fees in silver; beating a seated rival pays the same.
    static int Prize(const RoomRecord& r) { return 2 * r.fee; }
    // The level of a rival seated in the room: inside its range, the same after a restart.
    static int RivalLevel(int roomId, int minLevel, int maxLevel);
    static std::string RivalId(int roomId) { return "rival-room-" + std::to_string(roomId); }
};

}  // namespace lakeside::server
