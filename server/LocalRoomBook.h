#pragma once
#include <map>
#include <mutex>

#include "server/RoomBook.h"

namespace lakeside::server {

// The live rooms of a server that runs alone: a map under one lock.
class LocalRoomBook : public RoomBook {
public:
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
    int RoomOfLocked(const std::string& playerId) const;

    std::mutex mutex_;
    std::map<int, Live> live_;  // open and running rooms, and expired ones whose refund is due
};

}  // namespace lakeside::server
