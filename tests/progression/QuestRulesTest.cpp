// The quest task's rules as tables: progress, counting, completion, the clock's words and the
// map a finished quest opens.
#include <gtest/gtest.h>

#include "progression/QuestRules.h"
#include "../world/ScreensHarness.h"

namespace lakeside::test {
namespace {

using Task = GameQuests::Task;

// A value of -1 switches a goal off, and as the fish id it accepts any species. An amount or
// weight of 0 is a goal that is already met, which is not the same as no goal.
Task Goals(int fishID, int amount, float kg) {
    Task t;
    t.fishID = fishID;
    t.amountFish = amount;
    t.amountFishTotalWeight = kg;
    return t;
}

TEST(QuestRules, ProgressAndCompletionCountWhatEachGoalAsks) {
    struct Case {
        const char* what;
        Task task;
        std::vector<std::pair<int, float>> catches;  // species, kg
        int fish;
        float kg;
        float fill;
        int percent;
        bool reached;
    };
    // With two goals the fill is the mean of both fractions: 2 of 2 fish and 2 of 10 kg give (1 +
    // 0.2) / 2 = 0.6. The fill may go past 1, as 7 of 5 kg gives 1.4, but the percent stops at
    // 100. Only what a goal asks for is tallied, so kg stays 0 in the rows without a weight goal.
    const Case cases[] = {
        {"2 of 3 fish", Goals(-1, 3, -1), {{0, 1}, {1, 2}}, 2, 0, 2.f / 3, 67, false},
        {"3 of 3 fish", Goals(-1, 3, -1), {{0, 1}, {1, 2}, {0, 1}}, 3, 0, 1, 100, true},
        {"3 kg + 4 kg of 5 kg", Goals(-1, -1, 5), {{0, 3}, {1, 4}}, 0, 7, 1.4f, 100, true},
        {"count met, weight not", Goals(-1, 2, 10), {{0, 1}, {0, 1}}, 2, 2, 0.6f, 60, false},
        {"both met", Goals(-1, 2, 3), {{0, 1}, {0, 2.5f}}, 2, 3.5f, (1 + 3.5f / 3) / 2, 100, true},
        {"another species is ignored", Goals(1, 2, -1), {{0, 5}, {1, 1}}, 1, 0, 0.5f, 50, false},
        {"fish past the count keep only the weight", Goals(-1, 1, 4), {{0, 1}, {0, 1}, {0, 1}}, 1, 3, 0.875f, 88, false},
        // The loader refuses these; the rules still never divide by the 0.
        {"a count goal of 0", Goals(-1, 0, -1), {}, 0, 0, 1, 100, true},
        {"a weight goal of 0", Goals(-1, -1, 0), {}, 0, 0, 1, 100, true},
        {"no goal at all", Goals(-1, -1, -1), {{0, 2}}, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int fish = 0;
        float kg = 0;
        // fish and kg are running totals that Count adds to, so they are set to 0 once per case
        // and not once per catch.
        for (auto [species, w] : c.catches) QuestRules::Count(c.task, species, w, fish, kg);
        EXPECT_EQ(fish, c.fish);
        EXPECT_FLOAT_EQ(kg, c.kg);
        QuestRules::Progress p = QuestRules::Compute(c.task, fish, kg);
        EXPECT_NEAR(p.fill, c.fill, 1e-5f);
        EXPECT_EQ(p.percent, c.percent);
        EXPECT_EQ(QuestRules::Reached(c.task, fish, kg), c.reached);
    }
    EXPECT_EQ(QuestRules::Compute(Goals(-1, 3, -1), 2, 0).fishLeft, 1) << "what remains is listed";
}

TEST(QuestRules, TheMoreTimeOfferTheClockLineAndTheNextMap) {
    // The offer stands only below 180 s and above 0; both ends are excluded.
    EXPECT_FALSE(QuestRules::MoreTimeOffered(181));
    EXPECT_FALSE(QuestRules::MoreTimeOffered(180));
    EXPECT_TRUE(QuestRules::MoreTimeOffered(179));
    EXPECT_FALSE(QuestRules::MoreTimeOffered(0)) << "time's up: nothing left to buy into";
    EXPECT_EQ(QuestRules::kMoreTimeSeconds, 600);

    struct Case {
        float left;
        const char* text;
        bool red;
    };
    // From 60 s up the line shows minutes: 90 s is 1.5 and becomes 2, while 150 s is 2.5 and also
    // becomes 2. Below 60 s it shows seconds in red, and "0 s" can still appear before the time is
    // really up.
    const Case cases[] = {{600, "10 min", false}, {90, "2 min", false},  {150, "2 min", false},  // halves to even
                          {60, "1 min", false},   {59.4f, "59 s", true}, {0.4f, "0 s", true},
                          {0, "up", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        QuestRules::TimeLine line = QuestRules::TimeText(c.left, "min", "s", "up");
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.red, c.red);
    }
    // The next map is the quest's number plus one, except after quest 7, which skips 8 and opens
    // 9.
    const std::pair<int, int> next[] = {{0, 1}, {6, 7}, {7, 9}, {8, 9}};
    for (auto [quest, map] : next) EXPECT_EQ(QuestRules::NextMapAfter(quest), map) << quest;
}

// Uses the harness because the expected lines need the loaded translations and gm's weight format.
class QuestText : public ScreensHarness {};

TEST_F(QuestText, TheTaskTextListsEachGoalAboveZeroInGreen) {
    const std::string fish = T("FISH"), roach = T("FISH_ROACH"), pcs = T("PCS"), total = T("TOTAL_WEIGHT");
    EXPECT_EQ(QuestRules::getTaskText(0, 0, -1, 3, -1), fish + " <color=#94E202>3  " + pcs + "</color>\n")
        << "two spaces for any species";
    EXPECT_EQ(QuestRules::getTaskText(0, 0, 0, 1, -1), roach + " <color=#94E202>1 " + pcs + "</color>\n");
    // Two goals give two lines, each with its own line break, and the species is named again on
    // the weight line.
    EXPECT_EQ(QuestRules::getTaskText(5, 9, 0, 2, 2.5f),
              roach + " <color=#94E202>2 " + pcs + "</color>\n" + roach + " " + total + " <color=#94E202>" +
                  gm->ConvertWeight(2.5f) + "</color>\n");
    // Amounts of zero or below drop their line, so a goal that has been overshot leaves no
    // negative remainder in the text.
    EXPECT_EQ(QuestRules::getTaskText(0, 0, -1, 0, -0.5f), "") << "nothing left to catch";
}

}  // namespace
}  // namespace lakeside::test
