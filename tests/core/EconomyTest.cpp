/*
 * Pins down the profile's rules for coins, experience, boosts and licences by calling its methods
 * directly and checking fields, queued notices and stored text. A test starts without an online
 * reporter; GoOnline supplies a fake one, which boosts need to count as active and which records
 * the ranking points reported at each new level. Several tests clear the notice queue first so
 * that they count only their own notices.
 */
#include <optional>

#include "support/FakeOnlineReporter.h"
#include "support/ProfileFixture.h"

using namespace lakeside;

class Economy : public test::ProfileFixture {
protected:
    void GoOnline(bool logged) { online.emplace(logged); }
    std::optional<test::FakeOnlineReporter> online;
};

TEST_F(Economy, CoinsAreRefusedWhenNonPositiveOrShort) {
    struct Case {
        int purse, type, value;
        bool ok;
        int after;
    };
    for (const Case& c : {Case{9, 0, 10, false, 9}, Case{10, 0, 10, true, 0}, Case{5, 0, 0, false, 5},
                          Case{5, 1, -3, false, 5}, Case{7, 1, 7, true, 0}}) {
        // A reference to the purse itself, so the last check of the round sees what SubCoins left
        // there. Type 1 is gold and 0 is silver.
        int& purse = c.type == 1 ? pd().playerGoldCoins : pd().playerSilverCoins;
        purse = c.purse;
        EXPECT_EQ(pd().SubCoins(c.type, c.value), c.ok) << c.purse << " " << c.value;
        EXPECT_EQ(purse, c.after);
    }
    EXPECT_TRUE(pd().SubCoins(7, 5));  // an unknown purse takes nothing and reports success
    pd().PlayerQuickNotification.clear();
    EXPECT_FALSE(pd().AddCoins(1, 0, false));
    EXPECT_TRUE(pd().PlayerQuickNotification.empty());
    EXPECT_TRUE(pd().AddCoins(1, 25, false));
    EXPECT_EQ(pd().playerGoldCoins, 25);
    ASSERT_EQ(pd().PlayerQuickNotification.size(), 1u);
    EXPECT_EQ(pd().PlayerQuickNotification[0].Text, "ADD_GOLD_COINS +25");
    EXPECT_EQ(pd().PlayerQuickNotification[0].Image, Sprite("icon/coins_gold"));
    // The sum would be 2147484600, which is 953 above the largest 32-bit int.
    pd().playerSilverCoins = 2147483600;
    pd().AddCoins(0, 1000, false);
    EXPECT_EQ(pd().playerSilverCoins, 2147483647);  // saturates instead of wrapping negative
}

TEST_F(Economy, ExperienceFinishesAtMostOneLevelPerCall) {
    GoOnline(true);
    pd().playerLevel = 3;
    pd().playerExp = 90;
    pd().playerPoints = 10;
    // 90 + 30 = 120; level 3 takes 100, so 20 carries over into level 4.
    pd().AddExp(30);
    EXPECT_EQ(pd().playerLevel, 4);
    EXPECT_EQ(pd().playerExp, 20);
    EXPECT_EQ(pd().playerPoints, 13);  // LevelsRankingPoints[3]
    EXPECT_EQ(online->rankingPoints, std::vector<int>{3});  // the server adds the level's points to its total

    pd().playerLevel = 3;
    pd().playerExp = 0;
    // 250 - 100 leaves 150, already more than the 120 level 4 takes, yet the level rises only
    // once. The call with 0 then finishes level 4 and leaves 30.
    pd().AddExp(250);
    EXPECT_EQ(pd().playerLevel, 4);
    EXPECT_EQ(pd().playerExp, 150);
    pd().AddExp(0);
    EXPECT_EQ(pd().playerLevel, 5);
    EXPECT_EQ(pd().playerExp, 30);

    // At the top level the bar starts again with no reward.
    int points = pd().playerPoints;
    // 140 + 10 fills the top level's bar of 150 exactly.
    pd().playerExp = 140;
    pd().AddExp(10);
    EXPECT_EQ(pd().playerLevel, 5);
    EXPECT_EQ(pd().playerExp, 0);
    EXPECT_EQ(pd().playerPoints, points);
    EXPECT_EQ(online->rankingPoints.size(), 3u);  // the top level reports nothing

    // A stored level beyond the table counts as the top level instead of reading past it.
    pd().playerLevel = 99;
    pd().AddExp(1);
    EXPECT_EQ(pd().playerLevel, 5);
}

TEST_F(Economy, BoostsExtendWhileActiveAndCountFromNowOtherwise) {
    const int now = 1'700'000'000, day = 86400;
    pd().currentTimeUnix = now;
    pd().boostXP = now + day;
    pd().addBoostXP(3);  // offline: no boost is active
    EXPECT_EQ(pd().boostXP, now + 3 * day);
    EXPECT_FALSE(pd().CheckXPBoost());

    GoOnline(true);
    // The same stored end as in the offline part, but now the boost is active, so three days are
    // added to the one remaining: four in all, not three.
    pd().boostXP = now + day;
    EXPECT_TRUE(pd().CheckXPBoost());
    pd().addBoostXP(3);
    EXPECT_EQ(pd().boostXP, now + 4 * day);
    // Ended five seconds ago, so the new days count from now and not from the old end.
    pd().boostCoins = now - 5;
    pd().addBoostCoins(3);
    EXPECT_EQ(pd().boostCoins, now + 3 * day);
    EXPECT_EQ(pd().PlayerQuickNotification.back().Text, "ADD_BOOST COINS +3 DAYS");
}

TEST_F(Economy, LicencesAreAddedOnceAndStoredAtOnce) {
    EXPECT_TRUE(pd().checkPlayerLicense(0));
    EXPECT_FALSE(pd().checkPlayerLicense(1));
    pd().PlayerQuickNotification.clear();
    pd().AddLicense(1, "Germany");
    // The repeat must add neither a licence nor a notice: the two entries are Poland, held from
    // the start, and Germany.
    pd().AddLicense(1, "Germany");
    EXPECT_TRUE(pd().checkPlayerLicense(1));
    EXPECT_EQ(pd().PlayerLicense.size(), 2u);
    ASSERT_EQ(pd().PlayerQuickNotification.size(), 1u);
    EXPECT_EQ(pd().PlayerQuickNotification[0].Text, "ADD_LICENSE Germany");
    // No save is called here, so the text must have been stored by AddLicense itself.
    EXPECT_EQ(Stored("PlayerLicence"), R"({"Items":[{"mapID":0,"name":"Poland"},{"mapID":1,"name":"Germany"}]})");
    pd().BuyBoatLicence();
    EXPECT_EQ(pd().boatLicence, 1);
    EXPECT_EQ(pd().PlayerQuickNotification.back().Text, "ADD_LICENSE BOAT");
}
