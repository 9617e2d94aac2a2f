#pragma once
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/DailyRecordBook.h"
#include "server/RedisClient.h"

namespace lakeside::server {

// The daily records shared by every process on one Redis. Each call is one server-side
// script, and every script first ends the round when its time has come, so a round ends
// exactly once whoever asks first, and no record is ever taken into a round that is over.
// Taking a record compares and sets in the same script: of two processes offering a fish of
// the same species at once, only the heavier (or the first of equals) takes it. Within a round
// records only grow, so a fish no heavier than a record this process has seen in the same
// round is turned down without asking Redis.
class RedisDailyRecordBook : public DailyRecordBook {
public:
    RedisDailyRecordBook(RedisClient& redis, std::string prefix);

    protocol::RecordsTime Times(int64_t now) override;
    std::vector<protocol::RecordsEntry> Records(int64_t now) override;
    std::vector<protocol::RecordsMessageEntry> Messages(const std::string& id, int64_t now) override;
    void ClearMessages(const std::string& id) override;
    Outcome Check(const Holder& who, const protocol::SendFishData& fish, int64_t now) override;
    void EndRoundIfDue(int64_t now) override;
    // Taken records are in Redis when Check returns: nothing waits for the batch.
    void CommitWith(const std::function<void(const std::vector<DailyRecord>&)>& write) override { write({}); }

private:
    RedisReply Run(const RedisScript& script, int64_t now, RedisClient::Argv extra);

    void Saw(int64_t roundEnd, int fish, double weight);

    RedisClient& redis_;
    std::string prefix_;
    std::mutex seenMutex_;
    int64_t seenRoundEnd_ = 0;
    std::unordered_map<int, double> seen_;  // fish -> the heaviest record seen in that round
};

}  // namespace lakeside::server
