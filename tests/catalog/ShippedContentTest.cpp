/*
 * Checks the real content catalogs from the source tree: that they are large and varied enough,
 * that their numbers let fish be caught, and that the texts they refer to exist in ten language
 * files. The three tests share one catalog set, loaded on first use and only read afterwards, so
 * they can run in any order. Many sizes are lower bounds, so adding gear passes, while the counts
 * of fish, maps and level entries are exact and must be changed here together with the content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/CatalogLoader.h"
#include "platform/xml/XmlDocument.h"

namespace lakeside {
namespace {

// The local static is filled by the first call and reused by later ones, so the content is parsed
// once per test process.
const Catalogs& Shipped() {
    static const Catalogs c = CatalogLoader::Load(LAKESIDE_SOURCE_CONTENT);
    return c;
}

// Gathers the distinct values that key picks from the list, so the size of the result is the
// number of kinds. Entries of types 0, 0 and 2 give {0, 2}, size 2. The cast lets enums and plain
// integers share one set type.
template <class T, class Key>
std::set<int> Kinds(const std::vector<T>& list, Key key) {
    std::set<int> s;
    for (const auto& e : list) s.insert(static_cast<int>(key(e)));
    return s;
}

TEST(ShippedContent, LoadsAndIsComplete) {
    const Catalogs& c = Shipped();

    EXPECT_GE(c.gameRods.size(), 12u);
    EXPECT_EQ(Kinds(c.gameRods, [](auto& r) { return r.type; }).size(), 5u);
    EXPECT_GE(std::count_if(c.gameRods.begin(), c.gameRods.end(),
                            [](auto& r) { return r.type == GameRods::Type::Casting; }),
              3);
    EXPECT_GE(c.gameReels.size(), 10u);
    EXPECT_GE(std::count_if(c.gameReels.begin(), c.gameReels.end(),
                            [](auto& r) { return r.type == GameReels::Type::Casting; }),
              3);
    EXPECT_GE(c.gameLines.size(), 9u);
    EXPECT_EQ(Kinds(c.gameLines, [](auto& l) { return l.type; }).size(), 3u);
    EXPECT_GE(c.gameHooks.size(), 9u);
    EXPECT_GE(c.gameFloats.size(), 7u);

    std::vector<GameBaits> natural, lures;
    // Both vectors have the same type, so the conditional yields the chosen vector itself and
    // push_back does not go to a copy. The split keeps natural baits out of the two lure checks
    // below.
    for (const auto& b : c.gameBaits) (b.isNaturalBait ? natural : lures).push_back(b);
    EXPECT_GE(natural.size(), 12u);
    EXPECT_GE(lures.size(), 16u);
    EXPECT_EQ(Kinds(lures, [](auto& b) { return b.typeOfLure; }).size(), 4u);
    EXPECT_EQ(Kinds(lures, [](auto& b) { return b.speedDeep; }).size(), 3u);

    EXPECT_EQ(c.gameFish.size(), 24u);
    // This has to be an ASSERT: the code below indexes the first five maps and would read past the
    // end of a shorter list.
    ASSERT_EQ(c.locationsData.size(), 10u);
    const char* firstMaps[] = {"Poland", "Germany", "France", "Norway", "Canada"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c.locationsData[i].name, firstMaps[i]);
    for (const auto& l : c.locationsData) EXPECT_EQ(l.sceneName, "Location_" + l.name);
    for (const auto& q : c.gameQuests) {
        EXPECT_GE(q.tasks.size(), 4u) << q.country;
        EXPECT_LE(q.tasks.size(), 8u) << q.country;
    }
    EXPECT_EQ(c.LevelsExp.size(), 61u);  // levels 1..60
    // Starts by comparing level 2 with level 1, so entry 0 takes no part. Equal neighbours fail as
    // well, since each level must need more than the one before.
    for (size_t l = 2; l < c.LevelsExp.size(); ++l) EXPECT_GT(c.LevelsExp[l], c.LevelsExp[l - 1]) << l;

    // The first map must be open to a new player: level 1 and no charge in either currency.
    const LocationsData& start = c.locationsData[0];
    EXPECT_EQ(start.levelReq, 1);
    EXPECT_EQ(start.priceLicenceSilver, 0);
    EXPECT_EQ(start.priceLicenceGold, 0);
}

// The rules of the bite and the fight read these numbers; check they make a game one can play.
TEST(ShippedContent, EveryFishCanBeCaught) {
    const Catalogs& c = Shipped();
    auto strongest = [](const auto& list) {
        float s = 0;
        for (const auto& e : list) s = std::max(s, e.strength);
        return s;
    };
    // The bite rule's tackle limit with the best gear of the shop.
    float tackleLimit = strongest(c.gameLines) + 5 + 0.1f * strongest(c.gameRods) + 0.1f * strongest(c.gameReels);

    // fishLocation and locationsData are matched by index, and fishID is used directly as an index
    // into gameFish. The upper end of each weight range must stay within the limit: with best
    // strengths of 20 for line, 30 for rod and 10 for reel, the limit is 20 + 5 + 3 + 1 = 29, so a
    // fish reaching 30 fails.
    for (size_t m = 0; m < c.fishLocation.size(); ++m) {
        for (const auto& f : c.fishLocation[m].fishes) {
            const std::string where = c.locationsData[m].name + ": " + c.gameFish[f.fishID].name;
            bool takesABait = std::any_of(c.gameBaits.begin(), c.gameBaits.end(), [&](const GameBaits& b) {
                return std::find(b.acceptFishId.begin(), b.acceptFishId.end(), f.fishID) != b.acceptFishId.end();
            });
            EXPECT_TRUE(takesABait) << where;
            EXPECT_LE(f.weight.y, tackleLimit) << where;
        }
    }

    // A new player's gear catches the small fish of the first map.
    const GameBaits& worm = c.gameBaits[0];
    // Entry 0 of each gear list is taken as the starter gear, so reordering the catalogs changes
    // what this part measures.
    const GameHooks& hook = c.gameHooks[0];
    float starterLimit = c.gameLines[0].strength + 5 + 0.1f * c.gameRods[0].strength + 0.1f * c.gameReels[0].strength;
    int catchable = 0;
    for (const auto& f : c.fishLocation[0].fishes) {
        bool bait = std::find(worm.acceptFishId.begin(), worm.acceptFishId.end(), f.fishID) != worm.acceptFishId.end();
        // Only the lower end of the fish's weight range is tested, so a species counts once its
        // smallest specimens fit the hook and the tackle, even if its large ones do not.
        if (bait && f.weight.x >= hook.weightFishAccept.x && f.weight.x <= hook.weightFishAccept.y &&
            f.weight.x <= starterLimit)
            ++catchable;
    }
    EXPECT_GE(catchable, 3);

    // Lengths grow with weight.
    for (const auto& f : c.gameFish) {
        // Compares neighbouring curve keys only; a curve with no key or a single one passes.
        const auto& keys = f.weightLengthCurve.keys;
        for (size_t k = 1; k < keys.size(); ++k) EXPECT_GT(keys[k].value, keys[k - 1].value) << f.name;
    }
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ShippedContent, EveryCatalogTextIsTranslated) {
    const Catalogs& c = Shipped();
    // A set, because entries may share a key. Lures are left out, so a key used by lures alone
    // counts as unused in the last check.
    std::set<std::string> keys;
    for (const auto& b : c.gameBaits)
        if (b.isNaturalBait) keys.insert(b.name_language_key);
    for (const auto& f : c.gameFish) keys.insert(f.name_language_key);
    for (const auto& l : c.locationsData) keys.insert(l.desc_language_key);

    // The position in this list is the language's ID, so pl.xml must carry ID 1. English has to
    // stay first, because the later rounds compare their texts with it.
    const char* codes[] = {"en", "pl", "ru", "es", "de", "fr", "it", "zh", "tr", "pt"};
    std::map<std::string, std::string> english;
    for (int id = 0; id < 10; ++id) {
        SCOPED_TRACE(codes[id]);
        std::string text = ReadAll(std::string(LAKESIDE_SOURCE_CONTENT) + "/lang/catalog/" + codes[id] + ".xml");
        auto doc = XmlDocument::Parse(text);
        auto root = doc.Root();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->name(), "Language");
        EXPECT_EQ(root->Attribute("ID").value_or(""), std::to_string(id));
        EXPECT_FALSE(root->Attribute("LANG").value_or("").empty());

        std::map<std::string, std::string> texts;
        for (const auto& e : root->Children()) {
            std::string key = e.Attribute("key").value_or("");
            // emplace keeps the first text and returns false in second when the key is already
            // there.
            EXPECT_TRUE(texts.emplace(key, e.TextContent()).second) << "duplicate key " << key;
        }
        // Stays 0 in the English round. The limit uses integer division: with 90 keys it is 22, so
        // at most 21 texts may equal the English ones.
        int sameAsEnglish = 0;
        for (const auto& k : keys) {
            auto it = texts.find(k);
            // The iterator is dereferenced next, so a missing key must end the test here; the
            // remaining languages are then not checked.
            ASSERT_NE(it, texts.end()) << "missing " << k;
            EXPECT_FALSE(it->second.empty()) << k;
            if (id == 0)
                english[k] = it->second;
            else if (it->second == english[k])
                ++sameAsEnglish;
        }
        // A few names are the same in every language (Taimen); a copied file is not a translation.
        EXPECT_LT(sameAsEnglish, static_cast<int>(keys.size()) / 4);
        // Every needed key was found above, so a different size can only mean extra keys in the
        // file.
        EXPECT_EQ(texts.size(), keys.size()) << "keys no catalog entry uses";
    }
}

}  // namespace
}  // namespace lakeside
