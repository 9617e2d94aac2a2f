#pragma once
#include <mutex>
#include <unordered_map>

#include "server/AdaptiveMutex.h"
#include "server/DailyRecordBook.h"
#include "server/ServerCatalog.h"

namespace lakeside::server {

// The daily records of a single process, in memory and in the storage. A record taken is
// written with the next batch of accounts (noteWrite opens it); a round's end at once.
// Lock order: the records, then the storage.
class LocalDailyRecordBook : public DailyRecordBook {
public:
    LocalDailyRecordBook(Storage& storage, std::mutex& storageMutex, const ServerCatalog& catalog,
                         std::function<void()> noteWrite);

    protocol::RecordsTime Times(int64_t now) override;
    std::vector<protocol::RecordsEntry> Records(int64_t now) override;
    std::vector<protocol::RecordsMessageEntry> Messages(const std::string& id, int64_t now) override;
    void ClearMessages(const std::string& id) override;
    Outcome Check(const Holder& who, const protocol::SendFishData& fish, int64_t now) override;
    void EndRoundIfDue(int64_t now) override;
    void CommitWith(const std::function<void(const std::vector<DailyRecord>&)>& write) override;

private:
    void EnsureRoundLocked(int64_t now);

    Storage& storage_;
    std::mutex& storageMutex_;
    std::function<void()> noteWrite_;

    AdaptiveMutex mutex_;
    int64_t roundEnd_ = 0;
    std::unordered_map<int, DailyRecord> records_;
    std::unordered_map<int, DailyRecord> pending_;  // not yet written
    std::vector<RecordMessage> messages_;
    // What each player was last sent: a clear removes only those, so a message of a round that
    // ended meanwhile waits for the next delivery.
    std::unordered_map<std::string, std::vector<RecordMessage>> delivered_;
};

}  // namespace lakeside::server
