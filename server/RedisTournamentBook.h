#pragma once
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "server/RedisClient.h"
#include "server/TournamentBook.h"

namespace lakeside::server {

// The running public tournament on one Redis: the latest tournament's record (with its count of
// people, the next seat and the fish counted), per seat a hash with the entry and its standing,
// the seats in a sorted set by seat and the people (not the rivals) in another. A join and a catch are each one server-side script; a
// tournament the next one replaced is kept a day for games still showing its results. A read of
// every seat is kept with the tournament's version, so asking again costs one small script
// until something changes; a poll is answered from that read for pollAge after it, unless this
// process changed the tournament meanwhile.
class RedisTournamentBook : public TournamentBook {
public:
    RedisTournamentBook(RedisClient& redis, std::string prefix, std::chrono::milliseconds pollAge = {});

    std::optional<Snapshot> Latest() override;
    std::optional<Snapshot> Recent() override;
    std::optional<Brief> Look(const std::string& playerId) override;
    bool Start(const TournamentRecord& t) override;
    void Restore(const Snapshot& s) override;
    std::string Join(TournamentEntry& e, int maxPersons) override;
    bool Leave(int tournamentId, const std::string& playerId) override;
    std::optional<Counted> AddCatch(int tournamentId, const std::string& playerId, int fishId, double weight,
                                    int64_t at, int expected) override;
    Settled Settle(int tournamentId, int catches) override;

private:
    RedisReply Run(const RedisScript& script, RedisClient::Argv args);
    // named: an earlier read of the same seats, for their names when the answer has none.
    static std::optional<Snapshot> Parse(const RedisReply& reply, const Snapshot* named);
    struct ChangeMark;
    void Changed();  // polls read afresh after this

    RedisClient& redis_;
    std::string prefix_;
    std::chrono::milliseconds pollAge_;
    // The last read, kept while the tournament's version (one more with every change) stays.
    std::mutex cacheMutex_;
    std::optional<Snapshot> cached_;
    std::string cachedVersion_, cachedSeated_;
    std::chrono::steady_clock::time_point readAt_;     // when the read of cached_ began
    std::chrono::steady_clock::time_point changedAt_;  // when this process's last change ended
};

}  // namespace lakeside::server
