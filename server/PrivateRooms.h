#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/logger.h>

#include "online/protocol/ProtocolRecords.h"
#include "server/GameState.h"
#include "server/Peer.h"
#include "server/RoomBook.h"
#include "server/ServerOptions.h"
#include "server/Storage.h"
#include "server/TournamentRivals.h"
#include "server/TournamentScoring.h"

namespace lakeside::server {

// Runs the private tournaments: one player creates a room, another joins it (or, when nobody
// comes in time and the server is set to, a rival takes the seat), the join starts the match,
// each side's catches are scored by the task and shown to the other side, and when the time
// is up the server decides the result and pays the winner, once. Fees are taken and given
// back on the server's copy of the purse where it has one; every answer names the coins, so
// the game's purse follows. Every change is in the storage before it is answered.
//
// The live rooms are in the game state's room book when several processes share one (each
// change one step there, so two processes never both seat a joiner or pay a winner), else in
// this process. Catches are stored, and frames to other players sent, after the book's step,
// so one slow write never holds up the other rooms.
class PrivateRooms {
public:
    PrivateRooms(GameState& state, Delivery& delivery, std::shared_ptr<spdlog::logger> log, TournamentRivals rivals,
                 int rivalAfterSeconds);
    static std::unique_ptr<PrivateRooms> Create(const ServerOptions& options, GameState& state, Delivery& delivery,
                                                std::shared_ptr<spdlog::logger> log);

    // Seats rivals, lets them fish, settles matches whose time is up and expires old rooms.
    void Tick();
    // Off while another process runs the schedule: Tick then does nothing, and a match whose
    // time is up is settled by whichever process looks at it first.
    void SetScheduling(bool on) { scheduling_ = on; }

    static constexpr int kMaxListed = 100;  // others' rooms in one list answer

    // The open rooms whose level range holds the player (the oldest first, at most
    // kMaxListed), and the ones the player is in.
    std::vector<protocol::PrivateTournamentData> List(const std::string& playerId);
    // Each answer has REASON empty when it was done.
    protocol::PrivateTournamentStatusData CreateRoom(const std::string& playerId, const std::string& playerName,
                                                     const protocol::CreatePrivateTournamentData& c);
    protocol::PrivateTournamentStatusData Cancel(const std::string& playerId, int roomId);
    protocol::PrivateTournamentStatusData Join(const std::string& playerId, const std::string& playerName,
                                               const protocol::JoinPrivateTournamentData& j);
    // Both sides of a room; STATUS "UNKNOWN" for a room there is not.
    protocol::PrivateTournamentParticipantsData Participants(int roomId);
    // A fish of the player's own side; false (with the reason) when it may not count.
    bool Catch(const std::string& playerId, const protocol::PrivateTournamentFishData& fish, std::string& refusal);
    // Refunds of rooms that expired while their creator was away, handed over once.
    std::vector<protocol::PrivateTournamentStatusData> TakeRefunds(const std::string& playerId);

    std::optional<RoomRecord> Room(int roomId);

private:
    using Live = RoomBook::Live;
    // What a call leaves to do once the mutex is released: catches to store, then frames to send.
    struct Outbox {
        std::vector<RoomCatch> catches;
        std::vector<std::pair<std::string, std::string>> frames;  // player, frame
    };

    Live Load(const RoomRecord& r);
    void Save(const RoomRecord& r);
    int LevelOf(const std::string& playerId);
    void Expire(Live& live, Outbox& out);
    void SeatRival(Live& live, int64_t now);
    void RivalCatches(Live& live, int64_t now, Outbox& out);
    // False when the book did not take the fish (the match is over, or another process landed it).
    bool AddCatch(Live& live, int side, int fishId, double weight, int64_t at, Outbox& out, int expected = -1);
    void SettleIfDue(Live& live, int64_t now);
    void Settle(Live& live);
    protocol::PrivateTournamentParticipantsData Describe(const Live& live) const;
    void Deliver(Outbox& out);
    // Fees back and prizes, to whichever copy of the purse counts.
    void Pay(const std::string& playerId, int coinsType, int amount);

    GameState& state_;
    Delivery& delivery_;
    std::shared_ptr<spdlog::logger> log_;
    TournamentRivals rivals_;
    int rivalAfter_;

    std::unique_ptr<RoomBook> ownBook_;  // when the game state has none
    RoomBook& book_;
    std::atomic<bool> scheduling_{true};
};

}  // namespace lakeside::server
