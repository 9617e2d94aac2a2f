#pragma once

namespace lakeside {

// The gear category number used by every inventory, message and shop operation; it is stored
// in the profile's messages, so the values never change. Only Rods to Lures have owned gear,
// and natural baits and lures share one owned list and one catalog.
enum class ItemCategory : int {
    Rods = 0,
    Reels = 1,
    Lines = 2,
    Hooks = 3,
    Floats = 4,
    Baits = 5,
    Lures = 6,
    Groundbaits = 7,
    Catapults = 8,
    Sonars = 9,
    Boats = 10,
};

constexpr int ToInt(ItemCategory category) { return static_cast<int>(category); }

}  // namespace lakeside
