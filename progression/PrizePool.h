#pragma once
#include <string>
#include <vector>

#include "progression/SpinnerRules.h"

namespace lakeside {

struct Catalogs;

// The prize wheel's pool, authored in content/catalog/prizes.json: the first 25 entries feed
// the first half of the strip, entries 25 to 58 the second.
class PrizePool {
public:
    static constexpr const char* kFile = "prizes.json";

    // Reads and checks the pool against the catalogs; throws ContentError naming the entry.
    static std::vector<SpinnerRules::Prize> Load(const std::string& contentDir, const Catalogs& catalogs);
    // Loads it as the pool every wheel window takes.
    static void Use(const std::string& contentDir, const Catalogs& catalogs);
    static const std::vector<SpinnerRules::Prize>& Current();
};

}  // namespace lakeside
