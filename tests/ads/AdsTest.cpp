/*
 * Tests the adverts through the running game: full-screen cards between scenes and on the map,
 * rewarded videos, the rate and follow buttons, and the house cards themselves. Each test loads
 * scenes, clicks real buttons and lets game time pass, then looks at the card on screen, the
 * silver balance and the stored preferences. Waits are chosen a little longer than the cover or
 * countdown they have to outlast, so changes to those times have to be carried over here.
 */
#include "settings/SettingsHarness.h"

#include "ads/AdsManager.h"
#include "ads/GetSilverButton.h"
#include "ads/HouseAdvertCard.h"
#include "ads/HouseAdvertising.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "world/MapLocationDetails.h"
#include "world/MapLocationPointer.h"

namespace lakeside::test {

// Adds short cuts for the map and for the card on screen. The manager and the card are asked for
// anew at each call, so no pointer is kept across a scene load or a restart.
class Adverts : public SettingsHarness {
protected:
    AdsManager* ads() const { return AdsManager::Instance(); }
    // Null while no card is shown, which is how the tests check that an advert did not appear.
    GameObject* Card() const { return ads()->house()->card(); }
    // Opens a place's details on the map, as a click on its pin does.
    void OpenPlaceOnMap() {
        // Back to the pins first, as the details' close button does.
        if (auto* open = world->FindObjectOfType<MapLocationDetails>()) {
            open->Close();
            Seconds(1);
        }
        MapLocationPointer* pin = world->FindObjectOfType<MapLocationPointer>();
        // An ASSERT leaves only this helper, not the test that called it; the test runs on with
        // the failure recorded.
        ASSERT_NE(pin, nullptr);
        pin->ShowLocationDetails();
        Frames(1);
    }
    void CloseCard() {
        ASSERT_NE(Card(), nullptr);
        // Closes the card through its component, without going through the close button that the
        // video tests click.
        Card()->GetComponent<HouseAdvertCard>()->Close();
        Frames(1);
    }
    void OpenMap() {
        Load("MainScene");
        Click("Canvas/Contents/MainMenu/Buttons/PlayButton");
        Seconds(1);
    }
};

// Follows one timer through both of its intervals, so the steps build on each other and cannot be
// reordered.
TEST_F(Adverts, TwoMapOpeningsThirtySecondsApartGiveOneCardThenTheRateHolds) {
    OpenMap();
    Seconds(5);  // none in the first seconds of the game
    OpenPlaceOnMap();
    ASSERT_NE(ui->Find("Canvas/AdPanel"), nullptr) << "a cover comes first";
    EXPECT_EQ(Card(), nullptr);
    Seconds(3.1f);
    EXPECT_EQ(ui->Find("Canvas/AdPanel"), nullptr);
    ASSERT_NE(Card(), nullptr);
    // The timer already runs while the cover is up: it was set when the place was opened, so 3.1 s
    // have gone from it by the time the card is checked.
    EXPECT_NEAR(ads()->fullscreenAdShowTimer, AdsManager::kMapInterval - 3.1f, 0.1f);
    CloseCard();
    Seconds(29);
    // About 33 s after the first opening: 3.1 under the cover, 29 waited, and 1 while the helper
    // closes the old details.
    OpenPlaceOnMap();
    Seconds(3.1f);
    EXPECT_EQ(Card(), nullptr) << "thirty seconds later: no second card";
    EXPECT_EQ(ui->Find("Canvas/AdPanel"), nullptr);

    // Once the 120 s are over, a scene change may show one, and then waits 60 s.
    Seconds(90);
    LoadLocation();
    Seconds(3.2f);
    ASSERT_NE(Card(), nullptr);
    EXPECT_NEAR(ads()->fullscreenAdShowTimer, AdsManager::kSceneInterval - 3.2f, 0.1f);
    CloseCard();
    Load("MainScene");
    Seconds(3.2f);
    // Only a few seconds of the 60 have passed since the card in the location, so going back to
    // the menu shows none.
    EXPECT_EQ(Card(), nullptr);
}

// Tries both occasions from the test above, a place on the map and a scene change, and then a
// direct request. Each wait of 4 s is longer than the cover, so a card that was merely late would
// still be caught.
TEST_F(Adverts, APlayerWithNoAdsNeverSeesAnInterstitial) {
    pd().noAds = true;
    OpenMap();
    Seconds(6);
    OpenPlaceOnMap();
    Seconds(4);
    EXPECT_EQ(Card(), nullptr);
    LoadLocation();
    Seconds(4);
    EXPECT_EQ(Card(), nullptr);
    EXPECT_FALSE(ads()->ShowFullScreenAd());
    EXPECT_EQ(ui->Find("Canvas/AdPanel"), nullptr);
}

TEST_F(Adverts, TheVideoPaysFiftySilverAfterItsCountdownWhateverTheButtonSays) {
    Load("MainScene");
    GameObject* button = ui->Find("Canvas/Contents/MainMenu/FreeCoins/WatchButton");
    ASSERT_NE(button, nullptr);
    // A false prize planted on the button. The payment checked below is still 50, so the amount
    // does not come from this field.
    button->GetComponent<GetSilverButton>()->prizeValue = 999;
    const int silver = pd().playerSilverCoins;
    Click("Canvas/Contents/MainMenu/FreeCoins/WatchButton");
    ASSERT_NE(Card(), nullptr);
    EXPECT_EQ(ui->ReadText("Canvas/HouseAdvert/Card/CountdownText"), "Reward in 15 s");
    Seconds(10);
    EXPECT_EQ(ui->ReadText("Canvas/HouseAdvert/Card/CountdownText"), "Reward in 5 s");
    EXPECT_EQ(pd().playerSilverCoins, silver);
    // The extra 0.1 s carries the clock safely past the end of the 15 s countdown.
    Seconds(5.1f);
    EXPECT_EQ(pd().playerSilverCoins, silver + 50);
    Click("Canvas/HouseAdvert/Card/CloseAdvert");
    EXPECT_EQ(Card(), nullptr);
    // The silver arrived when the countdown ended; closing the card afterwards must not pay a
    // second time.
    EXPECT_EQ(pd().playerSilverCoins, silver + 50);

    // Closed before the end, a video pays nothing.
    Click("Canvas/Contents/MainMenu/FreeCoins/WatchButton");
    Seconds(7);
    Click("Canvas/HouseAdvert/Card/CloseAdvert");
    // Makes 7 + 10 = 17 s since the video began, so a countdown that went on after closing would
    // have paid by now.
    Seconds(10);
    EXPECT_EQ(pd().playerSilverCoins, silver + 50);
}

TEST_F(Adverts, OnlyAFewVideosADay) {
    Load("MainScene");
    const int silver = pd().playerSilverCoins;
    // Watches every video of the day to its end, so each pass adds 50 silver and uses up one of
    // the allowance.
    for (int i = 0; i < AdsManager::kRewardedPerDay; ++i) {
        ASSERT_TRUE(ads()->CanShowRewarded()) << i;
        Click("Canvas/Contents/MainMenu/FreeCoins/WatchButton");
        Seconds(15.1f);
        Click("Canvas/HouseAdvert/Card/CloseAdvert");
    }
    EXPECT_EQ(pd().playerSilverCoins, silver + 50 * AdsManager::kRewardedPerDay);
    EXPECT_FALSE(ads()->CanShowRewarded());
    Frames(1);
    auto* watch = ui->Find("Canvas/Contents/MainMenu/FreeCoins/WatchButton")->GetComponent<Button>();
    EXPECT_FALSE(watch->interactable);
    EXPECT_EQ(ui->ReadText("Canvas/Contents/MainMenu/FreeCoins/WatchButton/Prize"), "No more videos today");
    ui->Click("Canvas/Contents/MainMenu/FreeCoins/WatchButton");
    EXPECT_EQ(Card(), nullptr);
    // The count is kept with the day it belongs to: a restart does not reset it.
    Restart();
    EXPECT_EQ(ads()->rewardedLeftToday(), 0);
    // Moves the stored day back by one instead of moving the clock on. The count then belongs to
    // yesterday, and the full allowance returns without another restart.
    PlayerPrefs::SetInt("REWARDED_DAY", PlayerPrefs::GetInt("REWARDED_DAY", 0) - 1);
    EXPECT_EQ(ads()->rewardedLeftToday(), AdsManager::kRewardedPerDay) << "a new day";
}

TEST_F(Adverts, RatingPaysOnceEvenBeforeTheServerClockArrives) {
    ASSERT_EQ(pd().currentTimeUnix, 0);  // offline: no server time yet
    Load("MainScene");
    const int silver = pd().playerSilverCoins;
    Click("Canvas/Contents/MainMenu/FreeCoins/RateButton");
    EXPECT_EQ(opened, "https://lakeside-game.example/");
    EXPECT_EQ(pd().playerSilverCoins, silver + 100);
    // Zero is also what GetInt gives here for a missing entry, so the mark has to be something
    // else even while the server time is still 0.
    EXPECT_NE(PlayerPrefs::GetInt("RATE", 0), 0);
    EXPECT_FALSE(ui->Find("Canvas/Contents/MainMenu/FreeCoins/RateButton")->activeSelf());
    Restart();
    Load("MainScene");
    EXPECT_FALSE(ui->Find("Canvas/Contents/MainMenu/FreeCoins/RateButton")->activeSelf()) << "hidden for good";
    EXPECT_EQ(pd().playerSilverCoins, silver + 100);

    // Follow opens the page and pays nothing; it too is offered once.
    opened.clear();
    Click("Canvas/Contents/MainMenu/FreeCoins/LikeButton");
    // Both buttons lead to the same page, so this check means something only because opened was
    // emptied after the first click.
    EXPECT_EQ(opened, "https://lakeside-game.example/");
    EXPECT_EQ(pd().playerSilverCoins, silver + 100);
    EXPECT_FALSE(ui->Find("Canvas/Contents/MainMenu/FreeCoins/LikeButton")->activeSelf());
}

TEST_F(Adverts, HouseCardsTakeTurnsAndNeedNoNetwork) {
    Load("MainScene");
    HouseAdvertising* house = ads()->house();
    ASSERT_NE(house, nullptr);
    std::vector<HouseAdvertising::CardKind> kinds;
    for (int i = 0; i < 4; ++i) {
        // Read before Show, because showing a card moves the turn on to the next kind.
        kinds.push_back(house->nextCard());
        ads()->LoadInterstitialAd();
        ASSERT_TRUE(house->CanShow(AdvertisingService::Kind::Interstitial));
        // Goes to the house adverts directly, past the manager's waiting times, so that four cards
        // can follow one another at once.
        house->Show(AdvertisingService::Kind::Interstitial, {});
        Frames(1);
        EXPECT_FALSE(ui->ReadText("Canvas/HouseAdvert/Card/Heading").empty());
        EXPECT_FALSE(ui->ReadText("Canvas/HouseAdvert/Card/Body").empty());
        CloseCard();
    }
    EXPECT_EQ(kinds, (std::vector<HouseAdvertising::CardKind>{HouseAdvertising::CardKind::Tip, HouseAdvertising::CardKind::Map,
                                                               HouseAdvertising::CardKind::Species,
                                                               HouseAdvertising::CardKind::Feature}));
}

}  // namespace lakeside::test
