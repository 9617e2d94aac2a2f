#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/protocol/ProtocolRecords.h"
#include "server/ServerCatalog.h"
#include "server/Storage.h"

namespace lakeside::server {

// What a game may make the server store. Each function names why a value is refused, or
// gives nothing when it may be stored; a refused value leaves the stored one as it was.
class StoredValueRules {
public:
    // The most ranking points one event may carry: a level-up, a quest, the record rewards.
    static constexpr int kMaxPointsPerEvent = 1000;
    // Boosts run for days at most; the free spin is stamped with the clock of its day.
    static constexpr int64_t kMaxBoostAheadSeconds = 400LL * 86400;
    static constexpr int64_t kMaxSpinnerAheadSeconds = 2 * 86400;

    static std::optional<std::string> RefusePoints(int points);
    // A landed fish for the ranking: any species' weight.
    static std::optional<std::string> RefuseFishWeight(double weight, const ServerCatalog& catalog);
    // A daily-record claim: species, bait and map exist, and the weight is up to the species' maximum.
    static std::optional<std::string> RefuseRecordFish(const protocol::SendFishData& fish, const ServerCatalog& catalog);
    // Blank or holding a control character or broken UTF-8.
    static std::optional<std::string> RefuseName(const std::string& name);

    // Copies the values of the snapshot that pass into the account (the name is not touched:
    // it goes through the name check) and returns the members it refused, each with the reason.
    // A snapshot numbered lower than the one held is refused whole.
    static std::vector<std::string> ApplySnapshot(PlayerAccount& account, const protocol::PlayerDataStorage& s,
                                                  const ServerCatalog& catalog, int64_t now);
};

}  // namespace lakeside::server
