/*
 * Checks the gear rules as plain functions, with no world or screen. Most tests walk a table of
 * inputs and expected answers; the others fill in a small catalog and ask for captions, listings
 * or details. Categories are bare numbers throughout: 0 is a rod, 1 a reel, 3 a hook, 5 a bait and
 * 6 a lure.
 */
#include <gtest/gtest.h>

#include "equipment/GearRules.h"
#include "support/SmallCatalog.h"

namespace lakeside::test {
namespace {

using P = GearRules::Pairing;

// The piece just put on stays, and the answer says what its partner must become. A casting rod on
// a plain reel brings in the casting reel if one is owned and is refused otherwise; a plain rod on
// a casting reel falls back to the starter reel.
TEST(GearRules, CastingRodsGoOnlyWithCastingReels) {
    struct Case {
        int justEquipped;
        bool rodCasting, reelCasting, partnerOwned;
        P expected;
    } cases[] = {
        {0, true, true, false, P::Accept},
        {0, true, false, true, P::EquipCastingReel},
        {0, true, false, false, P::Refuse},
        {0, false, true, true, P::EquipStarterReel},
        {0, false, false, false, P::Accept},
        {1, true, true, false, P::Accept},
        {1, false, true, true, P::EquipCastingRod},
        {1, false, true, false, P::Refuse},
        {1, true, false, true, P::EquipStarterRod},
        {1, false, false, false, P::Accept},
        {2, true, false, false, P::Accept},  // other categories are not the rule's business
    };
    for (const Case& c : cases) {
        // Puts the row's inputs in the failure message, as the expected value alone would not
        // identify it.
        SCOPED_TRACE(testing::Message() << c.justEquipped << c.rodCasting << c.reelCasting << c.partnerOwned);
        EXPECT_EQ(GearRules::RodReelRule(c.justEquipped, c.rodCasting, c.reelCasting, c.partnerOwned), c.expected);
    }
}

// The count is rounded up and kept within 0 to 6: 0.01 lights one segment, and 0.51 times 6 is
// 3.06, so four. Exactly one sixth must stay at one and not spill over through rounding.
TEST(GearRules, SegmentBarsLightBySixths) {
    struct Case {
        float value;
        int lit;
    } cases[] = {{0, 0}, {0.01f, 1}, {1.f / 6.f, 1}, {0.5f, 3}, {25.f / 50.f, 3}, {0.51f, 4}, {1, 6}, {3.2f, 6}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(GearRules::SegmentsLit(c.value), c.lit) << c.value;
}

// Slot 5 also takes kind 6, but the reverse does not follow for other slots, and 7 is refused even
// with its own number.
TEST(GearRules, SlotsTakeTheirOwnKindAndTheBaitSlotBothBaitsAndLures) {
    struct Case {
        int slot, tile;
        bool accepted;
    } cases[] = {{0, 0, true}, {0, 1, false}, {3, 3, true}, {5, 5, true}, {5, 6, true}, {3, 6, false}, {4, 5, false},
                 {5, 7, false}, {7, 7, false}};
    for (const Case& c : cases) EXPECT_EQ(GearRules::SlotAccepts(c.slot, c.tile), c.accepted) << c.slot << "/" << c.tile;
}

TEST(GearRules, CaptionsAndShopListings) {
    EXPECT_EQ(GearRules::EquipmentCaption(2, 120), "120m");
    EXPECT_EQ(GearRules::EquipmentCaption(3, 1), " x 1");  // a hook always shows its amount
    EXPECT_EQ(GearRules::EquipmentCaption(5, 1), "");      // a single bait shows none
    EXPECT_EQ(GearRules::EquipmentCaption(5, 4), " x 4");
    EXPECT_EQ(GearRules::EquipmentCaption(0, 1), "");

    Catalogs c = SmallCatalog();
    c.gameBaits.resize(4);
    c.gameBaits[0] = {};  // a natural bait that is never used up: not sold
    c.gameBaits[0].bulletProff = true;
    c.gameBaits[1].isNaturalBait = true;
    c.gameBaits[2].isNaturalBait = false;
    c.gameBaits[2].bulletProff = true;  // a lure is listed whatever its mark
    c.gameBaits[3].isNaturalBait = false;
    // Baits and lures share one array, and the results are indices into it, not positions within
    // the category.
    EXPECT_EQ(GearRules::ShopEntries(c, 5), std::vector<int>({1}));
    EXPECT_EQ(GearRules::ShopEntries(c, 6), std::vector<int>({2, 3}));
    EXPECT_TRUE(GearRules::ShopEntries(c, 7).empty());
}

TEST(GearRules, DetailsOfARodInTheShopAndOfAWornOneOwned) {
    Catalogs c = SmallCatalog();
    c.gameRods[0].strength = 25;
    c.gameRods[0].maxRange = 40;
    c.gameRods[0].type = GameRods::Type::Casting;
    auto kg = [](float w) { return std::to_string(static_cast<int>(w)) + " kg"; };
    // A null item stands for a piece in the shop; an owned one brings its wear.
    auto shop = GearRules::Details(c, 0, 0, nullptr, kg);
    ASSERT_GE(shop.size(), 3u);
    EXPECT_FLOAT_EQ(shop[0].fraction, 0.5f);  // strength 25 of 50: three segments of six
    EXPECT_EQ(GearRules::SegmentsLit(shop[0].fraction), 3);
    // A range of 40 fills 0.8 of the bar, so a full bar is 50.
    EXPECT_FLOAT_EQ(shop[1].fraction, 0.8f);
    EXPECT_FLOAT_EQ(shop[2].fraction, 1.f) << "a piece in the shop is new";
    EXPECT_EQ(shop[3].value, "@GEAR_TYPE_CASTING");
    EXPECT_EQ(shop[5].value, "25 kg");
    PlayerData::CItem worn;
    worn.wear = 40;
    auto owned = GearRules::Details(c, 0, 0, &worn, kg);
    // Wear counts what is left out of 100: 40 fills 0.4, and a new piece fills the bar.
    EXPECT_FLOAT_EQ(owned[2].fraction, 0.4f);
    EXPECT_TRUE(GearRules::Details(c, 0, 99, nullptr, kg).empty()) << "an unknown id has no details";
}

}  // namespace
}  // namespace lakeside::test
