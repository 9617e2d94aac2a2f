#pragma once
#include <string>

#include "core/Catalogs.h"

namespace lakeside {

// Reads the catalogs from <contentDir>/catalog/ and checks them before the game uses them.
class CatalogLoader {
public:
    static constexpr const char* kRodsFile = "rods.json";
    static constexpr const char* kReelsFile = "reels.json";
    static constexpr const char* kLinesFile = "lines.json";
    static constexpr const char* kBaitsFile = "baits.json";
    static constexpr const char* kHooksFile = "hooks.json";
    static constexpr const char* kFloatsFile = "floats.json";
    static constexpr const char* kFishFile = "fish.json";
    static constexpr const char* kFishLocationsFile = "fish_locations.json";
    static constexpr const char* kQuestsFile = "quests.json";
    static constexpr const char* kLevelsFile = "levels.json";
    static constexpr const char* kLocationsFile = "locations.json";

    // Throws ContentError naming the file, the entry and the field of the first problem.
    static Catalogs Load(const std::string& contentDir);

    // The checks alone, for catalogs built in code.
    static void Validate(const Catalogs& catalogs);
};

}  // namespace lakeside
