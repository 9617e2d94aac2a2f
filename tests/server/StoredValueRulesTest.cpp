/*
 * Checks which values a player's game may write into the server's stored account, and how text
 * from a peer is made printable. The snapshot cases start from the account of Stored() and the
 * believable snapshot of Honest(), change something and pass both to ApplySnapshot, which updates
 * the account in place and returns the refusals. An empty result therefore means that all was
 * taken. A small made-up catalog supplies the limits and the clock is a constant passed in, so
 * apart from the case that loads the real content folder, results depend on neither game data nor
 * the time of the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "server/SafeText.h"
#include "server/ServerCatalog.h"
#include "server/StoredValueRules.h"

using namespace lakeside;
using namespace lakeside::server;
using protocol::PlayerDataStorage;
using protocol::SendFishData;

namespace {
// Two species (2 kg and 60 kg), three baits, two maps, levels 1 to 60.
ServerCatalog Small() { return ServerCatalog::ForTests({2.0f, 60.0f}, 3, 2, 60); }
// Lies below INT32_MAX (2,147,483,647), so kNow - 10 still fits the int cast in Honest(), while a
// spinner of INT32_MAX is far in the future.
constexpr int64_t kNow = 1'800'000'000;

// The account before a snapshot arrives. Tests call this again to get the old values for
// comparison, so it has to return the same ones each time.
PlayerAccount Stored() {
    PlayerAccount p;
    p.id = "p";
    p.points = 500;
    p.level = 10;
    p.exp = 900;
    p.silver = 300;
    p.gold = 4;
    p.totalFish = 20;
    p.totalFishWeight = 15;
    return p;
}
// Goes up from Stored() in small steps, for example 10 points, one level and two fish. The 17.5 kg
// is far below the 22 * 60 = 1320 kg that 22 fish of the heaviest species could weigh. Each value
// has to pass by itself, because the forged cases expect exactly one refusal.
PlayerDataStorage Honest() {
    PlayerDataStorage s;
    s.playerId = "p";
    s.rangingPoints = 510;
    s.playerlevel = 11;
    s.playerExp = 1000;
    s.silverCoins = 350;
    s.goldCoins = 4;
    s.totalFish = 22;
    s.totalFishWeight = 17.5f;
    s.spinner = static_cast<int>(kNow - 10);
    return s;
}
}  // namespace

TEST(StoredValueRules, TheGameCatalogsLoad) {
    auto c = ServerCatalog::Load(ServerCatalog::FindContentDir({}));
    EXPECT_GT(c.fishCount(), 10);
    EXPECT_FLOAT_EQ(c.MaxWeight(0), 2.0f);  // roach
    // Fish ids start at 0, so the count itself is the first id that must not exist.
    EXPECT_FALSE(c.HasFish(c.fishCount()));
    EXPECT_GE(c.maxLevel(), 2);
    EXPECT_TRUE(c.HasMap(0));
    EXPECT_THROW(ServerCatalog::Load("/nonexistent"), std::runtime_error);
}

TEST(StoredValueRules, AnHonestSnapshotIsTakenWhole) {
    PlayerAccount p = Stored();
    EXPECT_TRUE(StoredValueRules::ApplySnapshot(p, Honest(), Small(), kNow).empty());
    EXPECT_EQ(p.points, 510);
    EXPECT_EQ(p.level, 11);
    EXPECT_EQ(p.silver, 350);
    EXPECT_FLOAT_EQ(static_cast<float>(p.totalFishWeight), 17.5f);
}

// Each row forges one member of an otherwise acceptable snapshot, so a single refusal also shows
// that the bad value does not drag the others down with it.
TEST(StoredValueRules, EachForgedValueIsRefusedAndKeepsTheStoredOne) {
    struct Case {
        const char* what;
        void (*forge)(PlayerDataStorage&);
        const char* member;
    } cases[] = {
        {"top of the ranking", [](PlayerDataStorage& s) { s.rangingPoints = INT32_MAX; }, "rangingPoints"},
        {"one event too many", [](PlayerDataStorage& s) { s.rangingPoints = 500 + StoredValueRules::kMaxPointsPerEvent + 1; }, "rangingPoints"},
        {"negative points", [](PlayerDataStorage& s) { s.rangingPoints = -1; }, "rangingPoints"},
        {"negative gold", [](PlayerDataStorage& s) { s.goldCoins = INT32_MIN; }, "goldCoins"},
        {"negative silver", [](PlayerDataStorage& s) { s.silverCoins = -5; }, "silverCoins"},
        {"level below the table", [](PlayerDataStorage& s) { s.playerlevel = -7; }, "playerlevel"},
        {"level zero", [](PlayerDataStorage& s) { s.playerlevel = 0; }, "playerlevel"},
        {"level past the table", [](PlayerDataStorage& s) { s.playerlevel = 61; }, "playerlevel"},
        {"negative exp", [](PlayerDataStorage& s) { s.playerExp = -1; }, "playerExp"},
        {"negative fish", [](PlayerDataStorage& s) { s.totalFish = -3; }, "totalFish"},
        {"weight past 60 kg a fish", [](PlayerDataStorage& s) { s.totalFishWeight = 22 * 60 + 1; }, "totalFishWeight"},
        {"weight not a number", [](PlayerDataStorage& s) { s.totalFishWeight = std::nanf(""); }, "totalFishWeight"},
        {"spin in 2038", [](PlayerDataStorage& s) { s.spinner = INT32_MAX; }, "spinner"},
        {"boost for ever", [](PlayerDataStorage& s) { s.boostXp = INT32_MAX; }, "boostXp"},
        {"negative boost", [](PlayerDataStorage& s) { s.boostCoins = -1; }, "boostCoins"},
    };
    // Account and snapshot are built anew for each row, since ApplySnapshot writes accepted values
    // into p and forged ones would pile up in s.
    for (auto& c : cases) {
        PlayerAccount p = Stored();
        PlayerDataStorage s = Honest();
        c.forge(s);
        auto refused = StoredValueRules::ApplySnapshot(p, s, Small(), kNow);
        // ASSERT leaves the test here on a mismatch, because refused[0] below must not be read
        // from an empty list.
        ASSERT_EQ(refused.size(), 1u) << c.what;
        // With position 0, rfind can match only at the start, so 0 means the refusal begins with
        // the member's name.
        EXPECT_EQ(refused[0].rfind(c.member, 0), 0u) << c.what << ": " << refused[0];
        PlayerAccount before = Stored();
        // The forged member keeps its stored value; the honest ones are taken.
        if (std::string(c.member) == "rangingPoints") EXPECT_EQ(p.points, before.points) << c.what;
        if (std::string(c.member) == "goldCoins") EXPECT_EQ(p.gold, before.gold) << c.what;
        if (std::string(c.member) == "playerlevel") EXPECT_EQ(p.level, before.level) << c.what;
        if (std::string(c.member) == "totalFishWeight") EXPECT_EQ(p.totalFishWeight, before.totalFishWeight) << c.what;
        if (std::string(c.member) != "silverCoins") EXPECT_EQ(p.silver, 350) << c.what;
    }
    // Exactly one event's worth is still fine.
    PlayerAccount p = Stored();
    PlayerDataStorage s = Honest();
    // 500 stored points plus the limit is the last value taken; one more is the "one event too
    // many" row above.
    s.rangingPoints = 500 + StoredValueRules::kMaxPointsPerEvent;
    EXPECT_TRUE(StoredValueRules::ApplySnapshot(p, s, Small(), kNow).empty());
}

// The small catalog has fish 0 and 1, baits 0 to 2 and maps 0 and 1, so fish 2, bait 3 and map 2
// are the first ids past each end. The Refuse functions yield something true when they refuse,
// hence the negation against `taken`.
TEST(StoredValueRules, RecordClaimsAndRankingEvents) {
    struct Case {
        SendFishData fish;
        bool taken;
    } cases[] = {
        {{"p", 0, 1.5f, 0, 0}, true},
        {{"p", 0, 2.0f, 2, 1}, true},      // exactly the species' maximum
        {{"p", 0, 2.01f, 0, 0}, false},    // heavier than a roach gets
        {{"p", 1, 59.0f, 0, 0}, true},
        {{"p", 2, 1.0f, 0, 0}, false},     // no such fish
        {{"p", -1, 1.0f, 0, 0}, false},
        {{"p", 100000, 1.0f, 0, 0}, false},
        {{"p", 0, 1.0f, 3, 0}, false},     // no such bait
        {{"p", 0, 1.0f, 0, 2}, false},     // no such map
        {{"p", 0, 1.0f, 0, -1}, false},
        {{"p", 0, 0.0f, 0, 0}, false},
        {{"p", 0, -1.0f, 0, 0}, false},
        {{"p", 0, std::numeric_limits<float>::infinity(), 0, 0}, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(!StoredValueRules::RefuseRecordFish(c.fish, Small()), c.taken)
            << c.fish.fishID << " " << c.fish.weight << " bait " << c.fish.baitID << " map " << c.fish.mapID;

    EXPECT_FALSE(StoredValueRules::RefusePoints(0));
    EXPECT_FALSE(StoredValueRules::RefusePoints(StoredValueRules::kMaxPointsPerEvent));
    EXPECT_TRUE(StoredValueRules::RefusePoints(StoredValueRules::kMaxPointsPerEvent + 1));
    EXPECT_TRUE(StoredValueRules::RefusePoints(-1));
    // No species is passed, so the bound is the heaviest in the catalog, 60 kg.
    EXPECT_FALSE(StoredValueRules::RefuseFishWeight(60.0, Small()));
    EXPECT_TRUE(StoredValueRules::RefuseFishWeight(60.5, Small()));
    // NaN compares false with any number, so a bare "greater than the maximum" test would let it
    // through.
    EXPECT_TRUE(StoredValueRules::RefuseFishWeight(std::nan(""), Small()));
}

// Control characters and broken UTF-8 come out as \xNN for each byte, while whole letters such as
// Ż stay. A backslash is doubled, so that a peer who types \x0A cannot be mistaken for one who
// sent a newline.
TEST(SafeText, PeerTextIsEscapedAndCut) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Ann", "Ann"},
        {"Żaneta ŁÓDŹ", "Żaneta ŁÓDŹ"},
        {"a\nb", "a\\x0Ab"},
        {std::string("id\0", 3), "id\\x00"},
        {"\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
        {"c1\xc2\x9b" "31m", "c1\\xC2\\x9B31m"},
        {"bad\xff\xc3", "bad\\xFF\\xC3"},
        {"back\\slash", "back\\\\slash"},
        {"del\x7f", "del\\x7F"},
    };
    for (auto& c : cases) EXPECT_EQ(SafeText::Escape(c.in), c.out) << c.in;
    // 1 << 20 is 1,048,576 bytes; the shortened text has to name that full size.
    std::string huge(1 << 20, 'x');
    std::string shown = SafeText::Escape(huge);
    EXPECT_LT(shown.size(), 100u);
    EXPECT_NE(shown.find("1048576 bytes"), std::string::npos);
    // Each é is two bytes, so a cut at 5 would split the third one; the text ends after 4 bytes
    // instead.
    EXPECT_EQ(SafeText::Escape("ééé", 5), "éé...(6 bytes)");  // never half a letter

    for (const char* ok : {"0123456789abcdef01234567", "bot-7", "Żaneta"}) EXPECT_TRUE(SafeText::PrintableId(ok)) << ok;
    // The id with a zero byte needs an explicit length, as the plain constructor would stop at the
    // zero and give the acceptable "p1".
    for (std::string bad : {std::string(), std::string("p1\0", 3), std::string("p1\n"), std::string("\x1b[31m"),
                            std::string("x\xc2\x85"), std::string("\xff")})
        EXPECT_FALSE(SafeText::PrintableId(bad)) << SafeText::Escape(bad);
}

TEST(StoredValueRules, AnOlderNumberedSnapshotChangesNothing) {
    PlayerAccount p = Stored();
    p.snapshotVersion = 8;
    PlayerDataStorage s = Honest();
    s.snapshotVersion = 7;  // another device's older copy, or a late delivery
    auto refused = StoredValueRules::ApplySnapshot(p, s, Small(), kNow);
    // One refusal stands for the whole snapshot here: silver stays at 300 although the 350 sent is
    // a fine value by itself.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(p.silver, Stored().silver);
    EXPECT_EQ(p.snapshotVersion, 8);
    s.snapshotVersion = 9;
    EXPECT_TRUE(StoredValueRules::ApplySnapshot(p, s, Small(), kNow).empty());
    EXPECT_EQ(p.snapshotVersion, 9);
    s.snapshotVersion = 0;  // a game that does not count is taken as before
    // Differs from the 350 already stored, so the check can tell a snapshot that was taken from
    // one that was ignored.
    s.silverCoins = 351;
    EXPECT_TRUE(StoredValueRules::ApplySnapshot(p, s, Small(), kNow).empty());
    EXPECT_EQ(p.silver, 351);
    EXPECT_EQ(p.snapshotVersion, 9);
}
