/*
 * Runs a live game object through simulated time and checks what it leaves behind: formatted text,
 * queued notices and messages, the ban shutdown and the water waves. MakeGame() comes before any
 * use of gm or pd(), and Step(seconds) moves the world's clock, so the expected results depend on
 * the sum of the steps. Lambdas wrapped by Template stand in for prefabs and let a test count or
 * inspect what gets spawned.
 */
#include "core/LevelManager.h"
#include "fishing/ScriptsHandler.h"
#include "online/ServerManager.h"
#include "gameui/QuickNotification.h"
#include "support/CoreFixture.h"

using namespace lakeside;

class GameState : public test::CoreFixture {};

TEST_F(GameState, HelpersFormatParseMapAndRound) {
    MakeGame();
    EXPECT_EQ(gm->ConvertWeight(1.5f), "1.50 kg");
    // Unit 1 switches the output to pounds: 1.5 kg times 2.2046 is 3.307, shown with two decimals
    // as 3.31.
    gm->_playerData.weight_unit = 1;
    EXPECT_EQ(gm->ConvertWeight(1.5f), "3.31 lb");
    struct P {
        const char* text;
        float value;
    };
    // Outer spaces and exponents are accepted, but the whole text must be a plain decimal number.
    // Anything else gives -1, even "nan" and "0x10", which the C library's strtof would take.
    for (const P& p : {P{"2.5", 2.5f}, P{"-0.75", -0.75f}, P{"1e3", 1000.f}, P{" 7 ", 7.f}, P{"1,5", -1.f},
                       P{"abc", -1.f}, P{"", -1.f}, P{"nan", -1.f}, P{"0x10", -1.f}, P{"1.2.3", -1.f}})
        EXPECT_EQ(GameManager::ParseFloat(p.text), p.value) << p.text;
    EXPECT_FLOAT_EQ(GameManager::Map(0, 10, 0, 100, 15), 150.f);  // no clamping
    struct R {
        double in;
        int digits;
        double out;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. 1.25 is exact in binary and
    // therefore a real tie, which ends at 1.2.
    for (const R& r : {R{2.5, 0, 2}, R{3.5, 0, 4}, R{-2.5, 0, -2}, R{1.25, 1, 1.2}, R{2.567, 2, 2.57}})
        EXPECT_DOUBLE_EQ(ScriptsHandler::Round(r.in, r.digits), r.out) << r.in;
}

TEST_F(GameState, TheFirstGameStateSurvivesScenesAndALaterOneRemovesItself) {
    // The second scene brings a GameManager of its own, so loading it creates the duplicate that
    // has to disappear.
    world->RegisterScene("Other", [](World& w) {
        w.CreateObject("GameManager")->AddComponent<GameManager>(test::SmallCatalog());
    });
    MakeGame();
    Step(0.1f);
    pd().playerSilverCoins = 321;
    world->LoadScene("Other");
    Step(0.1f);
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(GameManager::Instance()->_playerData.playerSilverCoins, 321);
    EXPECT_EQ(world->FindObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(GameState, ClockTicksEverySecond) {
    MakeGame();
    Step(0.02f);
    // 3.02 s pass in total, which holds three whole seconds, so 1000 becomes 1003.
    pd().currentTimeUnix = 1000;
    Step(3.f);
    EXPECT_EQ(pd().currentTimeUnix, 1003);
}

TEST_F(GameState, QuickNotificationsAreShownOneAtATimeInOrder) {
    MakeGame();
    world->CreateObject("Canvas");
    gm->quickNotification = Template("Toast", [](World& w, Transform* parent) {
        auto* g = w.CreateObject("Toast", parent);
        // The first notice is checked after 0.55 s, inside its one second, and the second after
        // 1.15 s, once the first has expired.
        g->AddComponent<QuickNotification>()->showSeconds = 1.f;
        return g;
    });
    Step(0.02f);
    // Empties the queue after start-up so that only the two notices below are counted.
    pd().PlayerQuickNotification.clear();
    gm->BuildQuickNotification("a", "first");
    gm->BuildQuickNotification("b", "second");
    Step(0.05f);
    auto toasts = [&] { return world->FindObjectsOfType<QuickNotification>(); };
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->text, "first");
    // An entry leaves the queue when it goes on screen, not when it expires, so one of the two is
    // still waiting here.
    EXPECT_EQ(pd().PlayerQuickNotification.size(), 1u);
    Step(0.5f);
    EXPECT_EQ(toasts()[0]->text, "first");
    Step(0.6f);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->text, "second");
    EXPECT_TRUE(pd().PlayerQuickNotification.empty());
}

TEST_F(GameState, ABanShowsOneNoticeAndClosesTenSecondsLater) {
    MakeGame();
    world->CreateObject("Canvas");
    int notices = 0;
    gm->banNotification = Template("Ban", [&](World& w, Transform* parent) {
        ++notices;
        return w.CreateObject("BanNotice", parent);
    });
    auto* sm = world->CreateObject("ServerManager")->AddComponent<ServerManager>();
    Step(0.5f);
    EXPECT_EQ(notices, 0);
    // The ten seconds run from here: after 9.5 s the game is blocked but still open, and after
    // 10.1 s it asks to quit. The flag stays set throughout, so a count of 1 shows that the notice
    // is not rebuilt every frame.
    sm->isBaned = true;
    Step(9.5f);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(gm->isBanedBlockGame);
    EXPECT_FALSE(world->quitRequested());
    Step(0.6f);
    EXPECT_TRUE(world->quitRequested());
    sm->isBaned = false;
    Step(0.1f);
    EXPECT_FALSE(gm->isBanedBlockGame);
    EXPECT_EQ(world->Find("BanNotice"), nullptr);
}

TEST_F(GameState, MessagesQueueWithTheirValues) {
    MakeGame();
    gm->BuildMessage(2, "7");
    // The first argument here is an item category, not a message type as in BuildMessage. This
    // builder sets type 3 itself, and the next one sets type 4.
    gm->BuildMessageDamageItem(4, "extra");
    gm->BuildMessageBoxItemOfOut(3, 4, 0);
    const auto& q = pd().PlayerMessges;
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].messageTypeID, 2);
    EXPECT_EQ(q[0].optionText, "7");
    EXPECT_EQ(q[1].messageTypeID, 3);
    EXPECT_EQ(q[1].damegeItemCategoryID, 4);
    EXPECT_EQ(q[2].messageTypeID, 4);
    EXPECT_EQ(q[2].OutOfAmountItemCategoryID, 3);
    EXPECT_EQ(q[2].oldItemID, 4);
    EXPECT_EQ(q[2].newItemID, 0);
}

TEST_F(GameState, TheHubMakesAtMostOneRingWaveEveryHalfSecond) {
    MakeGame();
    auto* water = world->CreateObject("Water");
    // The water must exist, with its tag, before the hub is added, because the hub is expected to
    // be ready and to hold it before any step has run.
    water->tag = "Water";
    water->transform.localPosition = {0, 1.5f, 0};
    auto* hubObject = world->CreateObject("Hub");
    auto* level = hubObject->AddComponent<LevelManager>();
    level->mapID = 1;
    auto* hub = hubObject->AddComponent<ScriptsHandler>();
    int waves = 0;
    Vector3 at;
    hub->waterWavePrefab = Template("Wave", [&](World& w, Transform*) {
        ++waves;
        auto* g = w.CreateObject("Wave");
        return g;
    });
    EXPECT_TRUE(hub->isready);
    EXPECT_EQ(hub->water.get(), water);
    EXPECT_EQ(hub->levelManager, level);
    Step(0.02f);
    hub->MakeWaterWave({3, 0, 4});
    EXPECT_EQ(waves, 0);  // none in the first half second
    Step(0.5f);
    hub->MakeWaterWave({3, 0, 4});
    // This second call at the same moment falls inside the new half second, so the count stays at
    // 1.
    hub->MakeWaterWave({3, 0, 4});
    EXPECT_EQ(waves, 1);
    at = world->Find("Wave")->transform.position();
    // The height comes from the water, not from the caller's y of 0: 1.5 plus 0.02 gives 1.52. x
    // is taken from the call.
    EXPECT_FLOAT_EQ(at.y, 1.52f);
    EXPECT_FLOAT_EQ(at.x, 3.f);
    // The level copies the map's fish list.
    ASSERT_EQ(level->normalFish.size(), 2u);
    // Changes the level's copy only. With a shared list the 99 would show up in gm->fishLocation
    // and reach whatever else reads that map.
    level->normalFish[0].weight.y = 99;
    EXPECT_EQ(gm->fishLocation[1].fishes[0].weight.y, 1.f);
}
