#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "online/protocol/ProtocolRecords.h"
#include "server/Storage.h"

namespace lakeside::server {

// The daily records of the current round, its end, and the record messages of rounds past:
// kept in this process, or shared by several processes. Rounds last a day and end at
// midnight UTC; when one ends every record becomes a message for its holder.
class DailyRecordBook {
public:
    static constexpr int64_t kRoundSeconds = 86400;

    struct Holder {
        std::string id, name, country;
    };
    struct Outcome {
        bool isRecord = false;
        protocol::NewRecordData toSender;
        std::string beatenPlayer;  // empty when nobody else held the record
        protocol::NewRecordData toBeaten;
    };

    // What the taker and the one it was taken from are told; previousId empty when the
    // species had no record.
    static Outcome Taken(const Holder& who, const protocol::SendFishData& fish, const std::string& previousId,
                         const std::string& previousName);

    virtual ~DailyRecordBook() = default;
    virtual protocol::RecordsTime Times(int64_t now) = 0;
    virtual std::vector<protocol::RecordsEntry> Records(int64_t now) = 0;
    // The player's messages; what was sent is remembered, so a clear removes only those.
    virtual std::vector<protocol::RecordsMessageEntry> Messages(const std::string& id, int64_t now) = 0;
    virtual void ClearMessages(const std::string& id) = 0;
    // Takes the record when the fish is heavier than the one held, in one step, so two
    // players can never both be told they took it.
    virtual Outcome Check(const Holder& who, const protocol::SendFishData& fish, int64_t now) = 0;
    // Ends the round when its time has come, even with nobody asking (the schedule's owner).
    virtual void EndRoundIfDue(int64_t now) = 0;
    // Hands the records taken since the last batch to write, which commits them with the
    // accounts; a write that throws leaves them for the next batch.
    virtual void CommitWith(const std::function<void(const std::vector<DailyRecord>&)>& write) = 0;
};

}  // namespace lakeside::server
