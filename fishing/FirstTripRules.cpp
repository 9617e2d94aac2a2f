/*
 * Decides which hint fits the angler's state and how far the trip has got. It keeps nothing
 * itself: the caller passes in the old step count and stores the new one.
 */
#include "fishing/FirstTripRules.h"

#include <algorithm>

namespace lakeside {

FirstTripStep FirstTripStage(const FirstTripState& s) {
    // The latest stage is tested first, since several flags can be true at once.
    if (s.landed) return FirstTripStep::SellOrRelease;
    if (s.fishOn) return FirstTripStep::Reel;
    if (s.biting) return FirstTripStep::Strike;
    if (s.rigOut) return FirstTripStep::WaitForBite;
    if (s.castReady) return FirstTripStep::Cast;
    return FirstTripStep::WalkToWater;
}

FirstTripHint NextFirstTripHint(int stepsDone, const FirstTripState& s) {
    FirstTripHint out;
    const int done = static_cast<int>(FirstTripStep::Done);
    // A stored count outside the steps is brought back into range.
    out.stepsDone = std::clamp(stepsDone, 0, done);
    if (out.stepsDone >= done || !s.inLocation) return out;
    const int stage = static_cast<int>(FirstTripStage(s));
    const int sell = static_cast<int>(FirstTripStep::SellOrRelease);
    if (out.stepsDone == sell && stage < sell) {
        // The first catch was sold or let go.
        out.stepsDone = done;
        return out;
    }
    out.stepsDone = std::max(out.stepsDone, stage);
    // The count never goes back: with 3 done and the fish lost, a stage of 0 leaves 3 and shows
    // nothing, while stage 4 raises it to 4 and shows the reel hint.
    if (stage == out.stepsDone) out.show = static_cast<FirstTripStep>(stage);
    return out;
}

const char* FirstTripHintKey(FirstTripStep step) {
    switch (step) {
        case FirstTripStep::WalkToWater: return "FIRST_HINT_WALK";
        case FirstTripStep::Cast: return "FIRST_HINT_CAST";
        case FirstTripStep::WaitForBite: return "FIRST_HINT_WAIT";
        case FirstTripStep::Strike: return "FIRST_HINT_STRIKE";
        case FirstTripStep::Reel: return "FIRST_HINT_REEL";
        case FirstTripStep::SellOrRelease: return "FIRST_HINT_SELL";
        case FirstTripStep::Done: break;
    }
    return "";
}

}  // namespace lakeside
