#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Catalogs.h"
#include "core/PlayerData.h"

namespace lakeside {

// The plain rules of the equipment screen, the shop and the quick bar: which slot takes a
// piece, the casting rod and reel rule, what a list shows and what a details view says.
class GearRules {
public:
    // The slot (0 rod ... 5 bait or lure) a piece of the category goes on; -1 for none.
    static int SlotOf(int category);
    // A slot takes a tile of its own category; the bait slot takes baits and lures.
    static bool SlotAccepts(int slotCategory, int tileCategory);

    // What equipping a rod or a reel comes to under the casting rule.
    enum class Pairing { Accept, EquipCastingReel, EquipStarterReel, EquipCastingRod, EquipStarterRod, Refuse };
    // justEquipped is the category (0 rod, 1 reel) that was just put on; partnerOwned tells
    // whether a casting piece of the other category is owned.
    static Pairing RodReelRule(int justEquipped, bool rodCasting, bool reelCasting, bool castingPartnerOwned);

    // How many of a bar's segments light for a fraction (1 or more lights all).
    static int SegmentsLit(float value, int segments = 6);

    // Whether an owned bait counts as a natural bait (5) or a lure (6).
    static int BaitCategory(const Catalogs& c, int baitId);
    // The uniqueIds of the owned, unequipped pieces a category lists, in list order.
    static std::vector<int> EquipmentTiles(const PlayerData& pd, const Catalogs& c, int category);
    // A tile's caption in the equipment list.
    static std::string EquipmentCaption(int category, int amount);
    // The catalog ids the shop sells in a category, in catalog order.
    static std::vector<int> ShopEntries(const Catalogs& c, int category);
    // The amount text on a shop tile.
    static std::string ShopAmountText(const Catalogs& c, int category, int itemId);
    // Level and prices of a catalog entry; false for an id or category without one.
    struct Price {
        int level = 1;
        int silver = 0;
        int gold = 0;
    };
    static bool PriceOf(const Catalogs& c, int category, int itemId, Price& out);
    // The picture and the name the player reads for a catalog entry.
    static Sprite ImageOf(const Catalogs& c, int category, int itemId);
    static std::string NameOf(const Catalogs& c, int category, int itemId);

    // One line of a details view: a bar (fraction >= 0) or a text row.
    struct DetailLine {
        std::string labelKey;
        std::string value;
        float fraction = -1;
    };
    // The lines of the details view of a catalog entry. owned is the owned piece in the
    // equipment screen, null in the shop (every condition bar is then full).
    static std::vector<DetailLine> Details(const Catalogs& c, int category, int itemId, const PlayerData::CItem* owned,
                                           const std::function<std::string(float)>& weightText);
    // The fish a bait or lure is good for, as the details show them.
    static std::vector<int> FishIcons(const Catalogs& c, int baitId);

    // Names of the catalog's type numbers, as language keys.
    static std::string GearTypeKey(int type);
    static std::string LineTypeKey(int type);
    static std::string LureTypeKey(int type);
};

}  // namespace lakeside
