/*
 * Checks how overload wears the tackle and what a worn-out piece costs the angler. The overload
 * tests write loads into the rod and call OverloadWatch themselves, one fixed step at a time, so
 * the seconds are counted without the world running. The others bring a piece close to its end,
 * cause one more point of wear through add_damegeLine, add_damegeRod or a hooked fish, and step
 * the world so the consequences reach the rod and the profile. Messages are cleared just before,
 * so the one found afterwards belongs to that loss.
 */
#include <gtest/gtest.h>

#include "FightScene.h"
#include "localisation/LanguageManager.h"
#include "gameui/Warningsinfo.h"

namespace lakeside::test {

namespace {

// The loads the panel shows: the rod in hand's.
FightLoads& ShownLoads(ReelRollPanel* panel, Rod* rod) {
    // The panel reads the loads through the rod it was given, so a write through the returned
    // reference is what OverloadWatch sees next.
    panel->ShowLoadsOf(rod);
    return rod->fightLoads;
}

// Seconds of continuous overload until each of the first `n` wear points of `category`.
std::vector<float> DamageTimes(FightScene* s, ReelRollPanel* panel, Rod* (FightScene::*rod)() const, int category,
                               int uid, float seconds, void (*load)(FightLoads&), float dt,
                               PlayerData::CItem* (FightScene::*owned)(int, int)) {
    std::vector<float> times;
    int last = (s->*owned)(category, uid)->wear;
    // The small allowance keeps rounding in i * dt from dropping the last step.
    for (int i = 1; i * dt <= seconds + 1e-4f; ++i) {
        // The load is written again before every watch, so the overload has no gap.
        load(ShownLoads(panel, (s->*rod)()));
        panel->OverloadWatch(dt);
        // Looked up afresh each time, since wear can remove the item; once it is gone no further
        // times are noted.
        PlayerData::CItem* it = (s->*owned)(category, uid);
        if (it && it->wear != last) {
            times.push_back(i * dt);
            last = it->wear;
        }
    }
    return times;
}

}  // namespace

// Makes the two protected members public here, so that pointers to them can be handed to
// DamageTimes, which is not part of the fixture.
class WearScene : public FightScene {
public:
    using FightScene::Owned;
    using FightScene::rod;
};

TEST_F(WearScene, OverloadDamagesAfterThreeSecondsThenEverySecondAndTheLineSnapsAfterFive) {
    Build();
    CastOut();
    player->messageBoxLock = true;
    const float dt = world->clock.fixedDeltaTime;
    struct Case {
        const char* name;
        int category;
        void (*load)(FightLoads&);
        std::vector<float> expected;
    } cases[] = {
        {"rod", 0, [](FightLoads& l) { l.rodLoad = 0.81f; }, {3.f, 4.f, 5.f}},
        {"reel", 1, [](FightLoads& l) { l.reelLoad = 0.9f; }, {3.f, 4.f, 5.f}},
        // A shown tension of exactly 1.0 (line tension 2) is an overload.
        {"line", 2, [](FightLoads& l) { l.lineTension = 1.f; }, {5.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownLoads(panel(), rod()) = FightLoads{};
        // One step with all loads at zero ends the overload of the case before; otherwise its
        // timers would run on into this one.
        panel()->OverloadWatch(dt);  // timers back to their start
        // 5.5 s takes in the third point at 5 s and stops short of a fourth at 6 s. A line loses
        // its first point only at 5 s, so it has just one.
        auto times = DamageTimes(this, panel(), &WearScene::rod, c.category, ActiveUid(c.category), 5.5f, c.load, dt,
                                 &WearScene::Owned);
        ASSERT_EQ(times.size(), c.expected.size());
        // Time advances in whole steps, so a point may fall one step beside the exact second.
        for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.expected[i], dt * 1.01f);
    }
}

TEST_F(WearScene, InterruptedOverloadStartsOverAndTheThresholdIsNotAnOverload) {
    Build();
    player->messageBoxLock = true;
    const float dt = world->clock.fixedDeltaTime;
    int uid = ActiveUid(0);
    auto run = [&](float seconds, float load) {
        // Rounded to whole steps, so run(dt, ...) is exactly one.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
            ShownLoads(panel(), rod()).rodLoad = load;
            panel()->OverloadWatch(dt);
        }
    };
    // Just short of the 3 s at which the first point of wear falls.
    run(2.9f, 0.9f);
    EXPECT_TRUE(Warningsinfo::isRodWarning);
    run(dt, 0.8f);  // exactly 0.8 is no overload
    EXPECT_FALSE(Warningsinfo::isRodWarning);
    EXPECT_FLOAT_EQ(panel()->rodWarningTimer, 3.f);
    // Together with the first run this makes 5.8 s of overload, yet the wear is still 100: the
    // single step at 0.8 set the timer back to 3.
    run(2.9f, 0.9f);
    EXPECT_EQ(Owned(0, uid)->wear, 100);
    // Now 3.1 s without a break, which costs exactly one point.
    run(0.2f, 0.9f);
    EXPECT_EQ(Owned(0, uid)->wear, 99);
}

TEST_F(WearScene, LineAtConditionFiveSnapsCostsTheFishAndItsTackleButStays) {
    Build();
    CastOut();
    player->messageBoxLock = true;
    int line = ActiveUid(2), hook = ActiveUid(3), bait = ActiveUid(5), flt = ActiveUid(4);
    Owned(2, line)->wear = 5;
    ASSERT_NE(HookFish(1.5f), nullptr);
    // Counted after the strike, so anything hooking itself uses up stays out of the sums below.
    int lineUnits = Owned(2, line)->Ilosc, hooks = Owned(3, hook)->Ilosc, baits = Owned(5, bait)->Ilosc,
        floats = Owned(4, flt)->Ilosc;
    pd().PlayerMessges.clear();
    panel()->add_damegeLine();
    Step(0.1f);
    EXPECT_FALSE(rod()->fish);
    ASSERT_NE(Owned(2, line), nullptr);
    EXPECT_TRUE(Owned(2, line)->isActive);
    EXPECT_EQ(Owned(2, line)->wear, 4);
    EXPECT_EQ(Owned(2, line)->Ilosc, lineUnits - 3);  // 2 for the loss, 1 for the reset
    EXPECT_EQ(Owned(3, hook)->Ilosc, hooks - 1);
    EXPECT_EQ(Owned(5, bait)->Ilosc, baits - 1);
    // Losing the float is left to chance, so either outcome is accepted.
    int floatsLost = floats - Owned(4, flt)->Ilosc;
    EXPECT_TRUE(floatsLost == 0 || floatsLost == 1);
    ASSERT_EQ(pd().PlayerMessges.size(), 1u);
    EXPECT_EQ(pd().PlayerMessges[0].damegeItemCategoryID, 2);
    EXPECT_EQ(pd().PlayerMessges[0].optionText, "");
}

TEST_F(WearScene, LineAtConditionOneIsDestroyedAndTheStarterLineGoesOn) {
    GameObject* lang = nullptr;
    Build();
    lang = world->CreateObject("LanguageManager");
    auto* lm = lang->AddComponent<LanguageManager>();
    lm->languages = {{"English", 0, {{"LINE_DESTROYED", "The line is worn out"}}}};
    // The languages were written directly, so the index has to be rebuilt before the text can be
    // found by its key.
    lm->RebuildIndex();
    pd().PlayerLines[0].isActive = false;
    // Line id 1 with 100 units, unique id 300 and condition 1, so the next point of wear is its
    // last.
    pd().PlayerLines.push_back({1, 100, 300, 1, true});
    player->ReLoadRod();
    Step(1.f);
    CastOut();
    player->messageBoxLock = true;
    int hook = ActiveUid(3), bait = ActiveUid(5);
    ASSERT_NE(HookFish(1.5f), nullptr);
    int hooks = Owned(3, hook)->Ilosc, baits = Owned(5, bait)->Ilosc;
    // The reference turns false once its object is destroyed, which is how the test below tells a
    // rebuilt rod from the old one.
    Ref<GameObject> oldRod(rod()->gameObject);
    pd().PlayerMessges.clear();
    panel()->add_damegeLine();
    Step(1.f);
    EXPECT_EQ(Owned(2, 300), nullptr);
    // Unique id 0 is the starter line, active again though it was switched off above.
    EXPECT_EQ(ActiveUid(2), 0);
    EXPECT_FALSE(oldRod);  // rebuilt
    ASSERT_NE(rod(), nullptr);
    EXPECT_FALSE(rod()->fish);
    // No CutTheFish losses: the hook and bait stay.
    EXPECT_EQ(Owned(3, hook)->Ilosc, hooks);
    EXPECT_EQ(Owned(5, bait)->Ilosc, baits);
    ASSERT_EQ(pd().PlayerMessges.size(), 1u);
    EXPECT_EQ(pd().PlayerMessges[0].damegeItemCategoryID, 2);
    EXPECT_EQ(pd().PlayerMessges[0].optionText, "The line is worn out");
}

TEST_F(WearScene, BulletProofRodComesBackNewAndStaysInHand) {
    Build();
    // Only entry 1 is changed, so the starter rod with id 0 stays an ordinary one.
    gm->gameRods[1].bulletProff = true;
    pd().PlayerRods[0].isActive = false;
    pd().PlayerRods.push_back({1, 1, 400, 1, true});
    player->ReLoadRod();
    Step(1.f);
    CastOut();
    player->messageBoxLock = true;
    ASSERT_NE(HookFish(1.5f), nullptr);
    Ref<GameObject> sameRod(rod()->gameObject);
    pd().PlayerMessges.clear();
    // Condition 1 falls to 0, but this rod returns to 100 instead of being removed.
    panel()->add_damegeRod();
    Step(1.f);
    ASSERT_NE(Owned(0, 400), nullptr);
    EXPECT_EQ(Owned(0, 400)->wear, 100);
    EXPECT_TRUE(Owned(0, 400)->isActive);
    // Still the same object: mending does not rebuild the rod, though the fish is lost all the
    // same.
    EXPECT_TRUE(sameRod);
    EXPECT_FALSE(rod()->fish);
    ASSERT_EQ(pd().PlayerMessges.size(), 1u);
    EXPECT_EQ(pd().PlayerMessges[0].damegeItemCategoryID, 0);
}

TEST_F(WearScene, PackOfTenHooksAtConditionZeroGivesAFreshHookAndLosesTheFish) {
    Build();
    pd().PlayerHooks[0].isActive = false;
    // Ten hooks with the current one at condition 1; hooking a fish costs that last point.
    pd().PlayerHooks.push_back({1, 10, 401, 1, true});
    player->ReLoadRod();
    Step(1.f);
    CastOut();
    player->messageBoxLock = true;
    pd().PlayerMessges.clear();
    // The result is not asserted, because this strike is meant to end without a fish.
    HookFish(1.5f);
    Step(0.1f);
    ASSERT_NE(Owned(3, 401), nullptr);
    // One hook is used up, 10 - 1 = 9, and the next in the pack starts at 100.
    EXPECT_EQ(Owned(3, 401)->Ilosc, 9);
    EXPECT_EQ(Owned(3, 401)->wear, 100);
    EXPECT_FALSE(rod()->fish);
    ASSERT_EQ(pd().PlayerMessges.size(), 1u);
    EXPECT_EQ(pd().PlayerMessges[0].damegeItemCategoryID, 3);
}

TEST_F(WearScene, HookingWearsTheLureInSpinningAndAWornLureIsRemoved) {
    Build(true);
    CastOut();
    player->messageBoxLock = true;
    // 77 is the spoon that Build(true) puts on the line; the strike takes its last point.
    Owned(5, 77)->wear = 1;
    pd().PlayerMessges.clear();
    HookFish(1.5f);
    Step(1.f);
    EXPECT_EQ(Owned(5, 77), nullptr);
    ASSERT_EQ(pd().PlayerMessges.size(), 1u);
    // Lures are kept in list 5 with the natural baits, but the message about one carries category
    // 6.
    EXPECT_EQ(pd().PlayerMessges[0].damegeItemCategoryID, 6);
    EXPECT_FALSE(rod()->fish);
}

}  // namespace lakeside::test

namespace lakeside::test {

// The starter rod cannot be taken away: worn out, it comes back mended on the rebuilt rod
// instead of breaking again every second.
TEST_F(WearScene, WornOutStarterRodIsMendedNotLeftBroken) {
    Build();
    CastOut();
    player->messageBoxLock = true;
    // Unique id 0 marks the starter rod, the one that must stay in the profile.
    ASSERT_EQ(ActiveUid(0), 0);
    Owned(0, 0)->wear = 1;
    pd().PlayerMessges.clear();
    panel()->add_damegeRod();
    Step(1.f);
    ASSERT_NE(Owned(0, 0), nullptr);
    EXPECT_EQ(Owned(0, 0)->wear, 100);
    EXPECT_TRUE(Owned(0, 0)->isActive);
    // A rod that went on breaking would leave further messages during the second just stepped.
    ASSERT_EQ(pd().PlayerMessges.size(), 1u);
    EXPECT_EQ(pd().PlayerMessges[0].damegeItemCategoryID, 0);
    ASSERT_NE(rod(), nullptr);
}

}  // namespace lakeside::test
