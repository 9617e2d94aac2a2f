#pragma once
#include <string>

#include "server/RedisClient.h"
#include "server/RoomBook.h"

namespace lakeside::server {

// The live private rooms shared by every process on one Redis: a hash per room (its record,
// both sides' standings, the rival's last fish), the open rooms and the live rooms in id order,
// each player's one live room, and each creator's refunds due. Every change is one server-side
// script that checks the room is still as the caller found it. A finished room is kept a day
// as a marker, so a process starting meanwhile does not put it back from a storage that has
// not caught up.
class RedisRoomBook : public RoomBook {
public:
    RedisRoomBook(RedisClient& redis, std::string prefix);

    void Restore(const Live& live) override;
    std::optional<Live> Find(int roomId) override;
    std::vector<RoomRecord> Listed(const std::string& playerId, int level, size_t max) override;
    int RoomOf(const std::string& playerId) override;
    bool Open(const RoomRecord& r) override;
    bool Seat(const RoomRecord& r) override;
    bool Close(const RoomRecord& r) override;
    std::optional<TournamentScoring::Standing> AddCatch(int roomId, int side, int fishId, double weight, int64_t at,
                                                       int expected) override;
    bool Settle(const RoomRecord& r, int creatorCatches, int opponentCatches) override;
    std::vector<RoomRecord> TakeRefunds(const std::string& playerId) override;
    std::vector<Live> Ticking() override;

private:
    RedisReply Run(const RedisScript& script, RedisClient::Argv args);

    RedisClient& redis_;
    std::string prefix_;
};

}  // namespace lakeside::server
