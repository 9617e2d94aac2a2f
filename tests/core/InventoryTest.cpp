/*
 * Checks how pieces are bought, used up, worn, removed and activated in the player's item lists.
 * Buying and adding take a category number and a catalog ID, while the later operations find one
 * owned piece by its uniqueId. The lists start with a starter piece whose uniqueId is 0, so bought
 * pieces follow it and sizes are one higher than the number added. Stored() shows what has reached
 * the store, which lets a test tell a change in memory from a saved one.
 */
#include "core/Inventory.h"
#include "support/ProfileFixture.h"

using namespace lakeside;

class InventoryTest : public test::ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        pd().playerSilverCoins = 1000;
        pd().playerGoldCoins = 10;
    }
};

TEST_F(InventoryTest, EachPurchaseIsItsOwnPieceWithItsAmount) {
    // Category 0, catalog ID 1, paid in silver because the third argument is 0; a 1 there means
    // gold. Two rods at 100 each take 1000 down to 800.
    ASSERT_TRUE(pd().BuyItem(0, 1, 0));
    ASSERT_TRUE(pd().BuyItem(0, 1, 0));
    ASSERT_EQ(pd().PlayerRods.size(), 3u);
    const auto& a = pd().PlayerRods[1];
    const auto& b = pd().PlayerRods[2];
    EXPECT_NE(a.uniqueId, b.uniqueId);
    // 0 belongs to the starter piece, so a bought piece must get an id of 1 or more.
    EXPECT_GE(a.uniqueId, 1);
    for (const auto& r : {a, b}) {
        EXPECT_EQ(r.wear, 100);
        EXPECT_FALSE(r.isActive);
        EXPECT_EQ(r.Ilosc, 1);
    }
    EXPECT_EQ(pd().playerSilverCoins, 800);
    EXPECT_EQ(pd().PlayerQuickNotification.back().Text, "ADD_ITEM_EQUIP Rod 1");
    EXPECT_EQ(pd().PlayerQuickNotification.back().Image, Sprite("rod/1"));

    // What Ilosc counts depends on the category: a rod has 1, a line its length, and hooks and
    // baits the size of the pack.
    pd().BuyItem(2, 1, 0);
    EXPECT_EQ(pd().PlayerLines.back().Ilosc, 150);  // the spool's length
    pd().BuyItem(3, 1, 0);
    EXPECT_EQ(pd().PlayerHooks.back().Ilosc, 10);  // the pack's amount
    pd().BuyItem(5, 0, 0);
    EXPECT_EQ(pd().PlayerBaits.back().Ilosc, 20);
    EXPECT_EQ(pd().PlayerQuickNotification.back().Text, "ADD_ITEM_EQUIP BAIT_WORM");  // natural baits by key
    // The list reached the store at once.
    EXPECT_NE(Stored("PlayerRods").find(std::to_string(b.uniqueId)), std::string::npos);
}

TEST_F(InventoryTest, PurchaseRefusals) {
    // Silver below the level: a LevelRequired message with the level, no coins taken.
    EXPECT_FALSE(pd().BuyItem(0, 2, 0));
    // The text "5" is the level that rod 2 asks for, which the player has not reached.
    ASSERT_EQ(pd().PlayerMessges.size(), 1u);
    EXPECT_EQ(pd().PlayerMessges[0].messageTypeID, 2);
    EXPECT_EQ(pd().PlayerMessges[0].optionText, "5");
    EXPECT_EQ(pd().playerSilverCoins, 1000);
    // Gold ignores the level.
    EXPECT_TRUE(pd().BuyItem(0, 2, 1));
    // Rod 2 costs 3 gold, so 10 becomes 7.
    EXPECT_EQ(pd().playerGoldCoins, 7);
    EXPECT_EQ(pd().PlayerRods.size(), 2u);
    // Not enough gold: refused silently.
    pd().playerGoldCoins = 2;
    // Drops the level message left from above, so that an empty list proves the gold refusal adds
    // none.
    pd().PlayerMessges.clear();
    EXPECT_FALSE(pd().BuyItem(0, 1, 1));
    EXPECT_TRUE(pd().PlayerMessges.empty());
    // Not enough silver: the add-coins message with empty text.
    pd().playerSilverCoins = 50;
    EXPECT_FALSE(pd().BuyItem(0, 1, 0));
    EXPECT_EQ(pd().PlayerMessges.back().messageTypeID, 1);
    EXPECT_EQ(pd().PlayerMessges.back().optionText, "");
    // A price of 0: nothing to buy, reported as done.
    EXPECT_TRUE(pd().BuyItem(0, 0, 0));
    // Still the starter rod and the one bought with gold; the free item reported success without
    // adding a piece.
    EXPECT_EQ(pd().PlayerRods.size(), 2u);
    // Categories without a list.
    EXPECT_TRUE(pd().BuyItem(9, 0, 0));
}

TEST_F(InventoryTest, ConsumingAndWearingKeepTheInvariants) {
    pd().BuyItem(3, 0, 0);
    int hook = pd().PlayerHooks.back().uniqueId;
    pd().PlayerHooks.back().Ilosc = 3;
    // Taking 5 from 3 stops at 0 instead of going to -2.
    pd().SubAmountItem(3, hook, 5);
    EXPECT_EQ(pd().PlayerHooks.back().Ilosc, 0);
    EXPECT_EQ(pd().PlayerHooks.size(), 2u);  // a used-up piece stays

    pd().AddItem(2, 2);  // indestructible line
    int line = pd().PlayerLines.back().uniqueId;
    std::string before = Stored("PlayerLines");
    // The 77 is put in memory only. If the call below saved the list, the stored text would
    // contain it and differ from the copy taken before.
    pd().PlayerLines.back().Ilosc = 77;
    pd().SubAmountItem(2, line, 10);
    EXPECT_EQ(pd().PlayerLines.back().Ilosc, 77);
    EXPECT_EQ(Stored("PlayerLines"), before);  // not stored either

    pd().AddItem(0, 1);
    int rod = pd().PlayerRods.back().uniqueId;
    // Wear stays within 0 to 100: 100 - 150 ends at 0, and 0 + 500 ends at 100.
    pd().AddSubWearItem(0, rod, -150);
    EXPECT_EQ(pd().PlayerRods.back().wear, 0);
    pd().AddSubWearItem(0, rod, 500);
    EXPECT_EQ(pd().PlayerRods.back().wear, 100);
    pd().SubAmountItem(0, rod, 1);  // rods are not consumed
    EXPECT_EQ(pd().PlayerRods.back().Ilosc, 1);

    pd().AddItem(5, 0);
    int bait = pd().PlayerBaits.back().uniqueId;
    pd().AddSubWearItem(5, bait, -1);  // natural baits do not wear
    EXPECT_EQ(pd().PlayerBaits.back().wear, 100);
    // Categories 5 and 6 share the PlayerBaits list, and the category passed in decides whether
    // wear applies, not the piece itself. The same bait that ignored the call under 5 drops to 99
    // under 6.
    pd().AddSubWearItem(6, bait, -1);
    EXPECT_EQ(pd().PlayerBaits.back().wear, 99);
}

TEST_F(InventoryTest, StarterPiecesAreNeverRemoved) {
    // False means refused, and uniqueId 0 is what marks the starter. An id that matches nothing
    // returns true, so the result does not tell whether a piece was removed.
    EXPECT_FALSE(pd().RemoveItem(2, 0));
    EXPECT_EQ(pd().PlayerLines.size(), 1u);
    pd().AddItem(2, 1);
    int id = pd().PlayerLines.back().uniqueId;
    EXPECT_TRUE(pd().RemoveItem(2, id));
    EXPECT_EQ(pd().PlayerLines.size(), 1u);
    EXPECT_TRUE(pd().RemoveItem(2, 12345));  // nothing matched, still done
}

TEST_F(InventoryTest, ActivationAndLookUps) {
    pd().AddItem(0, 1);
    pd().AddItem(0, 2);
    int second = pd().PlayerRods[2].uniqueId;
    pd().SetActiveItem("Rod", second);
    EXPECT_FALSE(pd().PlayerRods[0].isActive);
    EXPECT_TRUE(pd().PlayerRods[2].isActive);
    EXPECT_EQ(Inventory::getUniqueIdActiveItem(pd(), static_cast<ItemCategory>(0)), second);
    // The index and the catalog ID are both 2 here by the order of adding: the starter is at 0,
    // rod 1 at 1 and rod 2 at 2.
    EXPECT_EQ(Inventory::getIndexFormUniqueId(pd(), static_cast<ItemCategory>(0), second), 2);
    EXPECT_EQ(Inventory::getGameIdFormUniqueId(pd(), static_cast<ItemCategory>(0), second), 2);
    EXPECT_EQ(Inventory::getIndexFormUniqueId(pd(), static_cast<ItemCategory>(0), 999), 0);  // missing reads like the first piece
    EXPECT_EQ(Inventory::getUniqueIdActiveItem(pd(), static_cast<ItemCategory>(8)), 0);
    // An id that no piece has still takes the active state from the second rod. The 0 read back is
    // also the starter's uniqueId, so callers cannot tell "none" from "starter" by it.
    pd().SetActiveItem("Rod", 999);
    EXPECT_EQ(Inventory::getUniqueIdActiveItem(pd(), static_cast<ItemCategory>(0)), 0);
    pd().SetActiveItem("Boat", 0);  // unknown text: nothing changes

    EXPECT_EQ(pd().GetActiveBaitTypeMethod(), 0);  // the starter worm
    pd().AddItem(6, 1);
    pd().SetActiveItem("Bait", pd().PlayerBaits.back().uniqueId);
    EXPECT_EQ(pd().GetActiveBaitTypeMethod(), 1);
    pd().SetActiveItem("Bait", -7);
    EXPECT_EQ(pd().GetActiveBaitTypeMethod(), 0);
}

TEST_F(InventoryTest, WithoutCatalogsNothingIsFoundAndNothingBreaks) {
    PlayerData bare;
    // An active bait gives the look-ups below a piece to search for, although there is no catalog
    // to find it in.
    bare.PlayerBaits.push_back({});
    bare.PlayerBaits[0].isActive = true;
    bare.playerSilverCoins = 1000;
    EXPECT_FALSE(bare.AddItem(0, 0));
    EXPECT_FALSE(bare.BuyItem(3, 0, 0));
    EXPECT_EQ(bare.playerSilverCoins, 1000);
    // With no level table the points are dropped, not saved up: 500 leaves the level at 1 and the
    // experience at 0.
    bare.AddExp(500);
    EXPECT_EQ(bare.playerLevel, 1);
    EXPECT_EQ(bare.playerExp, 0);
    EXPECT_FALSE(bare.checkQuestReached(0));
    EXPECT_EQ(bare.GetActiveBaitTypeMethod(), 0);
    bare.checkPersonalrecords(0, 1.f);
    // A record needs no catalog entry, so it is still added.
    EXPECT_EQ(bare.PlayerPersonalRecords.size(), 1u);
}
