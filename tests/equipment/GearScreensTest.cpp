#include <gtest/gtest.h>

#include "GearHarness.h"
#include "core/IAnglerRig.h"
#include "equipment/BuyButton.h"
#include "equipment/EquipmentUI.h"
#include "equipment/MoreInfoPanel.h"
#include "equipment/QuickSelectItems.h"
#include "equipment/ShopUI.h"

namespace lakeside::test {
namespace {

class GearScreensTest : public GearHarness {};

int ActiveRodId(const PlayerData& pd) {
    for (const auto& r : pd.PlayerRods)
        if (r.isActive) return r.ID;
    return -1;
}

// The whole way: from the toolbox of a trip into the shop, read a rod's details, buy it,
// equip it by dragging it onto the rod slot, close with Esc and hold the new rod.
TEST_F(GearScreensTest, BuyARodEquipItByDraggingAndHoldItAfterClosing) {
    pd().playerLevel = 2;
    pd().playerSilverCoins = 1000;
    MainPlayer* player = EnterLocation();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->currentRodHandle, nullptr);
    EXPECT_EQ(player->currentRodHandle->GameId, 0);
    auto* hub = ScriptsHandler::Instance();

    ASSERT_TRUE(Click("Canvas/InventoryButton"));
    ASSERT_TRUE(Shown("Canvas/InventoryAndShop"));
    EXPECT_TRUE(hub->isQuestTimePaused) << "the quest clock stands while the window is open";
    ASSERT_TRUE(Click(std::string(kWindow) + "ShopTab"));
    ASSERT_TRUE(Shown(std::string(kShop) + "Items/Content/Item2"));
    ASSERT_TRUE(Click(std::string(kShop) + "Items/Content/Item2"));  // Perch Stick 1.8 UL, 300 silver
    EXPECT_EQ(Read(std::string(kShop) + "MoreInfoPanel/RodsItemView/Title"), gm->gameRods[2].name);
    EXPECT_EQ(Read(std::string(kShop) + "MoreInfoPanel/RodsItemView/Prices/Silver"), "300");
    EXPECT_EQ(Read(std::string(kShop) + "BuySilver/Value"), "300");
    ASSERT_TRUE(Click(std::string(kShop) + "BuySilver"));
    EXPECT_EQ(pd().playerSilverCoins, 700);
    ASSERT_EQ(pd().PlayerRods.size(), 2u);
    EXPECT_EQ(pd().PlayerRods[1].ID, 2);
    StepSeconds(0.2f);
    EXPECT_EQ(Read(std::string(kWindow) + "Purse/Silver"), "700");

    ASSERT_TRUE(Click(std::string(kWindow) + "EquipmentTab"));
    ASSERT_TRUE(Shown(std::string(kEquipment) + "Items/Content/Tile0"));
    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile0", std::string(kEquipment) + "SlotROD"));
    EXPECT_EQ(ActiveRodId(pd()), 2);
    EXPECT_NE(PlayerPrefs::GetString("PlayerRods").find("\"ID\":2"), std::string::npos) << "the rig is stored at once";
    EXPECT_EQ(Read(std::string(kEquipment) + "SlotROD/Name"), gm->gameRods[2].name);
    // The starter rod is back in the list, the bought one left it.
    ASSERT_TRUE(Shown(std::string(kEquipment) + "Items/Content/Tile0"));
    EXPECT_FALSE(Shown(std::string(kEquipment) + "Items/Content/Tile1"));

    PressKey(KeyCode::Escape);
    Step(2);
    EXPECT_FALSE(Shown("Canvas/InventoryAndShop"));
    EXPECT_FALSE(hub->isQuestTimePaused);
    ASSERT_NE(player->currentRodHandle, nullptr);
    EXPECT_EQ(player->currentRodHandle->GameId, 2) << "closing the window rebuilds the rod in the hands";
}

// Casting rods go only with casting reels, both ways, and a refused rod goes back to the list.
TEST_F(GearScreensTest, TheCastingRuleEquipsThePartnerOrRefuses) {
    pd().AddItem(0, 4);  // River Bait Caster: a casting rod
    LoadMenu();
    ASSERT_TRUE(Click("Canvas/Contents/MainMenu/Buttons/EquipmentButton"));
    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile0", std::string(kEquipment) + "SlotROD"));
    EXPECT_EQ(ActiveRodId(pd()), 0) << "no casting reel is owned: refused";
    EXPECT_TRUE(Shown(std::string(kEquipment) + "Items/Content/Tile0")) << "the rod's tile is back";

    pd().AddItem(1, 3);  // Torque Bait 100: a casting reel
    ASSERT_TRUE(Click(std::string(kEquipment) + "TabREELS"));
    ASSERT_TRUE(Click(std::string(kEquipment) + "TabRODS"));
    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile0", std::string(kEquipment) + "SlotROD"));
    EXPECT_EQ(ActiveRodId(pd()), 4);
    ASSERT_TRUE(pd().PlayerReels[1].isActive) << "the casting reel came with it";
    EXPECT_EQ(Read(std::string(kEquipment) + "SlotREEL/Name"), gm->gameReels[3].name);

    // Putting the starter reel back sends the casting rod off for the starter rod.
    ASSERT_TRUE(Click(std::string(kEquipment) + "TabREELS"));
    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile0", std::string(kEquipment) + "SlotREEL"));
    EXPECT_TRUE(pd().PlayerReels[0].isActive);
    EXPECT_EQ(ActiveRodId(pd()), 0);
    // A reel dropped on the rod slot does nothing.
    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile0", std::string(kEquipment) + "SlotROD"));
    EXPECT_TRUE(pd().PlayerReels[0].isActive);
}

// The trash throws a bought piece away and clears the details that showed it; a starter
// piece stays, its tile comes back and the player is told.
TEST_F(GearScreensTest, TheTrashTakesBoughtPiecesAndNeverTheStarterOnes) {
    pd().AddItem(2, 1);
    pd().AddItem(2, 2);
    for (auto& l : pd().PlayerLines) l.isActive = l.uniqueId == pd().PlayerLines[1].uniqueId;
    LoadMenu();
    ASSERT_TRUE(Click("Canvas/Contents/MainMenu/Buttons/EquipmentButton"));
    ASSERT_TRUE(Click(std::string(kEquipment) + "TabLINES"));
    // Tiles: the starter line (0) and the second bought one (1); details of the second open.
    ASSERT_TRUE(Click(std::string(kEquipment) + "Items/Content/Tile1"));
    const int gone = pd().PlayerLines[2].uniqueId;
    auto* panel = Find(std::string(kEquipment) + "MoreInfoPanel")->GetComponent<MoreInfoPanel>();
    EXPECT_EQ(panel->uniqueId, gone);
    ASSERT_TRUE(Click(std::string(kEquipment) + "MoreInfoButton"));
    EXPECT_TRUE(Shown(std::string(kEquipment) + "MoreInfoPanel/LinesItemView"));
    EXPECT_EQ(Read(std::string(kEquipment) + "MoreInfoButton/Label"), LanguageManager::ToUpper(T("HIDE_INFO")));
    ASSERT_TRUE(Click(std::string(kEquipment) + "MoreInfoButton"));
    EXPECT_EQ(Read(std::string(kEquipment) + "MoreInfoButton/Label"), LanguageManager::ToUpper(T("MORE_INFO")));
    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile1", std::string(kEquipment) + "Trash"));
    ASSERT_EQ(pd().PlayerLines.size(), 2u);
    EXPECT_FALSE(panel->hasContext) << "the details do not point at another piece";
    EXPECT_EQ(Read(std::string(kEquipment) + "MainInfo/Name"), "");
    ASSERT_TRUE(Click(std::string(kEquipment) + "MoreInfoButton"));
    EXPECT_FALSE(Shown(std::string(kEquipment) + "MoreInfoPanel/LinesItemView")) << "nothing left to detail";

    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile0", std::string(kEquipment) + "Trash"));
    ASSERT_EQ(pd().PlayerLines.size(), 2u) << "a starter piece is never thrown away";
    EXPECT_EQ(pd().PlayerLines[0].uniqueId, 0);
    Step(2);
    EXPECT_TRUE(Shown(std::string(kEquipment) + "Items/Content/Tile0")) << "its tile is back";
}

// Silver buys need the level, gold ones do not; the shop shows the lock in advance.
TEST_F(GearScreensTest, LevelLocksSilverButNotGold) {
    pd().playerLevel = 1;
    pd().playerSilverCoins = 5000;
    pd().playerGoldCoins = 20;
    LoadMenu();
    ASSERT_TRUE(Click("Canvas/Contents/MainMenu/Buttons/ShopButton"));
    const std::string tile = std::string(kShop) + "Items/Content/Item3";  // Pike Stalker, level 5
    ASSERT_TRUE(Shown(tile + "/Lock"));
    EXPECT_FALSE(Shown(tile + "/Price"));
    EXPECT_EQ(Read(tile + "/Lock/Value"), "5 " + T("LEVEL"));
    ASSERT_TRUE(Click(tile));
    auto* silver = Find(std::string(kShop) + "BuySilver")->GetComponent<BuyButton>();
    EXPECT_TRUE(silver->isLocked);
    EXPECT_TRUE(Shown(std::string(kShop) + "BuySilver/Lock"));
    ASSERT_TRUE(Click(std::string(kShop) + "BuySilver"));
    EXPECT_EQ(pd().PlayerRods.size(), 1u);
    EXPECT_EQ(pd().playerSilverCoins, 5000);
    // The refusal says which level it takes.
    StepSeconds(0.6f);
    const std::string box = "Canvas/MessageBox/Window/Contents/LevelRequired";
    ASSERT_TRUE(Shown(box));
    ASSERT_TRUE(Click(box + "/OkButton"));
    StepSeconds(0.6f);
    ASSERT_TRUE(Click(std::string(kShop) + "BuyGold"));
    ASSERT_EQ(pd().PlayerRods.size(), 2u);
    EXPECT_EQ(pd().PlayerRods[1].ID, 3);
    EXPECT_EQ(pd().playerGoldCoins, 20 - gm->gameRods[3].PricePremium);
    EXPECT_EQ(pd().playerSilverCoins, 5000);
}

// An empty category leaves nothing selected and nothing to buy; a price of 0 hides its
// button only until an entry with a price is shown.
TEST_F(GearScreensTest, EmptyCategoriesAndFreePricesKeepTheBuyButtonsHonest) {
    for (auto& f : gm->gameFloats) f.bulletProff = true;  // nothing left to sell
    gm->gameRods[1].PricePremium = 0;                       // the first rod is not sold for gold
    pd().playerSilverCoins = 5000;
    pd().playerGoldCoins = 50;
    pd().playerLevel = 40;
    LoadMenu();
    ASSERT_TRUE(Click("Canvas/Contents/MainMenu/Buttons/ShopButton"));
    EXPECT_FALSE(Shown(std::string(kShop) + "BuyGold")) << "no gold price for the first rod";
    ASSERT_TRUE(Click(std::string(kShop) + "Items/Content/Item2"));
    EXPECT_TRUE(Shown(std::string(kShop) + "BuyGold")) << "a priced rod brings the button back";

    ASSERT_TRUE(Click(std::string(kShop) + "TabFLOATS"));
    EXPECT_TRUE(Shown(std::string(kShop) + "Empty"));
    EXPECT_FALSE(Shown(std::string(kShop) + "BuySilver"));
    EXPECT_FALSE(Shown(std::string(kShop) + "MoreInfoPanel/RodsItemView"));
    Find(std::string(kShop))->GetComponent<ShopUI>()->BuyItem(0);
    EXPECT_EQ(pd().playerSilverCoins, 5000) << "an empty category buys nothing";
    EXPECT_EQ(pd().PlayerRods.size(), 1u);
    EXPECT_EQ(pd().PlayerFloats.size(), 1u);
}

// The quick bar switches bait mid-trip, stores the choice at once and rebuilds the rig;
// it hides while the rod is in use.
TEST_F(GearScreensTest, QuickBarSwitchesBaitAndHidesWhileTheRigIsInUse) {
    pd().AddItem(5, 1);   // maggots
    pd().AddItem(5, 12);  // a spinner
    MainPlayer* player = EnterLocation();
    ASSERT_NE(player, nullptr);
    const std::string bar = "Canvas/QuickSelectItems/Slots/";
    ASSERT_TRUE(Shown(bar + "BaitSlot"));
    EXPECT_TRUE(Shown(bar + "HookSlot"));
    ASSERT_TRUE(Click(bar + "BaitSlot"));
    ASSERT_TRUE(Shown(bar + "ItemsBar/Item0"));
    ASSERT_TRUE(Shown(bar + "ItemsBar/Item1"));
    EXPECT_FALSE(Shown(bar + "ItemsBar/Item2")) << "the equipped bait is not offered";
    ASSERT_TRUE(Click(bar + "BaitSlot"));
    EXPECT_FALSE(Find(bar + "ItemsBar")) << "a second press closes the bar";

    ASSERT_TRUE(Click(bar + "BaitSlot"));
    ASSERT_TRUE(Click(bar + "ItemsBar/Item1"));  // natural baits first, then the lure
    EXPECT_TRUE(pd().PlayerBaits[2].isActive);
    EXPECT_NE(PlayerPrefs::GetString("PlayerBaits").find("\"ID\":12,\"Ilosc\":1,\"uniqueId\":" +
                                                          std::to_string(pd().PlayerBaits[2].uniqueId) + ",\"wear\":100,\"isActive\":true"),
              std::string::npos)
        << "the choice is stored at once";
    EXPECT_FALSE(Shown(bar + "HookSlot")) << "no hook with a lure";

    ASSERT_TRUE(Click(bar + "BaitSlot"));
    ASSERT_TRUE(Shown(bar + "ItemsBar"));
    player->inventoryButtonLock = true;
    IAnglerRig::Current()->IsRigLocked();
    Find("Canvas/QuickSelectItems")->GetComponent<QuickSelectItems>()->refreshActiveItemSlots();
    EXPECT_FALSE(Shown(bar + "BaitSlot")) << "the row hides while the rod is in use";
    EXPECT_FALSE(Find(bar + "ItemsBar") && Find(bar + "ItemsBar")->activeSelf()) << "and its bar closes";
    Find("Canvas/QuickSelectItems")->GetComponent<QuickSelectItems>()->SelectItem(pd().PlayerBaits[0].uniqueId, 5);
    EXPECT_TRUE(pd().PlayerBaits[2].isActive) << "no switch while the rig is locked";
    player->inventoryButtonLock = false;
    // A piece that is gone meanwhile changes nothing.
    Find("Canvas/QuickSelectItems")->GetComponent<QuickSelectItems>()->SelectItem(123456, 5);
    EXPECT_TRUE(pd().PlayerBaits[2].isActive);
}

}  // namespace
}  // namespace lakeside::test

namespace lakeside::test {
namespace {

// A lure turns the rig to lure fishing: the method says so and the hook and float slots step
// aside; pressing the bait slot then shows the lures.
TEST_F(GearScreensTest, ALureSwitchesTheMethodAndHidesHookAndFloat) {
    pd().AddItem(5, 12);  // a spinner
    LoadMenu();
    ASSERT_TRUE(Click("Canvas/Contents/MainMenu/Buttons/EquipmentButton"));
    EXPECT_EQ(Read(std::string(kEquipment) + "MainInfo/Name"), gm->gameRods[0].name) << "the rod on the rig, to begin with";
    EXPECT_EQ(Read(std::string(kEquipment) + "Method"), T("FLOAT_FISHING_METHOD"));
    ASSERT_TRUE(Click(std::string(kEquipment) + "TabLURES"));
    // Onto the hook slot it does nothing; onto the bait slot it goes on.
    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile0", std::string(kEquipment) + "SlotHOOK"));
    EXPECT_FALSE(pd().PlayerBaits[1].isActive);
    ASSERT_TRUE(Drag(std::string(kEquipment) + "Items/Content/Tile0", std::string(kEquipment) + "SlotBAIT_OR_LURE"));
    EXPECT_TRUE(pd().PlayerBaits[1].isActive);
    EXPECT_EQ(Read(std::string(kEquipment) + "Method"), T("LURE_FISHING_METHOD"));
    EXPECT_FALSE(Shown(std::string(kEquipment) + "SlotHOOK"));
    EXPECT_FALSE(Shown(std::string(kEquipment) + "SlotFLOAT"));
    ASSERT_TRUE(Click(std::string(kEquipment) + "TabRODS"));
    ASSERT_TRUE(Click(std::string(kEquipment) + "SlotBAIT_OR_LURE"));
    EXPECT_EQ(Find(std::string(kEquipment))->GetComponent<EquipmentUI>()->currentCategory, 6);
}

// Leaving a trip with the window open neither rebuilds a rod in a dying scene nor trips up.
TEST_F(GearScreensTest, LeavingWithTheWindowOpenIsClean) {
    ASSERT_NE(EnterLocation(), nullptr);
    PressKey(KeyCode::I);
    ASSERT_TRUE(Shown("Canvas/InventoryAndShop"));
    LoadMenu();
    EXPECT_TRUE(Shown("Canvas/Contents/MainMenu/Buttons/PlayButton"));
    EXPECT_EQ(IAnglerRig::Current(), nullptr);
}

}  // namespace
}  // namespace lakeside::test
