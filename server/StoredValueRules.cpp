/*
 * Decides which values sent by a game may be stored, measured against fixed limits and the
 * ServerCatalog. The Refuse functions return a short reason or nullopt and change nothing, while
 * ApplySnapshot writes the passing members straight into the account and collects the refused
 * ones. No state is kept between calls; the account and the clock come from the caller.
 */
#include "server/StoredValueRules.h"

#include <cmath>

#include "server/SafeText.h"

namespace lakeside::server {

std::optional<std::string> StoredValueRules::RefusePoints(int points) {
    if (points < 0) return "negative points";
    // The limit itself passes: 1000 points are accepted, 1001 are refused, and 0 is a valid
    // amount.
    if (points > kMaxPointsPerEvent) return "more than " + std::to_string(kMaxPointsPerEvent) + " points at once";
    return std::nullopt;
}

std::optional<std::string> StoredValueRules::RefuseFishWeight(double weight, const ServerCatalog& catalog) {
    // The finite check is needed for NaN, which compares false with everything and would slip
    // through both limits.
    if (!std::isfinite(weight) || weight <= 0) return "not a weight";
    if (weight > catalog.HeaviestFish()) return "heavier than any species";
    return std::nullopt;
}

std::optional<std::string> StoredValueRules::RefuseRecordFish(const protocol::SendFishData& fish, const ServerCatalog& catalog) {
    // The species is checked before its maximum weight is looked up further down.
    if (!catalog.HasFish(fish.fishID)) return "no such fish";
    if (!catalog.HasBait(fish.baitID)) return "no such bait";
    if (!catalog.HasMap(fish.mapID)) return "no such map";
    if (!std::isfinite(fish.weight) || fish.weight <= 0) return "not a weight";
    // The catalog keeps floats; the game sends the float it landed.
    if (fish.weight > static_cast<float>(catalog.MaxWeight(fish.fishID))) return "heavier than the species gets";
    return std::nullopt;
}

std::optional<std::string> StoredValueRules::RefuseName(const std::string& name) {
    // An empty name also ends here, because the search finds nothing in it.
    if (name.find_first_not_of(" \t") == std::string::npos) return "blank";
    if (!SafeText::PrintableId(name)) return "control character or broken text";
    return std::nullopt;
}

std::vector<std::string> StoredValueRules::ApplySnapshot(PlayerAccount& p, const protocol::PlayerDataStorage& s,
                                                         const ServerCatalog& catalog, int64_t now) {
    std::vector<std::string> refused;
    // A copy older than the one held (another device, or a late delivery) changes nothing.
    if (s.snapshotVersion > 0 && s.snapshotVersion < p.snapshotVersion) {
        refused.push_back("snapshotVersion " + std::to_string(s.snapshotVersion) + " (older than the stored " +
                          std::to_string(p.snapshotVersion) + "): the whole snapshot");
        return refused;
    }
    // A version of 0 skips the age check above and leaves the stored number alone. An equal
    // version is applied again.
    if (s.snapshotVersion > p.snapshotVersion) p.snapshotVersion = s.snapshotVersion;
    auto take = [&](const char* member, int& field, int value, int64_t lo, int64_t hi) {
        if (value < lo || value > hi) {
            refused.push_back(std::string(member) + " " + std::to_string(value) + " (allowed " + std::to_string(lo) +
                              " to " + std::to_string(hi) + ")");
            return;
        }
        field = value;
    };
    // Held in 64 bits so that points + 1000 or now + the boost limit cannot overflow before being
    // cut to what an int holds. With 300 stored points, a snapshot may bring at most 1300.
    constexpr int64_t kMax = INT32_MAX;
    // A snapshot climbs the ranking no faster than one point event could.
    take("rangingPoints", p.points, s.rangingPoints, 0, std::min<int64_t>(kMax, int64_t{p.points} + kMaxPointsPerEvent));
    take("playerlevel", p.level, s.playerlevel, 1, catalog.maxLevel());
    take("playerExp", p.exp, s.playerExp, 0, kMax);
    take("silverCoins", p.silver, s.silverCoins, 0, kMax);
    take("goldCoins", p.gold, s.goldCoins, 0, kMax);
    take("totalFish", p.totalFish, s.totalFish, 0, kMax);
    take("boostXp", p.boostXp, s.boostXp, 0, std::min(kMax, now + kMaxBoostAheadSeconds));
    take("boostCoins", p.boostCoins, s.boostCoins, 0, std::min(kMax, now + kMaxBoostAheadSeconds));
    take("spinner", p.spinner, s.spinner, 0, std::min(kMax, now + kMaxSpinnerAheadSeconds));
    // Every fish weighs at most what the heaviest species gets.
    double w = s.totalFishWeight;
    // Uses the count as it stands after the step above, so a refused totalFish leaves the old
    // count as the bound. With 10 fish and a heaviest species of 50, up to 500 passes.
    double most = static_cast<double>(p.totalFish) * catalog.HeaviestFish();
    if (!std::isfinite(w) || w < 0 || w > most) refused.push_back("totalFishWeight " + std::to_string(w));
    else p.totalFishWeight = w;
    return refused;
}

}  // namespace lakeside::server
