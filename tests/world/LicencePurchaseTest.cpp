/*
 * Checks what the map panel does when the player cannot afford a fishing licence. Each case sets
 * the purse, opens the location details through the map pin, presses a buy button and reads the
 * message box that follows. The purse and the licence must come out unchanged.
 */
#include <gtest/gtest.h>

#include "gameui/MessageBox.h"
#include "world/MapLocationDetails.h"
#include "world/WorldContent.h"
#include "ScreensHarness.h"

namespace lakeside::test {
namespace {

class LicencePurchaseTest : public ScreensHarness {
protected:
    void SetUp() override {
        // The base builds the world, so it has to run before content is registered in it.
        ScreensHarness::SetUp();
        RegisterWorldContent(*world, LAKESIDE_SOURCE_CONTENT);  // the map panel and its details
    }
    // The menu on the map panel, with the details of Germany open.
    void OpenGermany() {
        // A reference into the game's own data, so the prices set here are the ones the details
        // card works with.
        LocationsData& germany = gm->locationsData[1];
        germany.levelReq = 1;
        germany.priceLicenceSilver = 1500;
        germany.priceLicenceGold = 15;
        // A Normal trip makes the main scene open on the map panel. Loading resets the type to
        // Start, so it is set again on each call.
        pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Normal;
        Load(MainScene::kSceneName);
        ASSERT_TRUE(ui->Click("Canvas/Contents/Play/Play/Pointer1/Pin"));
        Step(2);
        ASSERT_NE(world->FindObjectOfType<MapLocationDetails>(), nullptr);
    }
    static constexpr const char* kBuy = "Canvas/Contents/Play/Play/LocationDetails/Card/BuyLicense/";
    static constexpr const char* kContents = "Canvas/MessageBox/Window/Contents/";
};

// 6 silver against a price of 1500 leaves 1494 missing; 4 gold against 15 leaves 11. The first
// argument of CoinsNeededText is 0 for silver and 1 for gold.
TEST_F(LicencePurchaseTest, APressOnALicenceTooDearSaysHowManyCoinsAreMissing) {
    struct Case {
        const char* button;
        int silver, gold;
        const char* content;  // the message box content that opens
        std::string needed;
    } cases[] = {
        {"BuySilver", 6, 0, "NoMoreCoinsAddCoins", MapLocationDetails::CoinsNeededText(0, 1494)},
        {"BuyGold", 6, 4, "NoMoreCoins", MapLocationDetails::CoinsNeededText(1, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        pd().playerSilverCoins = c.silver;
        pd().playerGoldCoins = c.gold;
        OpenGermany();
        ASSERT_TRUE(ui->Click(std::string(kBuy) + c.button));
        StepSeconds(0.6f);
        ASSERT_TRUE(Shown(std::string(kContents) + c.content));
        EXPECT_EQ(Read(std::string(kContents) + c.content + "/CoinsNeeded"), c.needed);
        EXPECT_FALSE(pd().checkPlayerLicense(1));
        EXPECT_EQ(pd().playerSilverCoins, c.silver) << "nothing is taken";
        EXPECT_EQ(pd().playerGoldCoins, c.gold);
        ASSERT_TRUE(ui->Click(std::string(kContents) + c.content + "/OkButton"));
        StepSeconds(0.6f);
        // Find rather than Shown: the box must be gone, not just hidden, before the next case
        // opens its own.
        EXPECT_FALSE(Find("Canvas/MessageBox"));
    }
    // The expected texts above come from the same function as the shown ones, so this checks
    // separately that the figure really appears in them.
    EXPECT_NE(MapLocationDetails::CoinsNeededText(0, 1494).find("1494"), std::string::npos);
}

TEST_F(LicencePurchaseTest, ACoinsMessageWithoutAFigureShowsNoEmptyLine) {
    Load(MainScene::kSceneName);
    gm->BuildMessage(MessageBox::NoMoreCoins, "");
    StepSeconds(0.6f);
    ASSERT_TRUE(Shown(std::string(kContents) + "NoMoreCoins"));
    EXPECT_FALSE(Shown(std::string(kContents) + "NoMoreCoins/CoinsNeeded"));
}

}  // namespace
}  // namespace lakeside::test
