/*
 * Checks the arithmetic behind the competition screens against fixed numbers, then checks how a
 * list of participants becomes a place. The first test feeds tables of inputs to static rule
 * functions and needs no world. The second builds a world, steps it once with GameManager in it
 * and sets the player's id before any list is read, because the places are worked out against that
 * id.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "online/CompetitionRules.h"
#include "online/TournamentInScene.h"
#include "platform/engine/World.h"
#include "support/SmallCatalog.h"

using namespace lakeside;

TEST(CompetitionRules, FeesTimesPagesPrizesAndLabels) {
    struct {
        int fee, gold;
    } fees[] = {{50, 1}, {100, 2}, {250, 3}, {0, 1}};
    for (auto& f : fees) EXPECT_EQ(CompetitionRules::GoldFee(f.fee), f.gold) << f.fee;

    // The day stages by their meaning in the location: 0 sunset, 2 dusk.
    EXPECT_STREQ(CompetitionRules::DayStageKey(0), "SUNSET");
    EXPECT_STREQ(CompetitionRules::DayStageKey(1), "NOON");
    EXPECT_STREQ(CompetitionRules::DayStageKey(2), "DUSK");
    EXPECT_STREQ(CompetitionRules::DayStageKey(3), "");
    EXPECT_STREQ(CompetitionRules::TaskKey(2), "BEST_CAUGHT_FISH");
    EXPECT_STREQ(CompetitionRules::TaskKey(-1), "");

    // The details form shows minutes and seconds within the hour, so 4500 s reads 15m : 00s with
    // the hour dropped. The records form shows hours within the day, so 26 h reads 02h. A negative
    // time reads as zero in both.
    struct {
        int seconds;
        const char* details;
        const char* records;
    } times[] = {{75 * 60, "15m : 00s", "01h : 15m"}, {59, "00m : 59s", "00h : 00m"}, {26 * 3600, "00m : 00s", "02h : 00m"},
                 {-5, "00m : 00s", "00h : 00m"}};
    for (auto& t : times) {
        EXPECT_EQ(CompetitionRules::DetailsTime(t.seconds), t.details) << t.seconds;
        EXPECT_EQ(CompetitionRules::RecordsTime(t.seconds), t.records) << t.seconds;
    }

    // The expected index fits users / 20 rounded to the nearest whole number, halves to even: 50
    // gives 2.5 and so 2, 70 gives 3.5 and so 4.
    struct {
        int users, last;
    } pages[] = {{45, 2}, {50, 2}, {70, 4}, {1002, 50}, {10, 0}, {0, 0}};
    for (auto& p : pages) EXPECT_EQ(CompetitionRules::LastPage(p.users, 20), p.last) << p.users;

    // The pool splits 70, 20 and 10 percent: 1225 + 350 + 175 = 1750, which leaves nothing for
    // fourth place.
    EXPECT_EQ(CompetitionRules::Prize(1, 1750), 1225);
    EXPECT_EQ(CompetitionRules::Prize(2, 1750), 350);
    EXPECT_EQ(CompetitionRules::Prize(3, 1750), 175);
    EXPECT_EQ(CompetitionRules::Prize(4, 1750), 0);
    // The points the game adds are the points it reports: 10, 2, 1.
    EXPECT_EQ(CompetitionRules::PlacePoints(1, 10), 10);
    EXPECT_EQ(CompetitionRules::PlacePoints(2, 10), 2);
    EXPECT_EQ(CompetitionRules::PlacePoints(3, 10), 1);
    EXPECT_EQ(CompetitionRules::PlacePoints(5, 10), 0);
}

TEST(TournamentTracker, ABrokenAnswerKeepsTheListAndRivalsTakeNoPlace) {
    World world;
    auto* gm = world.CreateObject("GameManager")->AddComponent<GameManager>(test::SmallCatalog());
    world.Step(0.02f);
    gm->_playerData.playerID = "me";
    auto* t = world.CreateObject("TournamentInScene")->AddComponent<TournamentInScene>();
    t->PutParticipantsToList(
        R"([{"playerID":"r1","playerName":"Olaf","isRival":true,"value":3},{"playerID":"x","value":2},)"
        R"({"playerID":"me","value":1,"fishID":-1}])");
    ASSERT_EQ(t->participants.size(), 3u);
    EXPECT_EQ(t->getMyPosition(), 3);
    EXPECT_EQ(t->getMyPrizePlace(), 2);  // the rival ahead takes no place
    EXPECT_EQ(t->persons(), 2);
    // Text cut off in the middle does not parse, so the three entries already held must survive
    // it. The valid answer after it replaces the list instead of adding to it.
    t->PutParticipantsToList("[{\"playerID\":");
    EXPECT_EQ(t->participants.size(), 3u);
    t->PutParticipantsToList(R"([{"playerID":"x","value":2}])");
    EXPECT_EQ(t->getMyPosition(), 0);  // not in the list: no place, no prize
    EXPECT_EQ(t->getMyPrizePlace(), 0);
}
