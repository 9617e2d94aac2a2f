#pragma once

namespace lakeside {

// The steps of a first trip, in the order a new player meets them.
enum class FirstTripStep { WalkToWater = 0, Cast, WaitForBite, Strike, Reel, SellOrRelease, Done };

// What the angler is doing now, as far as the first-trip hints care.
struct FirstTripState {
    bool inLocation = false;  // an angler is standing in a location
    bool castReady = false;   // the rod is up and can be cast
    bool rigOut = false;      // the rig is flying or in the water with no fish on
    bool biting = false;      // a real bite is under way
    bool fishOn = false;      // a fish is hooked
    bool landed = false;      // a landed fish is being shown
};

struct FirstTripHint {
    // The step whose hint to show; Done for none.
    FirstTripStep show = FirstTripStep::Done;
    // How many steps are behind the player now (kept between runs).
    int stepsDone = 0;
};

// Where the angler stands in the trip.
FirstTripStep FirstTripStage(const FirstTripState& s);

// A step's hint shows while the player is at that step and has never been past it; getting
// past a step retires its hint for good. A landed fish put away ends the hints.
FirstTripHint NextFirstTripHint(int stepsDone, const FirstTripState& s);

// The text key of a step's hint.
const char* FirstTripHintKey(FirstTripStep step);

}  // namespace lakeside
