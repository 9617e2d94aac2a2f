/*
 * Drives the player header and the panels opened from it by writing to the shared player data,
 * running frames and reading the canvas. The header and the open profile card pick up changed data
 * by themselves, so the tests change pd() and step instead of calling a refresh. Data that decides
 * what the scene shows on arrival, above all the location type, has to be in place before the
 * scene loads. The name tests follow a change from the panel into the same player data, where it
 * is counted and paid.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "progression/BoostProfile.h"
#include "progression/EnterNameUI.h"
#include "progression/LevelUp.h"
#include "progression/LicenceProfile.h"
#include "progression/PlayerHeader.h"
#include "progression/PlayerProfile.h"
#include "../world/ScreensHarness.h"

namespace lakeside::test {
namespace {

class HeaderAndProfileTest : public ScreensHarness {
protected:
    // The menu on the map panel, where the header shows.
    PlayerHeader* Menu() {
        // Has to come before Load: with the location type Start the same scene comes up with the
        // header hidden.
        pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Normal;
        Load(MainScene::kSceneName);
        return world->FindObjectOfType<PlayerHeader>();
    }
    size_t LevelUps() { return world->FindObjectsOfType<LevelUp>().size(); }
    EnterNameUI* OpenNamePanel(PlayerHeader* h) {
        // The Step gives the new panel its first frame, so its button and price are already set
        // when a test reads them. Returns null if no panel opened.
        h->OpenPlayerChangeNamePanel();
        Step();
        return world->FindObjectOfType<EnterNameUI>();
    }
    void Type(EnterNameUI* ui, const std::string& name) {
        // The Step lets the panel judge the new text; the apply button and the price are only
        // worth checking after it.
        ui->inputField->SetText(name);
        Step();
    }
};

TEST_F(HeaderAndProfileTest, HeaderShowsTheProfileAndAnnouncesLevelUpsButNotOnItsFirstRefresh) {
    pd().playerName = "Ania";
    pd().playerLevel = 3;
    pd().playerExp = 40;
    pd().playerGoldCoins = 12;
    pd().playerSilverCoins = 100;
    PlayerHeader* h = Menu();
    ASSERT_NE(h, nullptr);
    // These frames cover the header's first refresh, which takes over level 3 and the purses
    // silently. Without that exception, each arrival in the menu would announce a level and play
    // the purse sounds.
    Step(5);
    EXPECT_EQ(Read("Canvas/PlayerHeader/Name"), "Ania");
    EXPECT_EQ(Read("Canvas/PlayerHeader/ProfileButton/Level"), "3");
    EXPECT_EQ(Read("Canvas/PlayerHeader/ExpBar/ExpText"), "40 / 100");
    // 40 of 100 points fills 0.4 of the bar.
    EXPECT_FLOAT_EQ(h->expProgressImage->fillAmount, 0.4f);
    EXPECT_EQ(Read("Canvas/PlayerHeader/GoldPurse/Value"), "12");
    EXPECT_EQ(Read("Canvas/PlayerHeader/SilverPurse/Value"), "100");
    EXPECT_EQ(LevelUps(), 0u) << "arriving at a higher level is not a level-up";
    for (AudioSource* a : h->audioSources) EXPECT_FALSE(a->isPlaying());

    // A level gained later is announced once, however long it is open.
    pd().playerLevel = 4;
    pd().playerExp = 130;
    Step(3);
    EXPECT_EQ(LevelUps(), 1u);
    EXPECT_EQ(Read("Canvas/LevelUpPanel/Card/Level"), "4");
    EXPECT_EQ(Read("Canvas/LevelUpPanel/Card/Points"), "+4 " + T("POINTS"));
    EXPECT_FLOAT_EQ(h->expProgressImage->fillAmount, 1.f) << "clamped to a full bar";
    // A further level while the panel is still open adds no second panel, so the count stays at 1.
    pd().playerLevel = 5;
    Step(3);
    EXPECT_EQ(LevelUps(), 1u);
    // The extra 0.1 s carries the test safely past the last frame of the animation.
    StepSeconds(LevelUp::kShowSeconds + 0.1f);
    EXPECT_EQ(LevelUps(), 0u) << "the animation's end removes it";

    // Spending plays the first sound and counts the purse down.
    pd().playerSilverCoins = 80;
    Step();
    EXPECT_TRUE(h->audioSources[0]->isPlaying());
    EXPECT_FALSE(h->audioSources[1]->isPlaying());
    // Going from 100 to 80, one step must show something in between. Equal to 100 would mean no
    // count had begun, and equal to 80 that the number had jumped.
    int shown = std::stoi(Read("Canvas/PlayerHeader/SilverPurse/Value"));
    EXPECT_LT(shown, 100);
    EXPECT_GT(shown, 80);
    StepSeconds(2);
    EXPECT_EQ(Read("Canvas/PlayerHeader/SilverPurse/Value"), "80");
    pd().playerName = "Ania K";
    Step();
    EXPECT_EQ(Read("Canvas/PlayerHeader/Name"), "Ania K");
}

TEST_F(HeaderAndProfileTest, HeaderWindowsToggleAndPaintTheirButton) {
    PlayerHeader* h = Menu();
    ASSERT_TRUE(ui->Click("Canvas/PlayerHeader/BoostsButton"));
    EXPECT_TRUE(Shown("Canvas/PlayerHeader/BoostsWindow"));
    // The index of the open window and the button's colour change together: 0 with green while
    // open, -1 with white once the same button has closed it.
    EXPECT_EQ(h->current_open_window, 0);
    EXPECT_EQ(h->buttonsImage[0]->color, Color(0, 1, 0, 1));
    ASSERT_TRUE(ui->Click("Canvas/PlayerHeader/BoostsButton"));
    EXPECT_FALSE(Shown("Canvas/PlayerHeader/BoostsWindow"));
    EXPECT_EQ(h->current_open_window, -1);
    EXPECT_EQ(h->buttonsImage[0]->color, Color(1, 1, 1, 1));
}

TEST_F(HeaderAndProfileTest, ProfileCardListsLicencesAndRecordsAndOpensOnce) {
    pd().playerID = "4711";
    pd().playerTotalFish = 9;
    // Only location 1 gets a licence and a record. Row 0 therefore shows the empty state and row 1
    // the filled one, in both lists.
    pd().PlayerLicense = {{1, "Germany"}};
    pd().PlayerPersonalRecords = {{1, 2.5f, 1, 0}};
    PlayerHeader* h = Menu();
    ASSERT_TRUE(ui->Click("Canvas/PlayerHeader/ProfileButton"));
    // The click has already opened the card, so this second request in the same frame must not add
    // another.
    h->ShowProfile();
    Step();
    ASSERT_EQ(world->FindObjectsOfType<PlayerProfile>().size(), 1u);
    const std::string card = "Canvas/ProfilePanel/Card/";
    // Read raw because the bold tags belong to the expected text.
    EXPECT_EQ(ui->ReadRawText(card + "Summary/Id"), "Your ID: <b>4711</b>");
    EXPECT_EQ(Read(card + "Summary/TotalFishValue"), "9");
    EXPECT_EQ(Read(card + "Licences/Content/Licence0/Name"), "POLAND");
    auto* licence0 = Find(card + "Licences/Content/Licence0/LicenceIcon")->GetComponent<Image>();
    auto* licence1 = Find(card + "Licences/Content/Licence1/LicenceIcon")->GetComponent<Image>();
    auto* row0 = Find(card + "Licences/Content/Licence0")->GetComponent<LicenceProfile>();
    // Both colours are taken from the row's own fields, so restyling the rows does not break the
    // test.
    EXPECT_EQ(licence0->color, row0->deactiveLicence);
    EXPECT_EQ(licence1->color, row0->activeLicence) << "only the bought licence is lit";
    // A location without a record shows dashes and hides the bait picture, so no picture from
    // another fish can be left standing there.
    EXPECT_EQ(Read(card + "Records/Content/Record0/Location"), " - ");
    EXPECT_EQ(Read(card + "Records/Content/Record0/Weight"), " - ");
    EXPECT_FALSE(Shown(card + "Records/Content/Record0/BaitImage"));
    EXPECT_EQ(Read(card + "Records/Content/Record1/Location"), "GERMANY");
    EXPECT_EQ(Read(card + "Records/Content/Record1/Weight"), gm->ConvertWeight(2.5f));
    EXPECT_TRUE(Shown(card + "Records/Content/Record1/BaitImage"));

    ASSERT_TRUE(ui->Click(card + "CloseButton"));
    Step();
    EXPECT_FALSE(Find("Canvas/ProfilePanel"));
}

TEST_F(HeaderAndProfileTest, ProfileCardShowsPursesAndMedalsUnderTheirNames) {
    // The purses and medals all get different amounts, so two values swapped on the card would
    // show up as a failure. The bronze count of 0 must appear as a digit and not as a blank.
    pd().playerSilverCoins = 6;
    pd().playerGoldCoins = 2;
    pd().playerTotalGoldAwards = 1;
    pd().playerTotalSilverAwards = 3;
    pd().playerTotalBronzeAwards = 0;
    Menu();
    ASSERT_TRUE(ui->Click("Canvas/PlayerHeader/ProfileButton"));
    Step();
    const std::string summary = "Canvas/ProfilePanel/Card/Summary/";
    EXPECT_EQ(Read(summary + "SilverCoinsValue"), "6");
    EXPECT_EQ(Read(summary + "GoldCoinsValue"), "2");
    EXPECT_EQ(Read(summary + "SilverCoinsLabel"), T("ADD_SILVER_COINS"));
    EXPECT_EQ(Read(summary + "GoldCoinsLabel"), T("ADD_GOLD_COINS"));
    EXPECT_EQ(Read(summary + "MedalsLabel"), T("MEDALS"));
    EXPECT_EQ(Read(summary + "GoldAwards"), "1");
    EXPECT_EQ(Read(summary + "SilverAwards"), "3");
    EXPECT_EQ(Read(summary + "BronzeAwards"), "0");
    // Coins earned or spent while the card is open show on it.
    pd().playerSilverCoins = 56;
    Step();
    EXPECT_EQ(Read(summary + "SilverCoinsValue"), "56");
}

TEST_F(HeaderAndProfileTest, ProfileCardNameButtonOpensTheNameChangeOverTheCard) {
    pd().playerName = "Ania";
    Menu();
    ASSERT_TRUE(ui->Click("Canvas/PlayerHeader/ProfileButton"));
    Step();
    const std::string button = "Canvas/ProfilePanel/Card/Summary/ChangeNameButton";
    EXPECT_EQ(Read(button + "/Label"), LanguageManager::ToUpper(T("CHANGE_NAME")));
    ASSERT_TRUE(ui->Click(button));
    Step();
    ASSERT_TRUE(Shown("Canvas/ChangeNamePanel"));
    auto* panel = world->FindObjectOfType<EnterNameUI>();
    ASSERT_NE(panel, nullptr);
    // The apply button needs a name that is not blank, so the text goes in before the click.
    Type(panel, "Pike Hunter");
    ASSERT_TRUE(ui->Click("Canvas/ChangeNamePanel/Card/ApplyButton")) << "the panel is on top of the card";
    Step();
    // The card stayed open below the name panel and must show the new name without being reopened.
    EXPECT_EQ(Read("Canvas/ProfilePanel/Card/Summary/Name"), "Pike Hunter");

    // From the start menu, where the header is hidden, the button works the same.
    pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Start;
    Load(MainScene::kSceneName);
    ASSERT_FALSE(Shown("Canvas/PlayerHeader"));
    ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/ProfileButton"));
    Step();
    ASSERT_TRUE(ui->Click(button));
    Step();
    EXPECT_TRUE(Shown("Canvas/ChangeNamePanel"));
}

TEST_F(HeaderAndProfileTest, BoostsShowWholeDaysLeft) {
    // Whole days are cut, not rounded: 129600 s is 1.5 days and reads as 1. The 10800 s in the
    // next case are 3 hours, less than a day but not over, and get the ">1" form with its two
    // spaces. Nothing left reads as 0.
    EXPECT_EQ(BoostProfile::Remaining(1000 + 129600, 1000), "1 " + T("DAYS"));
    EXPECT_EQ(BoostProfile::Remaining(1000 + 10800, 1000), ">1  " + T("DAYS"));
    EXPECT_EQ(BoostProfile::Remaining(1000, 1000), "0 " + T("DAYS"));
    // Not logged in to the server: no boost counts as active.
    pd().currentTimeUnix = 1000;
    // The stored boost would run for five more days, yet the window must show 0 as long as there
    // is no login.
    pd().boostXP = 1000 + 5 * 86400;
    PlayerHeader* h = Menu();
    h->OpenWindow(0);
    Step();
    EXPECT_EQ(Read("Canvas/PlayerHeader/BoostsWindow/Boosts/XPText"), "0 " + T("DAYS"));
}

TEST_F(HeaderAndProfileTest, NameChangesAreFreeTwiceThenCostTwoGold) {
    PlayerHeader* h = Menu();
    EnterNameUI* ui1 = OpenNamePanel(h);
    ASSERT_NE(ui1, nullptr);
    EXPECT_FALSE(ui1->applyButton->gameObject->activeSelf()) << "nothing typed, nothing to apply";
    EXPECT_FALSE(ui1->costpanel->activeSelf());
    // Spaces alone count as nothing typed, so the button stays hidden just as for an empty field.
    Type(ui1, "   ");
    EXPECT_FALSE(ui1->applyButton->gameObject->activeSelf()) << "a blank name is never applied";
    Type(ui1, "Pike Hunter");
    ASSERT_TRUE(ui->Click("Canvas/ChangeNamePanel/Card/ApplyButton"));
    Step();
    EXPECT_EQ(pd().playerName, "Pike Hunter");
    EXPECT_EQ(pd().nameChangeCount, 1);
    EXPECT_FALSE(Find("Canvas/ChangeNamePanel"));

    // Taken: the error line, the panel stays.
    EnterNameUI* ui2 = OpenNamePanel(h);
    Type(ui2, "Taken");
    // Calls the result handler directly, in place of a server answer. A code of 1 keeps the panel
    // open with the error line; 0 accepts the name.
    ui2->changeNameResult(1, "Taken");
    EXPECT_EQ(Read("Canvas/ChangeNamePanel/Card/ExistName"), T("PLAYER_NAME_ALREADY_EXIST"));
    // The name applied is the one handed to the handler, not the text in the field: "Taken" is
    // still typed there, but the player ends up as "Second".
    ui2->changeNameResult(0, "Second");
    Step();
    EXPECT_EQ(pd().nameChangeCount, 2);

    // The third costs 2 gold: with 1 the price is red and apply disabled.
    pd().playerGoldCoins = 1;
    EnterNameUI* ui3 = OpenNamePanel(h);
    Type(ui3, "Third");
    EXPECT_TRUE(ui3->costpanel->activeSelf());
    EXPECT_EQ(ui3->costText->color, Color(1, 0, 0, 1));
    EXPECT_FALSE(ui3->applyButton->interactable);
    // The click's result is ignored on purpose, since the button is disabled; what counts is that
    // the name stays the same.
    ui->Click("Canvas/ChangeNamePanel/Card/ApplyButton");
    EXPECT_EQ(pd().playerName, "Second");
    // Even an accepting answer has to check the purse again. With 1 gold against a price of 2, the
    // name, the gold and the open panel are all left alone.
    ui3->changeNameResult(0, "Third");
    EXPECT_EQ(pd().playerName, "Second") << "an unpaid change does not happen";
    EXPECT_EQ(pd().playerGoldCoins, 1);

    pd().playerGoldCoins = 5;
    // The same panel is used again. Typing makes it compare the price with the new purse, so the
    // text turns white and the button works; 5 gold less 2 leaves 3.
    Type(ui3, "Third!");
    EXPECT_EQ(ui3->costText->color, Color(1, 1, 1, 1));
    ASSERT_TRUE(ui->Click("Canvas/ChangeNamePanel/Card/ApplyButton"));
    Step();
    EXPECT_EQ(pd().playerName, "Third!");
    EXPECT_EQ(pd().playerGoldCoins, 3);
    EXPECT_EQ(pd().nameChangeCount, 3);
}

}  // namespace
}  // namespace lakeside::test
