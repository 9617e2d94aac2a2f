// Landing: the lift, drawing the fish out, and the three ways of showing it by weight.
#include "FishScene.h"
#include "fishing/PlayerView.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside::test {

// The weights sit on both sides of the limits at 1 kg and 5 kg, and the limit itself belongs to
// the heavier class. The whole landing runs for each weight on the same player, so every round
// also proves that the one before left the rod and hands clean.
TEST_F(FishScene, LandingShowsTheFishByItsWeight) {
    enum Shown { Hand, Gripper, View };
    struct Case {
        float weight;
        Shown shown;
    } cases[] = {{0.99f, Hand}, {1.00f, Gripper}, {4.99f, Gripper}, {5.00f, View}};
    for (auto c : cases) {
        SCOPED_TRACE(c.weight);
        // At z 8 the fish is 4 m from the angler, close enough to be drawn in within the three
        // seconds allowed below.
        Fish* fish = HookFish(c.weight, {0, kWater - 0.3f, 8});
        ASSERT_NE(fish, nullptr);
        Step(0.1f);
        player->GetFish();  // the lift's landing event
        EXPECT_TRUE(fish->gettingToHand);
        EXPECT_EQ(rod()->rod_state, Rod::GETFISH);
        // The mode knows only two ways of showing; hand and gripper share one and are told apart
        // by the animator flags checked further down.
        EXPECT_EQ(player->playerMode, c.weight < 5 ? MainPlayer::SHOW_FISH_HAND : MainPlayer::SHOW_FISH_PLAYER);
        // Kept apart from the rod, so the object can still be followed when the rod lets go of it.
        Ref<GameObject> fishObject = rod()->fish;
        ASSERT_TRUE(StepUntil([&] { return Panel() != nullptr; }, 3.f)) << "the fish reaches the angler";
        switch (c.shown) {
            case Hand:
                EXPECT_TRUE(player->leftHandAnimator->GetBool("GetFish"));
                EXPECT_FALSE(player->leftHandAnimator->GetBool("GetFishChwytak"));
                break;
            case Gripper:
                EXPECT_TRUE(player->leftHandAnimator->GetBool("GetFishChwytak"));
                EXPECT_FALSE(player->leftHandAnimator->GetBool("GetFish"));
                break;
            case View:
                EXPECT_TRUE(player->playerView);
                break;
        }
        if (c.shown == View) {
            // Gives the world a few frames to remove the line's fish after the view has opened.
            Step(0.1f);
            EXPECT_FALSE(fishObject) << "the view takes over from the fish on the line";
            ASSERT_NE(player->playerView_script, nullptr);
            EXPECT_TRUE(player->playerView_script->fish) << "the view holds its own model";
        } else {
            ASSERT_TRUE(fishObject);
            EXPECT_FALSE(player->playerView);
            // It stays where the player sees it: at the hand, not stretched away on the line.
            Transform* holder = c.shown == Hand ? player->lineHandler : player->lineHandlerChwytak;
            // Four looks over two seconds, since a fish still pulled by the line would drift off
            // gradually and a single early look could miss it.
            for (int k = 0; k < 4; ++k) {
                Step(0.5f);
                ASSERT_TRUE(fishObject);
                EXPECT_LT(glm::distance(fishObject->transform.position(), holder->position()), 0.6f) << "after " << (k + 1) * 0.5f << " s";
            }
        }
        Panel()->Release();
        Step(0.1f);
        EXPECT_EQ(Panel(), nullptr);
        // Back to idle, and at the water's edge straight on to ready.
        EXPECT_LE(player->playerMode, MainPlayer::READY_FISHING);
        EXPECT_EQ(rod()->rod_state, Rod::IDLE);
        EXPECT_FALSE(rod()->fish);
        EXPECT_FALSE(player->playerView);
        // Lets the player settle before the next weight is hooked.
        Step(0.5f);
    }
}

// The scale is the length divided by 20 and capped at 7: 40 cm gives 2, 140 cm reaches exactly 7,
// and 300 cm would give 15 but stays at 7.
TEST_F(FishScene, TheViewScalesTheFishByLengthButNeverAboveSeven) {
    struct Case {
        float lengthCm, scale;
    } cases[] = {{0, 0}, {40, 2}, {140, 7}, {300, 7}};
    for (auto c : cases) EXPECT_FLOAT_EQ(PlayerView::ContainerScale(c.lengthCm), c.scale) << c.lengthCm << " cm";

    // A 10 kg fish of the test species is 100 cm long: the container is scaled 5.
    player->ShowPlayerView(0, 10.f);
    Step(0.05f);
    PlayerView* view = player->playerView_script;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->fishContainer, nullptr);
    EXPECT_FLOAT_EQ(view->fishContainer->localScale.x, 5.f);
    ASSERT_TRUE(view->fish);
    EXPECT_EQ(view->fish->GetComponent<Fish>(), nullptr) << "a shown model does not swim";
}

// Follows one fish from each side of the 5 kg limit up to the release of its panel.
TEST_F(FishScene, LandingCostsLineOnceInHandAndTwiceInTheView) {
    for (float weight : {0.5f, 6.f}) {
        SCOPED_TRACE(weight);
        Fish* fish = HookFish(weight, {0, kWater - 0.3f, 8});
        ASSERT_NE(fish, nullptr);
        Step(0.1f);
        player->GetFish();
        ASSERT_TRUE(StepUntil([&] { return Panel() != nullptr; }, 3.f));
        Step(0.1f);
        // Counted only once the panel is open, so the difference below holds just what the release
        // takes and nothing spent while hooking or drawing in.
        int line = LineLeft();
        Panel()->Release();
        Step(0.1f);
        EXPECT_EQ(line - LineLeft(), weight < 5 ? 1 : 2);
        Step(0.5f);
    }
}

}  // namespace lakeside::test
