#pragma once
#include <optional>

namespace lakeside {

// What the bite check decides, one name per line it logs, plus the silent skips.
enum class BiteVerdict {
    Take,                  // the roll came under the bait's efficacy: a bite starts
    NoTake,                // the roll did not
    HookNotAccepted,       // float fishing: the active hook does not take this weight
    EquipmentNotAccepted,  // over the tackle limit
    TooShallowFor1Kg,      // over 1 kg in less than 0.4 m of water
    TooShallowFor2Kg,      // over 2 kg in less than 0.7 m
    TooShallowFor4Kg,      // over 4 kg in less than 1.5 m
    BaitNotAccepted,       // the bait does not attract this fish, or there is no bait
    Reeling,               // silent: float fishing while the angler reels
    FloatTooClose,         // silent: the float within 4 m of the camera
    LureResting,           // silent: the lure's depth indicator at exactly 1 or 0.5
    LureTooClose,          // silent: the lure within 7 m of the camera
    // The check needs more before it can go on; the caller fills it in and asks again.
    NeedsDepth,  // the tackle fits: measure the water under the rig end
    NeedsRoll,   // every rule passed: roll 0..99
};

// Everything one bite check reads. The depth and the roll are left empty until the check asks
// for them: the game probes the bed and draws the number only that far into the check.
struct BiteCheck {
    enum class Method { Float, Spinning, Other };

    // The candidate drawn from the location's fish list.
    float weight = 0;  // kg, two decimals
    // The rig.
    Method method = Method::Float;
    bool hookFitted = false;  // float fishing: an owned, active hook of the catalog
    float hookMinWeight = 0, hookMaxWeight = 0;
    float lineStrength = 1, rodStrength = 1, reelStrength = 1;
    bool baitAttracts = false;
    int efficacy = 0;  // the bait's, percent
    // Where the rig is and what the angler does.
    std::optional<float> depth;  // m of water under the rig end
    bool reeling = false;
    float distanceToCamera = 0;     // of the float body (the lure's towing point)
    float lureDepthIndicator = 0;   // spinning: the bite panel's depth, 0..1
    std::optional<int> roll;        // 0..99
};

// The bite rules in the order the game tries them; the first that fails decides.
BiteVerdict JudgeBite(const BiteCheck& check);

}  // namespace lakeside
