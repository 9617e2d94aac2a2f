#pragma once
#include <string>

#include "core/Catalogs.h"
#include "core/PlayerData.h"

namespace lakeside {

// Whether a profile read from outside (the cloud copy) is one the game can run on: the rules
// of the inventory and the economy rely on each gear list keeping its starter piece, on ids
// naming catalog entries and on amounts, wear and purses staying in range.
class ProfileCheck {
public:
    // Empty when the profile is usable; otherwise what is wrong, for the log.
    // An empty catalog list skips the id check of its category.
    static std::string Problem(const PlayerData& profile, const Catalogs& catalogs);
};

}  // namespace lakeside
