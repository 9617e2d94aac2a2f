/*
 * Keeps the heaviest catch per fish for the current round and the messages owed to the winners.
 * The calls that take a time first end a round that is over, so none of them works on a stale one.
 * Check changes memory and queues the record in pending_, which CommitWith later hands to the
 * writer; a round's end and cleared messages go to the storage directly.
 */
#include "server/LocalDailyRecordBook.h"

#include <algorithm>

namespace lakeside::server {

namespace {
// A time outside the int range is pinned to the nearest end, as a bare cast would change it to an
// unrelated value.
int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

LocalDailyRecordBook::LocalDailyRecordBook(Storage& storage, std::mutex& storageMutex, const ServerCatalog& catalog,
                                           std::function<void()> noteWrite)
    : storage_(storage), storageMutex_(storageMutex), noteWrite_(std::move(noteWrite)) {
    std::lock_guard s(storageMutex_);
    roundEnd_ = storage_.RecordsRoundEnd();
    // Records of fish the catalogs do not have (stored before claims were checked) are not shown.
    for (auto& r : storage_.LoadRecords())
        if (catalog.HasFish(r.fishId)) records_.emplace(r.fishId, r);
    messages_ = storage_.LoadRecordMessages();
}

// The caller holds mutex_. A roundEnd_ of 0 means no round has been started, so the first call
// opens one and names no winners. A call exactly at roundEnd_ already ends the round, and the
// division then yields the end after it.
void LocalDailyRecordBook::EnsureRoundLocked(int64_t now) {
    if (roundEnd_ != 0 && now < roundEnd_) return;
    // Rounds end at midnight UTC; a long pause skips the rounds nobody played.
    int64_t next = (now / kRoundSeconds + 1) * kRoundSeconds;
    std::vector<RecordMessage> won;
    if (roundEnd_ != 0) {
        std::vector<const DailyRecord*> ordered;
        for (auto& [fish, r] : records_) ordered.push_back(&r);
        // The map has no order of its own; sorting by fish fixes the order in which winners are
        // stored and told.
        std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->fishId < b->fishId; });
        for (auto* r : ordered) won.push_back({r->playerId, r->fishId, r->weight});
    }
    {
        // The storage goes first: if it throws, roundEnd_ and the records are unchanged, and the
        // next call tries again.
        std::lock_guard s(storageMutex_);
        storage_.StartRecordsRound(next, won);
    }
    records_.clear();
    pending_.clear();  // they belonged to the round that just ended
    messages_.insert(messages_.end(), won.begin(), won.end());
    roundEnd_ = next;
}

void LocalDailyRecordBook::EndRoundIfDue(int64_t now) {
    std::lock_guard lock(mutex_);
    EnsureRoundLocked(now);
}

protocol::RecordsTime LocalDailyRecordBook::Times(int64_t now) {
    std::lock_guard lock(mutex_);
    EnsureRoundLocked(now);
    return {Clamp32(roundEnd_), Clamp32(now)};
}

std::vector<protocol::RecordsEntry> LocalDailyRecordBook::Records(int64_t now) {
    std::lock_guard lock(mutex_);
    EnsureRoundLocked(now);
    std::vector<protocol::RecordsEntry> out;
    for (auto& [fish, r] : records_)
        out.push_back({r.playerId, r.playerName, r.playerCountry, r.fishId, static_cast<float>(r.weight), r.baitId, r.mapId});
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.fishID < b.fishID; });
    return out;
}

std::vector<protocol::RecordsMessageEntry> LocalDailyRecordBook::Messages(const std::string& id, int64_t now) {
    std::lock_guard lock(mutex_);
    EnsureRoundLocked(now);
    std::vector<protocol::RecordsMessageEntry> out;
    // Rebuilt on each delivery, so asking twice does not double the list. A player without
    // messages is left with an empty one.
    auto& sent = delivered_[id];
    sent.clear();
    for (auto& m : messages_)
        if (m.playerId == id) {
            out.push_back({m.playerId, m.fishId, static_cast<float>(m.weight)});
            sent.push_back(m);
        }
    return out;
}

void LocalDailyRecordBook::ClearMessages(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = delivered_.find(id);
    if (it == delivered_.end() || it->second.empty()) return;
    std::vector<RecordMessage> sent = std::move(it->second);
    delivered_.erase(it);
    // Each sent message removes at most one match. If a later round brought the same player an
    // equal fish and weight, that second message stays in memory.
    for (auto& d : sent) {
        auto m = std::find_if(messages_.begin(), messages_.end(), [&](const RecordMessage& x) {
            return x.playerId == id && x.fishId == d.fishId && x.weight == d.weight;
        });
        if (m != messages_.end()) messages_.erase(m);
    }
    std::lock_guard s(storageMutex_);
    storage_.ClearRecordMessages(id, sent);
}

DailyRecordBook::Outcome LocalDailyRecordBook::Check(const Holder& who, const protocol::SendFishData& fish, int64_t now) {
    std::lock_guard lock(mutex_);
    EnsureRoundLocked(now);
    auto it = records_.find(fish.fishID);
    // An equal weight leaves the holder in place. The negated comparison also turns away a NaN,
    // which a plain "<=" would let through.
    if (it != records_.end() && !(fish.weight > it->second.weight)) return {};
    // Copied before the entry is overwritten, because the outcome needs the previous holder; both
    // stay empty for the first catch of a fish.
    std::string previousId, previousName;
    if (it != records_.end()) {
        previousId = it->second.playerId;
        previousName = it->second.playerName;
    }
    DailyRecord r{fish.fishID, who.id, who.name, who.country, fish.weight, fish.baitID, fish.mapID, now};
    // Written by the next batch: no disk work while other connections wait on this lock.
    records_[fish.fishID] = r;
    // Keyed by fish, so two records for one fish between batches cost a single write, of the later
    // one.
    pending_[fish.fishID] = r;
    noteWrite_();
    return Taken(who, fish, previousId, previousName);
}

void LocalDailyRecordBook::CommitWith(const std::function<void(const std::vector<DailyRecord>&)>& write) {
    std::vector<DailyRecord> records;
    std::unique_lock lock(mutex_);
    for (auto& [fish, r] : pending_) records.push_back(r);
    pending_.clear();
    // Storage is taken before the records are let go, so a round cannot end between the copy
    // and the write; the handlers carry on while the disk works.
    std::unique_lock storage(storageMutex_);
    lock.unlock();
    try {
        write(records);
    } catch (...) {
        // Let go before mutex_ is taken again: EnsureRoundLocked waits for the storage while
        // holding mutex_, so waiting the other way round could deadlock.
        storage.unlock();
        std::lock_guard again(mutex_);
        // A heavier catch may have been queued while the write ran; try_emplace keeps it and puts
        // the failed record back only where the fish has no entry.
        for (auto& r : records) pending_.try_emplace(r.fishId, r);
        throw;
    }
}

}  // namespace lakeside::server
