// The catch panel: rewards, count-up, records, trip reports, selling and releasing.
#include <string>
#include <vector>

#include "FishScene.h"
#include "core/ICatchTracker.h"
#include "online/ServerManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside::test {

namespace {

// Records what the panel reports, with tournament and quest calls in separate lists so that a test
// can tell which of the two was made.
class TestTracker : public Component, public ICatchTracker {
public:
    std::vector<std::pair<int, float>> caught, quests;
    void SendFishTournament(int fishId, float fishWeight) override { caught.emplace_back(fishId, fishWeight); }
    void updateQuestValues(int fishId, float fishWeight) override { quests.emplace_back(fishId, fishWeight); }
};

// Queued, or already up on the screen.
bool AnyNotificationWith(World& w, const PlayerData& pd, const std::string& part) {
    // Both searches match a part of the text, so words around the looked-for key do not matter.
    for (auto& n : pd.PlayerQuickNotification)
        if (n.Text.find(part) != std::string::npos) return true;
    for (Text* t : w.FindObjectsOfType<Text>())
        if (t->text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// A boost doubles only its own reward, 52 to 104 experience or 11 to 22 coins; the bar's scale
// stays at 140 with or without it.
TEST(CatchRewards, WorkedExampleAndBoosts) {
    struct Case {
        int exp, coins;
        float maxWeight, weight;
        bool xp, coinBoost;
        int wantExp, wantMax, wantCoins;
    } cases[] = {
        {40, 4, 10, 2.57f, false, false, 52, 140, 11},
        {40, 4, 10, 2.57f, true, true, 104, 140, 22},
        {40, 4, 10, 2.57f, true, false, 104, 140, 11},
        // A fish past the species' usual top raises the bar's scale to its experience.
        {40, 4, 1, 30.f, false, false, 190, 190, 94},
    };
    for (auto c : cases) {
        auto r = CatchFishInfoPanel::ComputeRewards(c.exp, c.coins, c.maxWeight, c.weight, c.xp, c.coinBoost);
        EXPECT_EQ(r.exp, c.wantExp) << c.weight;
        EXPECT_EQ(r.expMax, c.wantMax) << c.weight;
        EXPECT_EQ(r.coins, c.wantCoins) << c.weight;
    }
}

TEST_F(FishScene, SellingAfterTheCountUpPaysAndBooksTheCatch) {
    // Read before the panel opens, because the ranking points are already booked on opening, not
    // on selling.
    int silver = pd().playerSilverCoins, exp = pd().playerExp, points = pd().playerPoints, baits = BaitsLeft();
    CatchFishInfoPanel* panel = OpenPanel(2.5712f);
    ASSERT_NE(panel, nullptr);
    Step(kFrame);
    // The weight is cut to two decimals first, so the record, the label and the totals all agree
    // on 2.57.
    EXPECT_FLOAT_EQ(panel->fishWeight, 2.57f);
    EXPECT_EQ(panel->expValue, 52);
    EXPECT_EQ(panel->expMaxValue, 140);
    EXPECT_EQ(panel->coinsValue, 11);
    // 2.57 rounds to 3 points.
    EXPECT_EQ(pd().playerPoints, points + 3);
    ASSERT_EQ(pd().PlayerPersonalRecords.size(), 1u) << "a first catch is a personal record";
    EXPECT_FLOAT_EQ(pd().PlayerPersonalRecords[0].weight, 2.57f);
    EXPECT_FALSE(AnyNotificationWith(*world, pd(), "NEW_PERSONAL_RECORD")) << "silently";

    panel->Sell();  // still counting: nothing happens
    Step(kFrame);
    ASSERT_EQ(Panel(), panel);
    EXPECT_EQ(pd().playerSilverCoins, silver);
    EXPECT_FALSE(panel->sellButton->interactable);

    ASSERT_TRUE(StepUntil([&] { return panel->viewStage == CatchFishInfoPanel::Done; }, 4.f));
    // One more frame after the last stage gives the button and the labels time to follow it.
    Step(kFrame);
    EXPECT_TRUE(panel->sellButton->interactable);
    EXPECT_EQ(panel->weightText->text, "2.57 kg");
    EXPECT_EQ(panel->expValueAddText->text, "52 EXP");
    EXPECT_EQ(panel->prizeValueText->text, "+ 11");
    // The release label shows twice the selling experience, 2 * 52, so the player can compare
    // before choosing.
    EXPECT_EQ(panel->expValueReleaseFishAddText->text, "104 EXP");
    EXPECT_FLOAT_EQ(panel->expProgressBarImage->fillAmount, 52.f / 140.f);

    panel->Sell();
    // The panel closes over the following frames, so its absence and the payout are checked after
    // a short step.
    Step(0.1f);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(pd().playerSilverCoins, silver + 11);
    EXPECT_EQ(pd().playerExp, exp + 52);
    EXPECT_EQ(pd().playerTotalFish, 1);
    EXPECT_FLOAT_EQ(pd().playerTotalFishWeight, 2.57f);
    EXPECT_EQ(BaitsLeft(), baits - 1) << "float fishing uses up one bait, once";
}

TEST_F(FishScene, BoostsDoubleWhatASoldFishPaysAndShowTheirLabels) {
    auto* server = world->CreateObject("ServerManager")->AddComponent<ServerManager>();  // no address: no socket
    server->isLogged = true;
    // A boost holds as long as its stored time is later than the current one, here 5000 against
    // 1000. Both are set before the panel opens because the rewards are worked out then.
    pd().currentTimeUnix = 1000;
    pd().boostXP = pd().boostCoins = 5000;
    int silver = pd().playerSilverCoins, exp = pd().playerExp;
    CatchFishInfoPanel* panel = OpenPanel(2.57f);
    ASSERT_NE(panel, nullptr);
    Step(kFrame);
    EXPECT_EQ(panel->expValue, 104);
    EXPECT_EQ(panel->coinsValue, 22);
    // The doubled values are known from the first frame, but the labels stay hidden until the
    // count-up is done.
    EXPECT_FALSE(panel->BoostXPText->gameObject->activeSelf());
    // Without a socket the session drops its login every frame; hold it up.
    ASSERT_TRUE(StepUntil(
        [&] {
            server->isLogged = true;
            return panel->viewStage == CatchFishInfoPanel::Done;
        },
        4.f));
    EXPECT_TRUE(panel->BoostXPText->gameObject->activeSelf());
    EXPECT_TRUE(panel->BoostCOINSText->gameObject->activeSelf());
    Step(kFrame);
    panel->Sell();
    Step(0.1f);
    // The panel's values are paid as they stand: the boost is already in them and must not be
    // applied a second time.
    EXPECT_EQ(pd().playerSilverCoins, silver + 22);
    EXPECT_EQ(pd().playerExp, exp + 104);
}

TEST_F(FishScene, ReleasingWorksAtOnceForDoubleExperienceAndNoCoins) {
    int silver = pd().playerSilverCoins, exp = pd().playerExp, baits = BaitsLeft();
    CatchFishInfoPanel* panel = OpenPanel(2.57f);
    Step(kFrame);
    // Makes sure the count-up is still running, the stage in which selling would be ignored.
    ASSERT_EQ(panel->viewStage, CatchFishInfoPanel::Weight);
    panel->Release();
    panel->Release();  // a second click while closing counts nothing
    Step(0.1f);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(pd().playerSilverCoins, silver);
    // Twice 52 without any boost, and once only despite the two calls. A released fish still
    // counts in the totals and still costs a bait.
    EXPECT_EQ(pd().playerExp, exp + 104);
    EXPECT_EQ(pd().playerTotalFish, 1);
    EXPECT_FLOAT_EQ(pd().playerTotalFishWeight, 2.57f);
    EXPECT_EQ(BaitsLeft(), baits - 1);
}

TEST_F(FishScene, LeavingWithThePanelOpenIsSafe) {
    ASSERT_NE(OpenPanel(1.5f), nullptr);
    Step(kFrame);
    // There is nothing to compare afterwards: the test passes if tearing down the world with the
    // panel open does not crash.
    world.reset();  // the whole scene goes at once, the angler possibly first
    SUCCEED();
}

// The cases build on each other. The first 2.5 sets the record silently, the second only equals
// it, 3.5 beats it with a toast, and 1 falls short. Halves go to the even number: 2.5 gives 2
// points, 3.5 gives 4.
TEST_F(FishScene, RankingPointsRoundHalvesToEvenAndRecordsNeedAHeavierFish) {
    struct Case {
        float weight;
        int points;
        bool toast;
    } cases[] = {{2.5f, 2, false}, {2.5f, 2, false}, {3.5f, 4, true}, {1.f, 1, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.weight);
        pd().PlayerQuickNotification.clear();
        Step(4.f);  // the last toast is gone
        // Read again in each case, since the points of earlier catches add up.
        int points = pd().playerPoints;
        CatchFishInfoPanel* panel = OpenPanel(c.weight);
        ASSERT_NE(panel, nullptr);
        Step(kFrame);
        EXPECT_EQ(pd().playerPoints, points + c.points);
        EXPECT_EQ(AnyNotificationWith(*world, pd(), "NEW_PERSONAL_RECORD"), c.toast);
        panel->Release();
        Step(0.1f);
    }
    // A better fish replaces the record instead of adding another, so one entry is left after four
    // catches.
    ASSERT_EQ(pd().PlayerPersonalRecords.size(), 1u);
    EXPECT_FLOAT_EQ(pd().PlayerPersonalRecords[0].weight, 3.5f);
}

// The trip type decides whether a catch is reported and by which call, and a private tournament
// also checks the method of the rig. The fixture fishes with natural bait, so methods 0 and 1
// accept the catch while 2 and 7 refuse it.
TEST_F(FishScene, CatchesReachTheTripsTracker) {
    using L = PlayerData::CCurrentLocation;
    struct Case {
        L::LocationType type;
        const char* tracker;
        int method;
        bool counts;
    } cases[] = {
        {L::Normal, "QuestInGame", 0, false},
        {L::Quest, "QuestInGame", 0, true},
        {L::Tournament, "TournamentInScene", 0, true},
        {L::PrivateTournament, "PrivateTournamentInScene", 0, true},
        {L::PrivateTournament, "PrivateTournamentInScene", 1, true},   // natural bait on the rig
        {L::PrivateTournament, "PrivateTournamentInScene", 2, false},  // lures only
        {L::PrivateTournament, "PrivateTournamentInScene", 7, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.tracker) + " method " + std::to_string(c.method));
        GameObject* g = world->CreateObject(c.tracker);
        auto* tracker = g->AddComponent<TestTracker>();
        pd().CurrentLocationInfo.locationType = c.type;
        pd().CurrentLocationInfo.methodFishing = c.method;
        CatchFishInfoPanel* panel = OpenPanel(1.25f);
        ASSERT_NE(panel, nullptr);
        Step(kFrame);
        auto& got = c.type == L::Quest || c.type == L::Normal ? tracker->quests : tracker->caught;
        // Both lists are counted together, so a report that went to the wrong one is caught too.
        ASSERT_EQ(tracker->caught.size() + tracker->quests.size(), c.counts ? 1u : 0u);
        // Comparing the weight exactly works because 1.25 has an exact float value and needs no
        // rounding to two decimals.
        if (c.counts) EXPECT_EQ(got.at(0), std::make_pair(0, 1.25f));
        panel->Release();  // a refused report still lets the fish go as usual
        // Three names repeat between cases, so the old tracker has to go before the next one is
        // created.
        world->Destroy(g);
        Step(0.1f);
        EXPECT_EQ(Panel(), nullptr);
    }
}

}  // namespace lakeside::test
