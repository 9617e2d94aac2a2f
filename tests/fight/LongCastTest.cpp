#include <gtest/gtest.h>

#include <algorithm>

#include "FightScene.h"
#include "fishing/FishingRope.h"
#include "fishing/RopeLink.h"
#include "platform/render/LineRenderer.h"

namespace lakeside::test {

// A full-power cast flies the rig 30 m out. The float body hangs from link count - 5 and the
// bait from the end of the four-link leader, so wherever the float goes the line's main part
// must end at it and the bait must hang the leader's length straight under it.
class LongCast : public FightScene {
protected:
    void CastFarAndCheckTheRig(bool spinning) {
        Build(spinning);
        ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::READY_FISHING; }, 3.f));
        castPanel->OutPower = 1.f;
        FishingRope* rope = rod()->rope();
        ASSERT_EQ(rope->links.size(), 10u);
        Transform& floatBody = rod()->fishingFloat->transform;
        Transform& bait = rod()->fishingBait->transform;
        Transform& floatLink = *rope->links[5]->transform;
        Transform& lastLink = *rope->links[9]->transform;

        // The line follows the rig all the way through the flight (once the lift of its first
        // step, 2 m at once, has been taken up).
        float worstInFlight = 0, flown = 0;
        ASSERT_TRUE(StepUntil([&] {
            if (rod()->rod_state == Rod::TROWING && (flown += kFrame) > 0.25f)
                worstInFlight = std::max(worstInFlight, glm::distance(floatLink.position(), floatBody.position()));
            return rod()->rod_state == Rod::FISHING;
        }, 10.f));
        EXPECT_LT(worstInFlight, 0.4f);
        Vector3 tip = rope->startPoint->position();
        EXPECT_GT(glm::distance(Vector3(tip.x, 0, tip.z), Vector3(floatBody.position().x, 0, floatBody.position().z)), 26.f);

        Step(5.f);  // the bait's swing dies down
        Vector3 f = floatBody.position();
        EXPECT_NEAR(f.y, kWater, 0.01f);
        EXPECT_LT(glm::distance(floatLink.position(), f), 0.1f);
        // Straight under the float, one leader length down.
        Vector3 b = bait.position();
        float leader = 4 * RopeLink::kLeaderStretch;
        EXPECT_LT(glm::distance(Vector3(b.x, 0, b.z), Vector3(f.x, 0, f.z)), 0.1f);
        EXPECT_NEAR(f.y - b.y, leader, 0.03f);
        // The drawn line runs out to the float and down the leader to the bait. At rest it
        // hangs from the tip without a kink and then lies on the water out to the float.
        Step(kFrame);
        LineRenderer* line = rope->lineRenderer;
        const int n = line->positionCount();
        const int atFloat = n - 5;  // then the four leader links
        ASSERT_GE(n, 11);
        EXPECT_EQ(line->GetPosition(0), rope->startPoint->position());
        EXPECT_LT(glm::distance(line->GetPosition(atFloat), f), 0.1f);
        EXPECT_LT(glm::distance(line->GetPosition(n - 1), lastLink.position()), 1e-4f);
        EXPECT_LT(glm::distance(lastLink.position(), b), 0.05f);
        if (!spinning) {
            for (int i = 1; i <= atFloat; ++i) {
                Vector3 p = line->GetPosition(i), q = line->GetPosition(i - 1);
                EXPECT_LE(p.y, q.y + 1e-3f) << "the line climbs again at point " << i;
                EXPECT_GE(p.y, kWater - 1e-3f) << "under the water at point " << i;
            }
            EXPECT_NEAR(line->GetPosition(atFloat - 1).y, kWater, 0.01f) << "the last stretch lies on the water";
        }
    }
};

TEST_F(LongCast, FloatRigEndsAtTheFloatWithTheBaitUnderIt) { CastFarAndCheckTheRig(false); }

TEST_F(LongCast, SpinningRigEndsAtTheTowingPointWithTheLureUnderIt) { CastFarAndCheckTheRig(true); }

}  // namespace lakeside::test
