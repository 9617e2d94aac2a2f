// A first-time player, following only the hints on screen with the starter gear, lands a fish
// within two minutes of pressing Play, whatever the dice.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/BotAngler.h"
#include "app/GameSetup.h"
#include "fishing/FirstTripGuide.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "support/TempDir.h"

namespace lakeside::test {

TEST(Newcomer, LandsAFirstFishWithinTwoMinutesOfPlayOnEverySeed) {
    constexpr float kGoalSeconds = 120;
    // Longer than the goal on purpose: a fish at 150 s fails only the two-minute check and still
    // enters the times, while no fish by 300 s ends the whole test.
    constexpr float kGiveUpSeconds = 300;
    std::vector<float> times;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A fresh folder for each seed keeps progress saved by one run from reaching the next
        // newcomer.
        TempDir dir;
        World world;
        GameSetup setup;
        GameSetup::Options options;
        options.dataDir = dir.path().string();
        options.seed = seed;
        options.offline = true;
        options.bot = true;
        options.botTrips = 1;
        options.botNewcomer = true;
        std::string error;
        ASSERT_TRUE(setup.Start(world, options, error)) << error;
        BotAngler* bot = setup.bot();
        ASSERT_NE(bot, nullptr);
        bot->quitWhenDone = false;
        Log::SetLevel("warn");
        setup.LoadFirstScene(world);
        float t = 0;
        // The bot's figure stays negative until a fish is landed. The cap counts simulated seconds
        // from the loading of the first scene.
        while (bot->secondsToFirstFish() < 0 && t < kGiveUpSeconds) {
            world.Step(1.f / 60.f);
            t += 1.f / 60.f;
        }
        // Put back before the checks, since a failed ASSERT returns at once and would leave later
        // tests at "warn".
        Log::SetLevel("info");
        const float took = bot->secondsToFirstFish();
        ASSERT_GE(took, 0) << "no fish after " << kGiveUpSeconds << " s: " << bot->Describe();
        EXPECT_LT(took, kGoalSeconds) << bot->Describe();
        EXPECT_GE(PlayerPrefs::GetInt(FirstTripGuide::kStepsDoneKey, 0), static_cast<int>(FirstTripStep::SellOrRelease))
            << "the hints led the way to the catch";
        times.push_back(took);
        setup.Shutdown();
    }
    // Sorted for the median: with ten times it is the mean of indexes 4 and 5, so another number
    // of seeds needs other indexes.
    std::sort(times.begin(), times.end());
    std::printf("newcomer: first fish after %.1f s median, %.1f s worst (of %zu seeds)\n",
                (times[4] + times[5]) / 2, times.back(), times.size());
}

}  // namespace lakeside::test
