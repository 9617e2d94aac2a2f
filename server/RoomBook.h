#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/Storage.h"
#include "server/TournamentScoring.h"

namespace lakeside::server {

// The private tournaments that are live: open, running, or expired with the refund not yet
// told. Kept in this process, or shared by several processes. Every change is one step that
// first checks the room is still as the caller found it, so of two processes racing for the
// same room exactly one succeeds and the other is told no.
class RoomBook {
public:
    struct Live {
        RoomRecord r;
        TournamentScoring::Standing sides[2];
        int64_t lastRivalCatch = 0;
    };

    virtual ~RoomBook() = default;

    // A room from the storage, at start-up; a room the book already holds stays as it is.
    virtual void Restore(const Live& live) = 0;
    // A live room; none for a finished one (the storage has those).
    virtual std::optional<Live> Find(int roomId) = 0;
    // The open rooms a player of that level could join, oldest first, at most max, and the
    // player's own live rooms (in any order).
    virtual std::vector<RoomRecord> Listed(const std::string& playerId, int level, size_t max) = 0;
    // The open room the player created, or the running match the player is a side of; 0: none.
    virtual int RoomOf(const std::string& playerId) = 0;
    // Adds a new open room; false when its creator already has a live room.
    virtual bool Open(const RoomRecord& r) = 0;
    // Seats the opponent r names and starts the match, only while the room is open with nobody
    // in it and a person joining has no other live room.
    virtual bool Seat(const RoomRecord& r) = 0;
    // Ends an open room nobody joined (cancelled, or expired with r.refundDue as decided).
    virtual bool Close(const RoomRecord& r) = 0;
    // Counts a fish of one side of a running match; with expected >= 0 only while that side has
    // exactly that many (a rival's fish, landed once whoever ticks). The side's new standing.
    virtual std::optional<TournamentScoring::Standing> AddCatch(int roomId, int side, int fishId, double weight,
                                                               int64_t at, int expected = -1) = 0;
    // Settles a running match with the result r holds, only while its sides still have the
    // catches the result was decided on.
    virtual bool Settle(const RoomRecord& r, int creatorCatches, int opponentCatches) = 0;
    // The player's expired rooms whose refund is due, handed over once.
    virtual std::vector<RoomRecord> TakeRefunds(const std::string& playerId) = 0;
    // Every open and running room, for the tick.
    virtual std::vector<Live> Ticking() = 0;
};

}  // namespace lakeside::server
