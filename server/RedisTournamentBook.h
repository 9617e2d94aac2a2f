#pragma once
#include <string>

#include "server/RedisClient.h"
#include "server/TournamentBook.h"

namespace lakeside::server {

// The running public tournament on one Redis: the latest tournament's record (with its count of
// people, the next seat and the fish counted), and per seat a hash with the entry and its
// standing, in a sorted set by seat. A join and a catch are each one server-side script; a
// tournament the next one replaced is kept a day for games still showing its results.
class RedisTournamentBook : public TournamentBook {
public:
    RedisTournamentBook(RedisClient& redis, std::string prefix);

    std::optional<Snapshot> Latest() override;
    bool Start(const TournamentRecord& t) override;
    void Restore(const Snapshot& s) override;
    std::string Join(TournamentEntry& e, int maxPersons) override;
    bool Leave(int tournamentId, const std::string& playerId) override;
    std::optional<TournamentScoring::Standing> AddCatch(int tournamentId, const std::string& playerId, int fishId,
                                                       double weight, int64_t at, int expected) override;
    Settled Settle(int tournamentId, int catches) override;

private:
    RedisReply Run(const RedisScript& script, RedisClient::Argv args);

    RedisClient& redis_;
    std::string prefix_;
};

}  // namespace lakeside::server
