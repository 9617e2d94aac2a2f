/*
 * Works the map panel as a player would and checks the coins, licences, messages and trip stored
 * in the player data. The fixture hosts the panel in a small scene of its own, where Open() clicks
 * a map's pin and returns the details panel. From there a test buys a licence, steps the time of
 * day or enters the place. Tests that change the player's level behind an open panel must have it
 * refreshed before they look at its buttons.
 */
#include <set>

#include "LakeHarness.h"
#include "core/LevelManager.h"
#include "fishing/ScriptsHandler.h"
#include "equipment/BuyButton.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/UiDriver.h"
#include "world/LocationMap.h"
#include "world/MapLocationDetails.h"
#include "world/MapLocationPointer.h"
#include "world/WeatherManager.h"

namespace lakeside::test {

class Map : public LakeHarness {
protected:
    void SetUp() override {
        // The base set-up creates the world, so it has to come before the scene is registered in
        // it.
        LakeHarness::SetUp();
        // The menu hosts the map panel in its canvas.
        world->RegisterScene("MapHost", [](World& w) {
            GameObject* canvas = w.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            RectTransform::Of(canvas);
            Template::Find("Panel/Play").Instantiate(&canvas->transform);
        });
        Load("MapHost");
        ui = std::make_unique<UiDriver>(*world);
    }
    MapLocationDetails* Open(int map) {
        // A failed click is recorded but does not stop the test, and the search below may then
        // return null, so callers assert on the result.
        EXPECT_TRUE(ui->Click("Canvas/Play/Pointer" + std::to_string(map) + "/Pin"));
        Frames(2);
        return world->FindObjectOfType<MapLocationDetails>();
    }
    MapLocationPointer* Pointer(int map) {
        return ui->Find("Canvas/Play/Pointer" + std::to_string(map))->GetComponent<MapLocationPointer>();
    }
    // Long waits in quarter-second frames; the timers still fire on time.
    void Coarse(float seconds) {
        // Five seconds, for example, take 20 steps instead of the 300 that Seconds() would run.
        for (float t = 0; t < seconds; t += 0.25f) world->Step(0.25f);
    }
    std::unique_ptr<UiDriver> ui;
};

TEST_F(Map, BuyingALicenceWithEnoughSilverOpensThePlaceAtOnce) {
    pd().playerLevel = 5;
    // Enough for the price of 1500, leaving the 500 checked after the purchase.
    pd().playerSilverCoins = 2000;
    MapLocationDetails* d = Open(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mapId, 1);
    EXPECT_EQ(d->nameText->text, "GERMANY");
    EXPECT_TRUE(d->buyLicensePanel->activeSelf());
    EXPECT_FALSE(d->buttonEnter->interactable);
    EXPECT_EQ(d->buyButtons[0]->value, 1500);
    EXPECT_EQ(d->buyButtons[1]->value, 15);
    EXPECT_FALSE(d->buyButtons[0]->isLocked);
    // Icon 0 marks a map without a licence and icon 1 one that has it, as the same check after the
    // purchase shows.
    EXPECT_EQ(Pointer(1)->pointerImage->sprite, Pointer(1)->pointerIcons[0]);
    EXPECT_FALSE(ui->Find("Canvas/Play/Pointer0")->activeSelf()) << "the map's own items hide behind the details";

    ASSERT_TRUE(ui->Click("Canvas/Play/LocationDetails/Card/BuyLicense/BuySilver"));
    EXPECT_EQ(pd().playerSilverCoins, 500);
    EXPECT_TRUE(pd().checkPlayerLicense(1));
    EXPECT_FALSE(d->buyLicensePanel->activeSelf());
    EXPECT_TRUE(d->buttonEnter->interactable);
    EXPECT_EQ(Pointer(1)->pointerImage->sprite, Pointer(1)->pointerIcons[1]);
    EXPECT_TRUE(pd().PlayerMessges.empty());
}

TEST_F(Map, RefusedPurchasesQueueTheRightMessageAndTakeNothing) {
    struct Case {
        // In coinsType 0 is silver and 1 is gold, while 7 stands for a purse that does not exist.
        int level, silver, gold, coinsType;
        int message;  // -1: none
        // For coins this is the text for the missing amount, 1500 - 100 = 1400 silver or 15 - 10 =
        // 5 gold. For the level it is the level required.
        std::string option;
    } cases[] = {
        {5, 100, 0, 0, 1, MapLocationDetails::CoinsNeededText(0, 1400)},  // level fine, too few silver coins
        {3, 5000, 0, 0, 2, "4"},                                          // level too low for silver
        {3, 0, 10, 1, 0, MapLocationDetails::CoinsNeededText(1, 5)},      // too few gold coins
        {5, 5000, 0, 7, -1, ""},                                          // no such purse
    };
    MapLocationDetails* d = Open(1);
    ASSERT_NE(d, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " purse " << c.coinsType);
        // Emptied for each case, so that the single message expected below must come from this
        // purchase.
        pd().PlayerMessges.clear();
        pd().playerLevel = c.level;
        pd().playerSilverCoins = c.silver;
        pd().playerGoldCoins = c.gold;
        // Called directly and not through a click, so a locked button cannot hide the refusal
        // under test.
        d->BuyLicense(c.coinsType);
        EXPECT_FALSE(pd().checkPlayerLicense(1));
        EXPECT_EQ(pd().playerSilverCoins, c.silver);
        EXPECT_EQ(pd().playerGoldCoins, c.gold);
        if (c.message < 0) {
            EXPECT_TRUE(pd().PlayerMessges.empty());
        } else {
            ASSERT_EQ(pd().PlayerMessges.size(), 1u);
            EXPECT_EQ(pd().PlayerMessges[0].messageTypeID, c.message);
            EXPECT_EQ(pd().PlayerMessges[0].optionText, c.option);
        }
    }
    // A low level locks the silver button and names the level; gold still buys.
    pd().playerLevel = 3;
    pd().playerGoldCoins = 20;
    // The level was changed while the panel was open, so the lock and the level text have to be
    // worked out again.
    d->CheckLevelAndLicense();
    EXPECT_TRUE(d->buyButtons[0]->isLocked);
    EXPECT_TRUE(d->unlockLevelInfoText->gameObject->activeSelf());
    // The leading space keeps a number such as 14 from matching.
    EXPECT_NE(d->unlockLevelInfoText->text.find(" 4"), std::string::npos);
    d->BuyLicense(1);
    EXPECT_TRUE(pd().checkPlayerLicense(1));
    // 20 - 15 = 5, bought at level 3 although silver needs level 4.
    EXPECT_EQ(pd().playerGoldCoins, 5);
}

TEST_F(Map, ProposalsCycleUntilThePlayerPicksTheTimeOfDay) {
    MapLocationDetails* d = Open(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dayType, MapLocationDetails::Sunset) << "one automatic step after noon";
    EXPECT_EQ(d->unlockLevelInfoText->text, "") << "a free map names no level";
    EXPECT_TRUE(d->buttonEnter->interactable) << "the first map's licence comes with a new profile";
    EXPECT_FALSE(ui->Find("Canvas/Play/Pointer1")->activeSelf()) << "the map's pointers hide behind the panel";
    // Asking for a second map while the details are open must not create another panel.
    Pointer(1)->ShowLocationDetails();
    Frames(2);
    EXPECT_EQ(world->FindObjectsOfType<MapLocationDetails>().size(), 1u);

    std::set<int> seen;
    // Samples the proposed weather every 5 s over 24 * 5 = 120 s of game time.
    for (int i = 0; i < 24; ++i) {
        Coarse(5);
        seen.insert(d->weatherType);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1})) << "rain and storm are never proposed";
    d->dayType = MapLocationDetails::Sunset;
    // Three steps lead back to the start of the cycle. They also count as the player's choice,
    // which the wait below relies on.
    for (int i = 0; i < 3; ++i) d->NextDayStage();
    EXPECT_EQ(d->dayType, MapLocationDetails::Sunset);
    EXPECT_EQ(d->timeText->text, GameManager::GetText("SUNSET"));
    Coarse(25);
    EXPECT_EQ(d->dayType, MapLocationDetails::Sunset) << "the player's choice stops the cycling";

    d->Close();
    // The panel is looked for only after a second of frames, not straight after Close().
    Seconds(1);
    EXPECT_EQ(world->FindObjectOfType<MapLocationDetails>(), nullptr);
    EXPECT_TRUE(ui->Find("Canvas/Play/Pointer1")->activeSelf());
}

TEST_F(Map, EnteringWritesTheTripAndLoadsThePlace) {
    // A marker value set beforehand, to show that entering does not reset the whole trip.
    pd().CurrentLocationInfo.questID = 42;
    MapLocationDetails* d = Open(0);
    ASSERT_NE(d, nullptr);
    d->NextDayStage();  // sunset -> noon
    // Set by hand so the result does not depend on which weather was being proposed.
    d->weatherType = MapLocationDetails::CloudySun;
    ASSERT_TRUE(ui->Click("Canvas/Play/LocationDetails/Card/Enter"));
    const auto& trip = pd().CurrentLocationInfo;
    EXPECT_EQ(trip.mapID, 0);
    EXPECT_EQ(trip.locationType, PlayerData::CCurrentLocation::Normal);
    EXPECT_EQ(trip.dayType, PlayerData::CCurrentLocation::Noon);
    EXPECT_EQ(trip.weatherType, PlayerData::CCurrentLocation::CloudySun);
    EXPECT_EQ(trip.questID, 42) << "the trip's other fields are left alone";
    // The trip is checked above before any frame runs, since entering writes it at once, and these
    // frames then bring in the new scene.
    Frames(3);
    EXPECT_EQ(world->sceneName(), "Location_Poland");
    ASSERT_NE(ScriptsHandler::Instance(), nullptr);
    EXPECT_EQ(ScriptsHandler::Instance()->levelManager->mapID, 0);
    auto* wm = world->FindObjectOfType<WeatherManager>();
    ASSERT_NE(wm, nullptr);
    // The trip's choices reach the new scene's weather manager as plain numbers, CloudySun and
    // Noon both being 1.
    EXPECT_EQ(wm->weatherType, 1);
    EXPECT_EQ(wm->dayType, 1);
}

}  // namespace lakeside::test
