/*
 * Checks what a landed fish changes in the profile: personal bests, coins and totals, quest tasks,
 * and whether the catch is reported as a daily record. The PlayerData methods are called directly,
 * and the results are read from its lists and counters. They take the map and the bait from the
 * profile's current state, so a test sets those before the catch.
 */
#include "support/FakeOnlineReporter.h"
#include "support/ProfileFixture.h"

using namespace lakeside;

class Records : public test::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Removes notices left by the set-up, since the tests read an empty queue as "nothing was
        // announced".
        pd().PlayerQuickNotification.clear();
        // A value other than 0, so that map_id 1 in a record shows the current map was copied.
        pd().CurrentLocationInfo.mapID = 1;
    }
};

TEST_F(Records, PersonalBestsAreStrictlyHeavierAndKeepTheirPlace) {
    pd().checkPersonalrecords(0, 0.4f);
    pd().checkPersonalrecords(1, 2.f);
    EXPECT_TRUE(pd().PlayerQuickNotification.empty());  // first catches are silent
    ASSERT_EQ(pd().PlayerPersonalRecords.size(), 2u);
    EXPECT_EQ(pd().PlayerPersonalRecords[0].map_id, 1);

    pd().checkPersonalrecords(0, 0.4f);  // equal: nothing
    EXPECT_TRUE(pd().PlayerQuickNotification.empty());
    // The heavier fish is caught on another map to show that the entry is updated where it stands,
    // map included: two records remain and fish 0 is still first.
    pd().CurrentLocationInfo.mapID = 0;
    pd().checkPersonalrecords(0, 0.9f);
    ASSERT_EQ(pd().PlayerPersonalRecords.size(), 2u);
    EXPECT_EQ(pd().PlayerPersonalRecords[0].fishID, 0);
    EXPECT_EQ(pd().PlayerPersonalRecords[0].weight, 0.9f);
    EXPECT_EQ(pd().PlayerPersonalRecords[0].map_id, 0);
    ASSERT_EQ(pd().PlayerQuickNotification.size(), 1u);
    EXPECT_EQ(pd().PlayerQuickNotification[0].Text, "NEW_PERSONAL_RECORD FISH_ROACH");
    EXPECT_EQ(pd().PlayerQuickNotification[0].Image, Sprite("fish/0"));
    pd().checkPersonalrecords(0, 0.5f);  // lighter: nothing
    EXPECT_EQ(pd().PlayerPersonalRecords[0].weight, 0.9f);
}

TEST_F(Records, SellingPaysAndCountsReleasingOnlyCounts) {
    // The last two arguments are the experience and the silver for the sale: 30 and 12.
    pd().AddCatchFish(1, 2.57f, 30, 12);
    EXPECT_EQ(pd().playerSilverCoins, 12);
    EXPECT_EQ(pd().playerExp, 30);
    EXPECT_EQ(pd().playerTotalFish, 1);
    EXPECT_FLOAT_EQ(pd().playerTotalFishWeight, 2.57f);
    // Changes only the totals: a second fish, and 2.57 + 0.5 = 3.07 for the weight. Coins and
    // experience keep their values from the sale.
    pd().AddFishStats(0, 0.5f);
    EXPECT_EQ(pd().playerSilverCoins, 12);
    EXPECT_EQ(pd().playerExp, 30);
    EXPECT_EQ(pd().playerTotalFish, 2);
    EXPECT_FLOAT_EQ(pd().playerTotalFishWeight, 3.07f);
}

TEST_F(Records, TheBaitOfARecordIsTheActiveBait) {
    pd().AddItem(6, 1);
    pd().SetActiveItem("Bait", pd().PlayerBaits.back().uniqueId);
    pd().checkPersonalrecords(1, 1.f);
    EXPECT_EQ(pd().PlayerPersonalRecords.back().baitId, 1);
    pd().SetActiveItem("Bait", -1);  // none active: the first piece stands in
    pd().checkPersonalrecords(0, 1.f);
    EXPECT_EQ(pd().PlayerPersonalRecords.back().baitId, 0);
}

TEST_F(Records, QuestProgress) {
    EXPECT_FALSE(pd().checkQuestReached(0));
    pd().TaskQuestReached(0, 0);
    EXPECT_TRUE(pd().checkIsQuestTaskReached(0, 0));
    // Quest 0 has two tasks, and one of them is not enough; it counts as reached only after task 1
    // as well.
    EXPECT_FALSE(pd().checkQuestReached(0));
    pd().TaskQuestReached(0, 1);
    EXPECT_TRUE(pd().checkQuestReached(0));
    EXPECT_FALSE(pd().checkQuestReached(1));
    // A quest with nothing on record answers false, so having no tasks to check is not taken for
    // having finished them all.
    EXPECT_FALSE(pd().checkQuestReached(42));
}

TEST_F(Records, OnlyAFishHeavierThanTheDaysRecordGoesToTheServer) {
    // It is never handed to pd(), so constructing it is what puts it in place. It has to exist
    // before the first check and live until the last one.
    test::FakeOnlineReporter online(true);
    // Sets the mark to beat for fish 1 on map 1 at 2.0. Of the four catches below, 2.0 and 1.5
    // stay back, 2.5 is sent, and 0.2 is sent because fish 0 has no record to beat.
    pd().DailyRecords.emplace_back("p7", "Ann", "PL", 1, 2.f, 0, 1);
    pd().checkDailyrecords(1, 2.f);  // equal: not sent
    pd().checkDailyrecords(1, 1.5f);
    EXPECT_TRUE(online.dailyFish.empty());
    pd().checkDailyrecords(1, 2.5f);
    pd().checkDailyrecords(0, 0.2f);  // no record for this fish yet
    ASSERT_EQ(online.dailyFish.size(), 2u);
    EXPECT_EQ(online.dailyFish[0].fishId, 1);
    EXPECT_EQ(online.dailyFish[0].weight, 2.5f);
    EXPECT_EQ(online.dailyFish[0].mapId, 1);
    EXPECT_EQ(online.dailyFish[1].fishId, 0);
}
