/*
 * Plays one catch from cast to landing distance. The rod carries the state between the stages:
 * isTake announces the bite, the player's strike turns it into r->fish, and the panel's reeling
 * then draws that fish in.
 */
#include <gtest/gtest.h>

#include "FightScene.h"
#include "fishing/Rodbending.h"
#include "fishing/TakePanel.h"

namespace lakeside::test {

// The whole way through the real angler: a bite on the cast rig, the strike button, then
// reeling the fish in against the drag.
TEST_F(FightScene, BiteStrikeAndReelBringTheFishIn) {
    Build();
    CastOut();
    player->messageBoxLock = true;
    Rod* r = rod();
    bool hooked = false;
    // A bite can lapse before the strike hooks, so up to five bites are tried, each strike getting
    // 1.5 s.
    for (int attempt = 0; attempt < 5 && !hooked; ++attempt) {
        ASSERT_TRUE(StepUntil([&] { return r->isTake; }, 10.f));
        EXPECT_TRUE(r->takePanelScript->isTake || r->takeStartPointMove == Vector3(0));
        player->ManualTake();
        hooked = StepUntil([&] { return static_cast<bool>(r->fish); }, 1.5f);
    }
    ASSERT_TRUE(hooked);
    auto* fish = r->fish->GetComponent<StandInFish>();
    ASSERT_NE(fish, nullptr);
    EXPECT_FLOAT_EQ(fish->weight, 1.f);

    panel()->speed = 1;
    panel()->brake_value = 0.8f;
    panel()->isRolling = true;
    // Copied once, so the bending rod does not shift the mark; fromTip measures in plan only,
    // leaving height out.
    Vector3 tip = r->linePoints[0]->position();
    auto fromTip = [&] {
        Vector3 p = fish->LinePoint()->position();
        return glm::distance(Vector2(p.x, p.z), Vector2(tip.x, tip.z));
    };
    float start = fromTip();
    float maxBend = 0, maxLoad = 0;
    ASSERT_TRUE(StepUntil([&] {
        // Bend and load rise and fall, so their peaks are gathered during the fight.
        maxBend = std::max(maxBend, r->bending->bend);
        maxLoad = std::max(maxLoad, panel()->shownLoads().rodLoad);
        return fromTip() < 5.f;
    }, 60.f)) << "from " << start << " m, still " << fromTip() << " m";
    EXPECT_GT(maxBend, 0.f);
    EXPECT_GT(maxLoad, 0.f);
    EXPECT_TRUE(r->fish);
    EXPECT_FALSE(r->takePanel->activeSelf());
}

}  // namespace lakeside::test
