/*
 * Answers questions about gear from the catalogues and the player's lists, without changing either
 * or keeping state of its own. A category number from 0 to 6 picks the catalogue, and an item's ID
 * is its index there. Lookups go through one bounds-checked helper, so an unknown ID ends in an
 * empty or default answer instead of a bad read. The screens use the results for tiles, shop
 * entries, prices and detail lines, and RodReelRule only names the step that the caller must carry
 * out.
 */
#include "equipment/GearRules.h"

#include <cstdio>

namespace lakeside {

namespace {

// The sign is tested before the cast, so a negative ID gives null. The pointer refers to the
// catalogue's own element and holds only while that vector is unchanged.
template <class T>
const T* At(const std::vector<T>& v, int id) {
    return id >= 0 && static_cast<size_t>(id) < v.size() ? &v[static_cast<size_t>(id)] : nullptr;
}

std::string Num(int v) { return std::to_string(v); }

// The %g format keeps six significant digits and drops trailing zeros, so 0.3f gives "0.3" where
// std::to_string would give "0.300000".
std::string Decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

int GearRules::SlotOf(int category) {
    if (category >= 0 && category <= 4) return category;
    if (category == 5 || category == 6) return 5;
    return -1;
}

// Both sides are mapped to slots, so the bait slot takes a lure (6) as well as a natural bait (5).
// The test for zero or more stops two unknown categories, both mapped to -1, from matching each
// other.
bool GearRules::SlotAccepts(int slotCategory, int tileCategory) {
    int slot = SlotOf(tileCategory);
    return slot >= 0 && slot == SlotOf(slotCategory);
}

// A casting rod and a casting reel go only with each other; all other types mix freely. The piece
// just equipped wins and the other one has to follow.
GearRules::Pairing GearRules::RodReelRule(int justEquipped, bool rodCasting, bool reelCasting, bool castingPartnerOwned) {
    if (rodCasting == reelCasting) return Pairing::Accept;
    if (justEquipped == 0) {
        // A casting rod without an owned casting reel is refused, since no starter piece is
        // offered for that case.
        if (rodCasting) return castingPartnerOwned ? Pairing::EquipCastingReel : Pairing::Refuse;
        // A non-casting rod has met a casting reel. The starter reel is the answer here, so no
        // owned partner is needed and this case cannot be refused.
        return Pairing::EquipStarterReel;
    }
    if (justEquipped == 1) {
        if (reelCasting) return castingPartnerOwned ? Pairing::EquipCastingRod : Pairing::Refuse;
        return Pairing::EquipStarterRod;
    }
    return Pairing::Accept;
}

// Each segment stands for a sixth, whatever the number of segments. A value of 0.4 divided by a
// sixth is about 2.4, which is above 0, 1 and 2, so three light. Zero lights none because the
// comparison is strict, and a value above 1 cannot light more than the segments given.
int GearRules::SegmentsLit(float value, int segments) {
    // Segment i lights when value / (1/6) > i, the single-precision sixth included.
    const float sixth = 1.f / 6.f;
    int lit = 0;
    for (int i = 0; i < segments; ++i)
        if (value / sixth > static_cast<float>(i)) ++lit;
    return lit;
}

// An ID missing from the catalogue counts as a natural bait, category 5.
int GearRules::BaitCategory(const Catalogs& c, int baitId) {
    const GameBaits* b = At(c.gameBaits, baitId);
    return b && !b->isNaturalBait ? 6 : 5;
}

// Returns unique ids in the order of the player's list. Active pieces are left out because they
// are shown in the slots.
std::vector<int> GearRules::EquipmentTiles(const PlayerData& pd, const Catalogs& c, int category) {
    std::vector<int> ids;
    pd.WithList(category, [&](const auto& list) {
        for (const auto& it : list) {
            if (it.isActive) continue;
            // Natural baits and lures are stored together, so each of the two tabs has to filter
            // out the other's kind.
            if ((category == 5 || category == 6) && BaitCategory(c, it.ID) != category) continue;
            ids.push_back(it.uniqueId);
        }
    });
    return ids;
}

// Hooks show their count even when it is 1, natural baits only from 2 upwards, and lures, rods,
// reels and floats have no caption.
std::string GearRules::EquipmentCaption(int category, int amount) {
    switch (category) {
        case 2: return Num(amount) + "m";
        case 3: return " x " + Num(amount);
        case 5: return amount > 1 ? " x " + Num(amount) : std::string();
        default: return {};
    }
}

// Returns catalogue indices, which are the item IDs the other lookups take. They are not
// renumbered: if entry 0 of three is skipped, the result is 1 and 2.
std::vector<int> GearRules::ShopEntries(const Catalogs& c, int category) {
    std::vector<int> ids;
    auto walk = [&](const auto& list, auto keep) {
        for (size_t i = 0; i < list.size(); ++i)
            if (keep(list[i])) ids.push_back(static_cast<int>(i));
    };
    auto notProof = [](const auto& e) { return !e.bulletProff; };
    switch (category) {
        case 0: walk(c.gameRods, notProof); break;
        case 1: walk(c.gameReels, notProof); break;
        case 2: walk(c.gameLines, notProof); break;
        case 3: walk(c.gameHooks, notProof); break;
        case 4: walk(c.gameFloats, notProof); break;
        case 5: walk(c.gameBaits, [](const GameBaits& b) { return b.isNaturalBait && !b.bulletProff; }); break;
        case 6: walk(c.gameBaits, [](const GameBaits& b) { return !b.isNaturalBait; }); break;
        default: break;
    }
    return ids;
}

// Gives the amount in one purchase from the catalogue, not what the player owns. Unlike
// EquipmentCaption, the text has no leading space.
std::string GearRules::ShopAmountText(const Catalogs& c, int category, int itemId) {
    if (category == 2)
        if (const GameLines* l = At(c.gameLines, itemId)) return Num(l->length) + "m";
    if (category == 3)
        if (const GameHooks* h = At(c.gameHooks, itemId)) return "x " + Num(h->amount);
    if (category == 5 || category == 6)
        if (const GameBaits* b = At(c.gameBaits, itemId); b && b->amount > 1) return "x " + Num(b->amount);
    return {};
}

// Writes to out only when the item exists; on false the caller's value is unchanged and must not
// be taken for a price.
bool GearRules::PriceOf(const Catalogs& c, int category, int itemId, Price& out) {
    // One generic lambda serves every catalogue, which works only while all the entry types name
    // their level and price fields alike.
    auto take = [&](const auto* e) {
        if (!e) return false;
        out = {e->Level, e->PriceNormal, e->PricePremium};
        return true;
    };
    switch (category) {
        case 0: return take(At(c.gameRods, itemId));
        case 1: return take(At(c.gameReels, itemId));
        case 2: return take(At(c.gameLines, itemId));
        case 3: return take(At(c.gameHooks, itemId));
        case 4: return take(At(c.gameFloats, itemId));
        case 5:
        case 6: return take(At(c.gameBaits, itemId));
        default: return false;
    }
}

Sprite GearRules::ImageOf(const Catalogs& c, int category, int itemId) {
    auto img = [](const auto* e) { return e ? e->image : Sprite(); };
    switch (category) {
        case 0: return img(At(c.gameRods, itemId));
        case 1: return img(At(c.gameReels, itemId));
        case 2: return img(At(c.gameLines, itemId));
        case 3: return img(At(c.gameHooks, itemId));
        case 4: return img(At(c.gameFloats, itemId));
        case 5:
        case 6: return img(At(c.gameBaits, itemId));
        default: return {};
    }
}

// Gives the catalogue name as stored, without translation; callers that want a bait's translated
// name must look up its language key themselves.
std::string GearRules::NameOf(const Catalogs& c, int category, int itemId) {
    auto name = [](const auto* e) { return e ? e->name : std::string(); };
    switch (category) {
        case 0: return name(At(c.gameRods, itemId));
        case 1: return name(At(c.gameReels, itemId));
        case 2: return name(At(c.gameLines, itemId));
        case 3: return name(At(c.gameHooks, itemId));
        case 4: return name(At(c.gameFloats, itemId));
        case 5:
        case 6: return name(At(c.gameBaits, itemId));
        default: return {};
    }
}

std::string GearRules::GearTypeKey(int type) {
    // The order must follow the numbers of the rod and reel type enums, because the type is used
    // directly as an index. A number outside the table falls back to the first key.
    static const char* keys[] = {"GEAR_TYPE_UNIVERSAL", "GEAR_TYPE_FLOAT", "GEAR_TYPE_SPINNING", "GEAR_TYPE_CASTING",
                                 "GEAR_TYPE_CATFISH"};
    return type >= 0 && type < 5 ? keys[type] : keys[0];
}

std::string GearRules::LineTypeKey(int type) {
    static const char* keys[] = {"LINE_TYPE_MONO", "LINE_TYPE_BRAID", "LINE_TYPE_FLURO"};
    return type >= 0 && type < 3 ? keys[type] : keys[0];
}

std::string GearRules::LureTypeKey(int type) {
    static const char* keys[] = {"LURE_TYPE_NORMAL", "LURE_TYPE_CRANKBAIT", "LURE_TYPE_SURFACE", "LURE_TYPE_SINKING"};
    return type >= 0 && type < 4 ? keys[type] : keys[0];
}

// Serves both an owned piece and a catalogue item. With owned null the condition is full and
// amounts come from the catalogue; otherwise wear and Ilosc of the piece are used. An unknown item
// gives no lines at all. The caller supplies weightText, so the weight format is not decided here.
std::vector<GearRules::DetailLine> GearRules::Details(const Catalogs& c, int category, int itemId,
                                                      const PlayerData::CItem* owned,
                                                      const std::function<std::string(float)>& weightText) {
    std::vector<DetailLine> lines;
    // Wear is the condition left in percent, so 80 gives a bar of 0.8.
    const float condition = owned ? static_cast<float>(owned->wear) / 100.f : 1.f;
    auto bar = [&](const char* key, float fraction) { lines.push_back({key, "", fraction}); };
    // A fraction of -1 marks a text row. Bars carry an empty value and a fraction of their own, so
    // this is how the two are told apart.
    auto row = [&](const char* key, std::string value) { lines.push_back({key, std::move(value), -1}); };
    // Type names are language keys: a value starting with '@' is looked up by the panel.
    auto key = [](const std::string& k) { return "@" + k; };
    switch (category) {
        case 0:
            if (const GameRods* r = At(c.gameRods, itemId)) {
                // The divisor is the value that fills the bar, and it differs by category: a
                // strength of 15 gives 0.3 for a rod, 0.5 for a reel and 0.15 for a line. Nothing
                // is clamped, so a stronger piece can pass 1.
                bar("STRENGTH", r->strength / 50.f);
                bar("CAST_RANGE", static_cast<float>(r->maxRange) / 50.f);
                bar("CONDITION", condition);
                row("TYPE", key(GearTypeKey(static_cast<int>(r->type))));
                row("LENGTH", r->length + "m");
                row("STRENGTH", weightText(r->strength));
                row("CAST_RANGE", Num(r->maxRange) + "m");
                row("LEVEL", Num(r->Level));
            }
            break;
        case 1:
            if (const GameReels* r = At(c.gameReels, itemId)) {
                bar("STRENGTH", r->strength / 30.f);
                bar("CONDITION", condition);
                row("TYPE", key(GearTypeKey(static_cast<int>(r->type))));
                row("STRENGTH", weightText(r->strength));
                row("LEVEL", Num(r->Level));
            }
            break;
        case 2:
            if (const GameLines* l = At(c.gameLines, itemId)) {
                bar("STRENGTH", l->strength / 100.f);
                bar("CONDITION", condition);
                row("TYPE", key(LineTypeKey(static_cast<int>(l->type))));
                row("STRENGTH", weightText(l->strength));
                row("SIZE", Decimal(l->size) + "mm");
                row("LEVEL", Num(l->Level));
                // An owned line shows the length of that piece, a catalogue item the length it is
                // sold with.
                row("LENGTH", Num(owned ? owned->Ilosc : l->length) + "m");
            }
            break;
        case 3:
            if (const GameHooks* h = At(c.gameHooks, itemId)) {
                bar("CONDITION", condition);
                // Hook types are plain text in the catalogue, so they go without the '@' that
                // would have them looked up as a key.
                row("TYPE", h->type);
                row("COLOUR", h->color);
                row("SIZE", "#" + Num(h->size));
                row("LEVEL", Num(h->Level));
                row("QUANTITY", Num(owned ? owned->Ilosc : h->amount));
            }
            break;
        case 4:
            if (const GameFloats* f = At(c.gameFloats, itemId)) {
                bar("CONDITION", condition);
                row("LEVEL", Num(f->Level));
            }
            break;
        case 5:
            if (const GameBaits* b = At(c.gameBaits, itemId)) {
                bar("EFFECTIVENESS", static_cast<float>(b->efficacy) / 100.f);
                row("LEVEL", Num(b->Level));
                row("QUANTITY", Num(owned ? owned->Ilosc : b->amount));
            }
            break;
        case 6:
            if (const GameBaits* b = At(c.gameBaits, itemId)) {
                bar("EFFECTIVENESS", static_cast<float>(b->efficacy) / 100.f);
                bar("CONDITION", condition);
                row("CATEGORY_OF_LURE", b->category);
                row("TYPE", key(LureTypeKey(static_cast<int>(b->typeOfLure))));
                row("COLOUR", b->color);
                row("LEVEL", Num(b->Level));
            }
            break;
        default: break;
    }
    return lines;
}

// Returns a copy of the bait's list of fish image ids, or an empty list for an unknown bait.
std::vector<int> GearRules::FishIcons(const Catalogs& c, int baitId) {
    const GameBaits* b = At(c.gameBaits, baitId);
    return b ? b->IdFishImagesForInfo : std::vector<int>();
}

}  // namespace lakeside
