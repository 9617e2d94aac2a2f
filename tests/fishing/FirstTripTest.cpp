// The first trip's hints: which one shows, and which are retired for good.
#include <gtest/gtest.h>

#include "fishing/FirstTripRules.h"

namespace lakeside::test {

namespace {
using S = FirstTripStep;

// Sets the flags that go with a stage. Strike needs both rigOut and biting, since a bite happens
// with the rig in the water. WalkToWater sets nothing beyond inLocation.
FirstTripState At(S stage) {
    FirstTripState s;
    s.inLocation = true;
    s.castReady = stage == S::Cast;
    s.rigOut = stage == S::WaitForBite || stage == S::Strike;
    s.biting = stage == S::Strike;
    s.fishOn = stage == S::Reel;
    s.landed = stage == S::SellOrRelease;
    return s;
}
}  // namespace

// The count is how many steps are retired, and it never goes down. Reaching a later step retires
// those before it: Reel from 0 gives 4. A step already retired shows Done, so waiting again at 3
// shows nothing, while Strike at 3 still shows. Only from 5 does leaving the landed state finish
// the hints at 6.
TEST(FirstTripHints, ShowsTheStepThePlayerIsAtUntilGotPast) {
    struct Case {
        const char* name;
        int done;
        FirstTripState state;
        S show;
        int doneAfter;
    };
    // Differs from the Cast stage only in inLocation, so that flag alone must hide a hint that is
    // still due at count 1.
    FirstTripState away = At(S::Cast);
    away.inLocation = false;
    const std::vector<Case> cases = {
        {"new player arriving away from the water", 0, At(S::WalkToWater), S::WalkToWater, 0},
        {"ready at spawn skips the walk for good", 0, At(S::Cast), S::Cast, 1},
        {"cast made", 1, At(S::WaitForBite), S::WaitForBite, 2},
        {"a bite", 2, At(S::Strike), S::Strike, 3},
        {"missed strike: back to waiting, no old hint", 3, At(S::WaitForBite), S::Done, 3},
        {"the next bite still asks to strike", 3, At(S::Strike), S::Strike, 3},
        {"hooked before any hint (skips ahead)", 0, At(S::Reel), S::Reel, 4},
        {"lost fish: back at the rod, nothing shown", 4, At(S::Cast), S::Done, 4},
        {"landed", 4, At(S::SellOrRelease), S::SellOrRelease, 5},
        {"the catch put away ends the hints", 5, At(S::Cast), S::Done, 6},
        {"all done stays done", 6, At(S::Strike), S::Done, 6},
        {"out of range counts are clamped", 42, At(S::Cast), S::Done, 6},
        {"not in a location: nothing", 1, away, S::Done, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirstTripHint h = NextFirstTripHint(c.done, c.state);
        EXPECT_EQ(h.show, c.show);
        EXPECT_EQ(h.stepsDone, c.doneAfter);
    }
}

// Walks the numeric values below Done, so Done must stay the last step for a new one to be
// covered.
TEST(FirstTripHints, EveryStepHasItsText) {
    for (int i = 0; i < static_cast<int>(S::Done); ++i)
        EXPECT_STRNE(FirstTripHintKey(static_cast<S>(i)), "") << i;
}

}  // namespace lakeside::test
