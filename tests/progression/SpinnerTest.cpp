// The prize wheel: when it is due, how it starts, slows and settles, what each prize grants,
// and the window played with the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <set>

#include "core/CatalogLoader.h"
#include "core/ContentError.h"
#include "progression/DailyWheelStatus.h"
#include "progression/PrizeFlight.h"
#include "progression/PrizePool.h"
#include "progression/Spinner.h"
#include "progression/SpinnerItem.h"
#include "progression/SpinnerRules.h"
#include "support/SmallCatalog.h"
#include "../world/ScreensHarness.h"

namespace lakeside::test {
namespace {

namespace R = SpinnerRules;

TEST(SpinnerRules, TheFreeSpinWaitsStrictlyOneDayAndOnlyAMeasuredFlickStarts) {
    EXPECT_FALSE(R::FreeSpinDue(1000, 1000 + 86400)) << "exactly a day is not enough";
    EXPECT_TRUE(R::FreeSpinDue(1000, 1000 + 86401));
    EXPECT_TRUE(R::FreeSpinDue(0, 1798224865)) << "a new profile spins at once";

    // The speed is 25 times the distance: 71 gives 1775 and 299 gives 7475. Both limits are
    // excluded, so 70 and 300 start nothing, and neither does a flick in the opposite direction.
    const std::pair<float, float> flicks[] = {{100, 2500}, {71, 1775}, {299, 7475}};
    for (auto [dx, speed] : flicks) EXPECT_EQ(R::FlickSpeed(dx), speed) << dx;
    for (float dx : {70.f, 300.f, 20.f, -150.f, 900.f}) EXPECT_FALSE(R::FlickSpeed(dx)) << dx;
}

TEST(SpinnerRules, TheStripNeverEndsSlowsAtFiveHundredAndSettlesWithACardUnderThePointer) {
    // A half arriving at 0 goes right behind the other: the strip stays in one piece.
    R::Strip s;
    // At 1000 units per second a step of 0.02 s moves the strip 20 units, taking half1 from 10
    // past 0. It is then placed relative to where half2 now stands; a fixed restart point would
    // leave a gap as wide as the overshoot.
    s.currentSpeed = 1000;
    s.half1 = 10;
    s.half2 = 10 + R::kHalfWidth;
    R::Move(s, 0.02f);
    EXPECT_FLOAT_EQ(s.half2, 10 + R::kHalfWidth - 20);
    EXPECT_FLOAT_EQ(s.half1, s.half2 + R::kHalfWidth);

    const float pointer = Spinner::kPointer;
    for (float start : {1750.f, 2000.f, 2500.f, 3333.f, 4999.f, 7475.f}) {
        SCOPED_TRACE(start);
        R::Strip strip;
        strip.newSpeed = start;
        float t = 0, slowAt = -1;
        R::Settle settle = R::Settle::Moving;
        // The limit of 60 simulated seconds ends the loop if the strip never settles, and the
        // check for Stop below then fails.
        while (settle != R::Settle::Stop && t < 60) {
            R::Move(strip, 0.02f);
            R::Slow(strip, 0.02f);
            // The card is looked up after the move, so its centre matches the positions SettleStep
            // is about to judge. The centre has to be computed from the half that holds the card;
            // with no card it stays empty and the strip keeps running.
            auto at = R::CardUnder(strip, pointer);
            std::optional<float> centre;
            if (at) centre = R::CardCentre(at->half == 0 ? strip.half1 : strip.half2, at->index);
            settle = R::SettleStep(strip, centre, pointer);
            // Notes only the first moment the strip is slow enough to settle. At a start of 2500
            // that is expected after 2500 / 500 = 5 s.
            if (slowAt < 0 && strip.currentSpeed <= R::kSettlingSpeed) slowAt = t;
            t += 0.02f;
            // Either half may be in front, so only the size of the distance between them is
            // compared.
            ASSERT_NEAR(std::fabs(strip.half1 - strip.half2), R::kHalfWidth, 0.5f) << "no gap opens";
        }
        ASSERT_EQ(settle, R::Settle::Stop);
        EXPECT_NEAR(slowAt, start / 500, 0.1f) << "500 units per second per second in effect";
        auto at = R::CardUnder(strip, pointer);
        ASSERT_TRUE(at) << "a card is under the pointer";
        float centre = R::CardCentre(at->half == 0 ? strip.half1 : strip.half2, at->index);
        EXPECT_LE(std::fabs(static_cast<int>(centre) - static_cast<int>(pointer)), 1);
    }
}

TEST(SpinnerRules, SettlingCreepsTowardTheCardAndNeverStopsOnNoCard) {
    struct Case {
        std::optional<float> card;
        R::Settle settle;
        float speed;
    };
    // With the pointer at 105, positions are compared as whole numbers and a difference of 1 is
    // close enough. 103.9 becomes 103, two away, so the strip goes back; 106.9 becomes 106 and
    // stops; 107 is two away on the other side and moves on.
    const Case cases[] = {{std::nullopt, R::Settle::On, 80}, {100.f, R::Settle::Back, -80},
                          {103.9f, R::Settle::Back, -80},    {104.f, R::Settle::Stop, 0},
                          {105.f, R::Settle::Stop, 0},       {106.9f, R::Settle::Stop, 0},
                          {107.f, R::Settle::On, 80},        {300.f, R::Settle::On, 80}};
    for (const Case& c : cases) {
        R::Strip s;
        // A speed of 5 is slow enough to settle; the 11 used at the end is not, even though that
        // card sits exactly under the pointer.
        s.currentSpeed = 5;
        EXPECT_EQ(R::SettleStep(s, c.card, 105.f), c.settle) << c.card.value_or(-1);
        EXPECT_EQ(s.newSpeed, c.speed);
    }
    R::Strip fast;
    fast.currentSpeed = 11;
    EXPECT_EQ(R::SettleStep(fast, 105.f, 105.f), R::Settle::Moving) << "still too fast to settle";
}

class SpinnerGrant : public ScreensHarness {};

TEST_F(SpinnerGrant, EveryPrizeTypeGrantsOnceWhatItNames) {
    PlayerData& p = pd();
    // Boost times are stored as end times, so the clock is set well above 0 and an unused boost
    // measures as 0 seconds left. A two-day prize then changes the measure by exactly 2 * 86400.
    p.currentTimeUnix = 1'000'000;
    auto count = [&](int category) {
        size_t n = 0;
        // The lambda takes its list as auto because the inventory lists hold different element
        // types.
        p.WithList(category, [&](const auto& list) { n = list.size(); });
        return n;
    };
    struct Case {
        int type, value;
        std::function<int()> measure;
        int change;
    };
    // Gear types 1 to 6 go into categories 0 to 5, one lower than the type. Each measure reads the
    // live player data and is called before and after the grant.
    const Case cases[] = {
        {1, 1, [&] { return static_cast<int>(count(0)); }, 1},
        {2, 2, [&] { return static_cast<int>(count(1)); }, 1},
        {3, 1, [&] { return static_cast<int>(count(2)); }, 1},
        {4, 2, [&] { return static_cast<int>(count(3)); }, 1},
        {5, 1, [&] { return static_cast<int>(count(4)); }, 1},
        {6, 1, [&] { return static_cast<int>(count(5)); }, 1},  // the spoon, a lure, in the baits
        {7, 1, [&] { return static_cast<int>(p.PlayerLicense.size()); }, 1},
        {8, 2, [&] { return std::max(0, p.boostXP - p.currentTimeUnix); }, 2 * 86400},
        {9, 3, [&] { return std::max(0, p.boostCoins - p.currentTimeUnix); }, 3 * 86400},
        {10, 50, [&] { return p.playerSilverCoins; }, 50},
        {11, 4, [&] { return p.playerGoldCoins; }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        int before = c.measure();
        size_t notes = p.PlayerQuickNotification.size();
        ASSERT_TRUE(R::Grant(p, *gm, {c.type, c.value}));
        EXPECT_EQ(c.measure() - before, c.change);
        if (c.type >= 7) EXPECT_EQ(p.PlayerQuickNotification.size(), notes + 1) << "its own notification";
    }
    EXPECT_EQ(p.PlayerBaits.back().ID, 1) << "a lure prize lands in the bait list";
    EXPECT_FALSE(R::Grant(p, *gm, {0, 0})) << "None grants nothing";
    // This relies on the loop above, whose type 7 row has already given the player licence 1.
    EXPECT_FALSE(R::Worth(p, {7, 1})) << "a licence already held is worth nothing";
    EXPECT_TRUE(R::Worth(p, {10, 1}));
    EXPECT_FALSE(R::Grant(p, *gm, {1, 99})) << "nor an id the catalog lacks";
}

TEST(PrizePool, TheShippedPoolLoadsAndPaysEveryKindAndABrokenOneNamesItsEntry) {
    Catalogs c = CatalogLoader::Load(LAKESIDE_SOURCE_CONTENT);
    auto pool = PrizePool::Load(LAKESIDE_SOURCE_CONTENT, c);
    ASSERT_GE(pool.size(), 59u);
    std::set<int> types;
    int coins = 0;
    for (const auto& prize : pool) {
        types.insert(prize.prizeType);
        if (prize.prizeType >= 10) ++coins;
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    bool lure = false, bait = false;
    for (const auto& prize : pool)
        if (prize.prizeType == 6) (c.gameBaits[static_cast<size_t>(prize.ItemIdOrValue)].isNaturalBait ? bait : lure) = true;
    EXPECT_TRUE(lure && bait) << "natural baits and lures both";
    EXPECT_GT(coins, 10) << "coins are the common prize";

    Catalogs small = SmallCatalog();
    try {
        // The same pool is loaded against a catalog without its gear. Load must throw, and the
        // message has to name the file and the entry so that whoever edits the content can find
        // it.
        PrizePool::Load(LAKESIDE_SOURCE_CONTENT, small);
        FAIL() << "the shipped pool names gear the small catalog lacks";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("prizes.json: entry "), std::string::npos) << e.what();
    }
}

// The window with the mouse, with a pool of the small catalog's prizes.
class SpinnerWindow : public ScreensHarness {
protected:
    // A last spin of 0 and a clock of 500000 make the free spin due. The test's pool replaces the
    // loaded one before the first Step, so the cards are made from it. Returns null when no wheel
    // was built.
    Spinner* Open(std::vector<Spinner::Prizes> pool) {
        Load(MainScene::kSceneName);
        pd().spinner = 0;
        pd().currentTimeUnix = 500000;
        gm->BuildSpinner(true);
        auto* s = gm->currentSpinner ? gm->currentSpinner->GetComponent<Spinner>() : nullptr;
        if (s) s->prizesList = std::move(pool);
        Step(2);
        return s;
    }
    bool RunToPrize(Spinner* s, float seconds = 30) {
        // Steps until the prize is given or the time runs out; the result tells the two apart, so
        // callers assert it.
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !s->isEndSpinn; ++i) Step();
        return s->isEndSpinn;
    }
    // With 59 copies of one prize the outcome does not depend on where the wheel stops.
    static std::vector<Spinner::Prizes> All(int type, int value) { return std::vector<Spinner::Prizes>(59, {type, value}); }
};

TEST_F(SpinnerWindow, TheButtonSpinsASilverPrizeThatPaysWithTwoNotificationsAndTheDayIsStoredAtOnce) {
    Spinner* s = Open(All(SpinnerItem::SilverCoins, 50));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pd().spinner, 500000);
    EXPECT_EQ(PlayerPrefs::GetString(PlayerData::kDataKey, "").find("\"spinner\":500000") != std::string::npos, true)
        << "stored the moment the wheel opens";
    EXPECT_EQ(Read("Canvas/SpinnerWindow/Card/Strip/Bar1/Card0/Value"), "50");

    PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown("Canvas/SpinnerWindow")) << "the day's prize is not thrown away by Esc";
    EXPECT_EQ(Read("Canvas/SpinnerWindow/Card/Hint"), T("SPINNER_SPIN_FIRST"));

    int silver = pd().playerSilverCoins;
    gm->isShowQuickNotification = true;  // hold the toasts so the queue can be read
    size_t notes = pd().PlayerQuickNotification.size();
    ASSERT_TRUE(ui->Click("Canvas/SpinnerWindow/Card/SpinButton"));
    EXPECT_TRUE(s->isStartSpinn);
    // The speed may be in either field just after the start, so the larger of the two is compared.
    EXPECT_GE(std::max(s->strip.currentSpeed, s->strip.newSpeed), 1980.f) << "the button's speed";
    EXPECT_LT(std::max(s->strip.currentSpeed, s->strip.newSpeed), 5000.f);
    EXPECT_FALSE(Shown("Canvas/SpinnerWindow/Card/SpinButton")) << "hidden while it runs";
    ASSERT_TRUE(RunToPrize(s));
    EXPECT_EQ(pd().playerSilverCoins, silver + 50);
    ASSERT_EQ(pd().PlayerQuickNotification.size(), notes + 2) << "the purse's and the card's";
    // Fills the placeholder the way the game should; a translation without {0} would make replace
    // throw.
    std::string line = T("SILVER_COINS_PRIZE");
    line.replace(line.find("{0}"), 3, "50");
    EXPECT_EQ(pd().PlayerQuickNotification.back().Text, line);
    ASSERT_NE(s->lastSelectedItem, nullptr);
    EXPECT_TRUE(s->lastSelectedItem->selected());
    EXPECT_NE(world->FindObjectOfType<PrizeFlight>(), nullptr);

    ui->Click("Canvas/SpinnerWindow");
    EXPECT_TRUE(Shown("Canvas/SpinnerWindow")) << "a tap before the close hint does nothing";
    StepSeconds(Spinner::kEndOptionsDelay + 0.1f);
    EXPECT_TRUE(Shown("Canvas/SpinnerWindow/Card/CloseText"));
    // A finished wheel refuses another start, so the window cannot pay out again before it is
    // closed.
    EXPECT_FALSE(s->StartSpin(3000)) << "no second spin";
    ui->Click("Canvas/SpinnerWindow");
    Step(2);
    EXPECT_EQ(world->Find("SpinnerWindow"), nullptr);
    EXPECT_EQ(gm->currentSpinner.get(), nullptr);
    EXPECT_EQ(pd().playerSilverCoins, silver + 50) << "paid once";
}

TEST_F(SpinnerWindow, ALicenceThePlayerHoldsIsNotOnTheStrip) {
    pd().AddLicense(1, "Germany");
    std::vector<Spinner::Prizes> pool = All(SpinnerItem::GoldCoins, 1);
    // Every second entry, starting with the first, becomes the licence already held: 30 of 59.
    // Finding none among all the cards of both halves is therefore no matter of luck.
    for (size_t i = 0; i < pool.size(); i += 2) pool[i] = {SpinnerItem::Licence, 1};
    Spinner* s = Open(pool);
    ASSERT_NE(s, nullptr);
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < SpinnerRules::kCardsPerHalf; ++i) EXPECT_NE(s->Card(h, i)->prizeType, SpinnerItem::Licence);
}

TEST_F(SpinnerWindow, AFlickOfAHundredPointsAStepStartsItAtTwentyFiveHundredAndGearJoinsTheInventory) {
    Spinner* s = Open(All(SpinnerItem::Rods, 1));
    ASSERT_NE(s, nullptr);
    size_t rods = pd().PlayerRods.size();
    GameObject* strip = Find("Canvas/SpinnerWindow/Card/Strip");
    Vector2 at = ui->CenterOf(strip);
    // 600 points to the left in 6 steps is 100 per step, and 100 * 25 gives 2500. The speed has
    // begun to fall by the time it is read, so it is only held between 2400 and 2500.
    ui->DragBetween(at, at - Vector2(600, 0), 6);
    ASSERT_TRUE(s->isStartSpinn);
    EXPECT_LE(s->strip.newSpeed, 2500.f);
    EXPECT_GT(s->strip.newSpeed, 2400.f);
    ASSERT_TRUE(RunToPrize(s));
    EXPECT_EQ(pd().PlayerRods.size(), rods + 1);
    EXPECT_EQ(pd().PlayerRods.back().ID, 1);
}

TEST_F(SpinnerGrant, TheMenuLineSaysWhyThereIsNoSpinOrWhenItComes) {
    Load(MainScene::kSceneName);  // no server connection in this game: offline
    EXPECT_EQ(Read("Canvas/Contents/MainMenu/DailyWheelStatus"), T("PRIZE_WHEEL_OFFLINE"));
    // Being offline is reported first, whatever the other arguments say. Once connected, the line
    // says waiting until the third case's flag is set, and only then shows a time: 3661 s is one
    // hour, one minute and one second.
    EXPECT_EQ(DailyWheelStatus::Line(false, false, 0), GameManager::GetText("PRIZE_WHEEL_OFFLINE"));
    EXPECT_EQ(DailyWheelStatus::Line(true, false, 0), GameManager::GetText("PRIZE_WHEEL_WAITING"));
    std::string next = DailyWheelStatus::Line(true, true, 3661);
    EXPECT_NE(next.find("01:01:01"), std::string::npos) << next;
}

}  // namespace
}  // namespace lakeside::test
