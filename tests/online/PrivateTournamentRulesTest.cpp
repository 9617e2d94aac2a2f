/*
 * Checks the pure rules of private tournaments through tables of inputs and expected results, with
 * no world or server. The selector steps share one signature, so a single table can drive them
 * through a function pointer. The later tests cover the minutes left in a room and the way a match
 * record is read from each side, where a decided result outranks the scores.
 */
#include <gtest/gtest.h>

#include "online/CompetitionRules.h"
#include "online/PrivateTournamentRules.h"

using namespace lakeside;
using R = PrivateTournamentRules;

TEST(PrivateTournamentRules, TheSelectorsWrapAroundAtTheirEnds) {
    struct {
        int (*step)(int, int);
        int value, by, expected;
    } cases[] = {
        {R::StepFee, 50, -50, 1000}, {R::StepFee, 1000, 50, 50},  {R::StepFee, 100, 50, 150},
        {R::StepMinutes, 30, 5, 5},  {R::StepMinutes, 5, -5, 30}, {R::StepMinutes, 10, 5, 15},
        {R::StepChoice, 0, -1, 2},   {R::StepChoice, 2, 1, 0},    {R::StepChoice, 1, 1, 2},
    };
    // Fees run from 50 to 1000, minutes from 5 to 30 and choices from 0 to 2. A step past one end
    // lands on the other, as 30 + 5 minutes gives 5.
    for (auto& c : cases) EXPECT_EQ(c.step(c.value, c.by), c.expected) << c.value << " " << c.by;
    // Raising the minimum past the maximum takes the maximum along, and the other way round.
    EXPECT_EQ(R::StepMinLevel(5, 5, 1, 50), std::make_pair(6, 6));
    // Levels stop at their ends instead of wrapping: a minimum of 1 stays 1, and a maximum of 50
    // stays 50.
    EXPECT_EQ(R::StepMinLevel(1, 5, -1, 50), std::make_pair(1, 5));
    EXPECT_EQ(R::StepMaxLevel(3, 3, -1, 50), std::make_pair(2, 2));
    EXPECT_EQ(R::StepMaxLevel(1, 1, -1, 50), std::make_pair(1, 1));
    EXPECT_EQ(R::StepMaxLevel(1, 50, 1, 50), std::make_pair(1, 50));
}

TEST(PrivateTournamentRules, ARowCountsWholeMinutesLeftHalvesToEven) {
    // The second argument is a duration, so now - start + 30 describes a match that ends 30
    // seconds from now. A match already over gives 0, not a negative count.
    const int start = 1000, now = 2000;
    EXPECT_EQ(R::MinutesLeft(start, now - start + 30, now), 0);  // 0.5 -> 0: "Done"
    EXPECT_EQ(R::MinutesLeft(start, now - start + 90, now), 2);  // 1.5 -> 2
    EXPECT_EQ(R::MinutesLeft(start, now - start + 150, now), 2);  // 2.5 -> 2
    EXPECT_EQ(R::MinutesLeft(start, now - start - 10, now), 0);
    EXPECT_EQ(CompetitionRules::GoldFee(250), 3);
}

TEST(PrivateTournamentRules, TheResultIsTheServersOnceItHasDecided) {
    protocol::PrivateTournamentParticipantsData d;
    d.PLAYER_ID = "ann";
    d.OPONENT_ID = "bob";
    d.PLAYER_FISH_VALUE = 3;
    d.OPONENT_FISH_VALUE = 1;
    struct {
        const char* status;
        const char* winner;
        float creator, opponent;
        const char* me;
        int position, side;
    } cases[] = {
        {"RUNNING", "", 3, 1, "ann", 1, 0}, {"RUNNING", "", 3, 1, "bob", 2, 1},  {"RUNNING", "", 2, 2, "ann", 0, 0},
        {"RUNNING", "", 3, 1, "cyd", 0, -1}, {"DONE", "bob", 3, 1, "ann", 2, 0}, {"DONE", "bob", 3, 1, "bob", 1, 1},
        {"DONE", "", 3, 1, "ann", 0, 0},
    };
    // One record is reused, so each case sets the four fields that vary. While running, the higher
    // value leads and a tie gives position 0; someone in neither seat gets side -1. Once DONE, bob
    // is first although the scores say 3 to 1 for ann.
    for (auto& c : cases) {
        d.STATUS = c.status;
        d.WINNER_ID = c.winner;
        d.PLAYER_FISH_VALUE = c.creator;
        d.OPONENT_FISH_VALUE = c.opponent;
        EXPECT_EQ(R::Position(d, c.me), c.position) << c.status << " " << c.me;
        EXPECT_EQ(R::PlayerType(d, c.me), c.side) << c.me;
    }
    // A creator of level 4 beating an opponent of level 9 gets 28; the other way round 18.
    EXPECT_EQ(R::WinPoints(9), 28);
    // Both results are twice the loser's level plus 10: 2 * 9 + 10 = 28 and 2 * 4 + 10 = 18.
    EXPECT_EQ(R::WinPoints(4), 18);
}
