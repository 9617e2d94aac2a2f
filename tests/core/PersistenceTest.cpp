/*
 * Checks how the profile travels between memory and the key-value store: starting from templates,
 * the exact JSON under each key, reading back, resetting, and recovering from damaged text.
 * Start() builds the game over whatever the store already holds, so stored input must be written
 * before it. Periodic saving covers the "PlayerData" record, while quests and personal records are
 * stored by the calls that change them. Stored keys wrap their records in an "Items" array,
 * whereas the cloud copy tested near the end is one bare object holding the whole profile.
 */
#include "platform/engine/Log.h"
#include "platform/json/JsonCodec.h"
#include "platform/input/InputSystem.h"
#include "support/CoreFixture.h"
#include "support/ProfileFixture.h"

using namespace lakeside;

namespace {
// Compared character by character, so member order and number formatting count as well as values.
// "dev-1" is the device id that Start() sets: the template carries it, while a saved record leaves
// it empty.
const char* kTemplateData =
    R"({"Items":[{"playerName":"Player","playerID":-1,"deviceID":"dev-1","playerLevel":1,"playerExp":0,)"
    R"("playerPoints":0,"playerGoldCoins":0,"playerSilverCoins":0,"playerTotalFish":0,"playerTotalFishWeight":0,)"
    R"("playerTotalGoldAwards":0,"playerTotalSilverAwards":0,"playerTotalBronzeAwards":0,"brakeReelValue":0.8,)"
    R"("speedReelValue":0.5,"nameChangeCount":0,"boatLicence":0,"boostXP":0,"boostCoins":0,"spinner":0,)"
    R"("noAds":false,"reelType":0,"weight_unit":0,"fish_length_unit":0,"graphicsLevel":1,"terrainLevel":1,)"
    R"("waterLevel":1,"detailsLevel":1,"fogLevel":1,"music":1,"sounds":1}]})";
// One active piece with uniqueId 0. Rods, reels and baits share this text.
const char* kStarter = R"({"Items":[{"ID":0,"Ilosc":1,"uniqueId":0,"wear":100,"isActive":true}]})";
// Differs from kStarter only in Ilosc, which for a line is its length of 150.
const char* kStarterLine = R"({"Items":[{"ID":0,"Ilosc":150,"uniqueId":0,"wear":100,"isActive":true}]})";
}  // namespace

class Persistence : public test::CoreFixture {
protected:
    // Brings the game up to its first frame. The device id is set between MakeGame() and the step,
    // so it is in place when that frame runs. Text a test wants loaded must be in the store before
    // this call.
    GameManager* Start() {
        MakeGame();
        pd().deviceIdentifier = "dev-1";
        Step(0.02f);
        return gm;
    }
};

TEST_F(Persistence, FirstStartIsTheTemplatesAndTheProfileIsStoredWithinFiveSeconds) {
    Start();
    EXPECT_EQ(pd().playerName, "Player");
    EXPECT_EQ(pd().playerLevel, 1);
    EXPECT_EQ(pd().playerSilverCoins + pd().playerGoldCoins, 0);
    // Goes through the six item categories. A failed ASSERT inside the lambda leaves only the
    // lambda, so the remaining categories are still checked.
    for (int c = 0; c <= 5; ++c)
        pd().WithList(c, [&](const auto& list) {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_TRUE(list[0].isActive);
            EXPECT_EQ(list[0].uniqueId, 0);
        });
    EXPECT_EQ(pd().PlayerLines[0].Ilosc, 150);
    ASSERT_EQ(pd().PlayerLicense.size(), 1u);
    EXPECT_EQ(pd().PlayerLicense[0].name, "Poland");
    // Filling the profile from templates does not write this key. It appears with the periodic
    // save, so values set directly in memory can be up to five seconds ahead of the store unless
    // SavePlayerData() is called.
    EXPECT_FALSE(store->HasKey("PlayerData"));
    Step(5.f);
    EXPECT_TRUE(store->HasKey("PlayerData"));
    // A later save never carries the device id or a player id.
    EXPECT_NE(Stored("PlayerData").find(R"("playerID":-1,"deviceID":"")"), std::string::npos);
    EXPECT_EQ(pd().getDataTemplate(), kTemplateData);
    EXPECT_EQ(pd().getItemTemplate(0), kStarter);
    EXPECT_EQ(pd().getItemTemplate(2), kStarterLine);
    // A category without a template gives an empty text, not an error.
    EXPECT_EQ(pd().getItemTemplate(7), "");
    EXPECT_EQ(pd().getLicenseTemplate(), R"({"Items":[{"mapID":0,"name":"Poland"}]})");
}

TEST_F(Persistence, EveryKeyHasItsExactTextForAKnownProfile) {
    Start();
    pd().playerName = "Ola";
    pd().playerLevel = 7;
    pd().playerExp = 33;
    pd().playerPoints = 12;
    pd().playerGoldCoins = 5;
    pd().playerSilverCoins = 1234;
    pd().playerTotalFish = 3;
    // 2.57 has no exact binary form; the nearest float is about 2.56999993. The stored text must
    // still show the short 2.57, and likewise 0.65 for the brake value.
    pd().playerTotalFishWeight = 2.57f;
    pd().playerTotalBronzeAwards = 1;
    pd().brakeReelValue = 0.65f;
    pd().noAds = true;
    pd().weight_unit = 1;
    pd().music = 0;
    // Saves at once, so the test need not wait for the periodic save. The id members are fixed at
    // -1 and empty whatever the profile holds.
    pd().SavePlayerData();
    EXPECT_EQ(Stored("PlayerData"),
              R"({"Items":[{"playerName":"Ola","playerID":-1,"deviceID":"","playerLevel":7,"playerExp":33,)"
              R"("playerPoints":12,"playerGoldCoins":5,"playerSilverCoins":1234,"playerTotalFish":3,)"
              R"("playerTotalFishWeight":2.57,"playerTotalGoldAwards":0,"playerTotalSilverAwards":0,)"
              R"("playerTotalBronzeAwards":1,"brakeReelValue":0.65,"speedReelValue":0.5,"nameChangeCount":0,)"
              R"("boatLicence":0,"boostXP":0,"boostCoins":0,"spinner":0,"noAds":true,"reelType":0,"weight_unit":1,)"
              R"("fish_length_unit":0,"graphicsLevel":1,"terrainLevel":1,"waterLevel":1,"detailsLevel":1,)"
              R"("fogLevel":1,"music":0,"sounds":1}]})");
    // A used-up piece is written with Ilosc 0 and keeps its place in the list.
    pd().PlayerHooks[0].Ilosc = 0;
    pd().SavePlayerItemsData(3);
    EXPECT_EQ(Stored("PlayerHooks"), R"({"Items":[{"ID":0,"Ilosc":0,"uniqueId":0,"wear":100,"isActive":true}]})");
    // Stores the quest list itself; no separate save call is needed. The member name isReched is
    // part of the stored format, so a renamed member would no longer match saves already written.
    pd().TaskQuestReached(0, 1);
    EXPECT_EQ(Stored("PlayerQuests"), R"({"Items":[{"questID":0,"taskID":1,"isReched":true}]})");
    // Also stores its own key. The map and the bait are taken from the profile's current state,
    // not passed in, and both are 0 here.
    pd().checkPersonalrecords(1, 2.57f);
    EXPECT_EQ(Stored("PlayerPersonalRecords"), R"({"Items":[{"fishID":1,"weight":2.57,"map_id":0,"baitId":0}]})");
}

TEST_F(Persistence, AProfileReadsBackFieldForField) {
    Start();
    // Quotes and a letter outside ASCII make the name pass through the JSON escaping in both
    // directions.
    pd().playerName = "Zoë \"the\" angler";
    pd().playerLevel = 4;
    pd().playerExp = 17;
    pd().playerPoints = 99;
    pd().playerGoldCoins = 3;
    pd().playerSilverCoins = 456;
    pd().playerTotalFish = 8;
    pd().playerTotalFishWeight = 12.345f;
    pd().playerTotalGoldAwards = 1;
    pd().playerTotalSilverAwards = 2;
    pd().playerTotalBronzeAwards = 3;
    pd().brakeReelValue = 0.33f;
    pd().speedReelValue = 0.91f;
    pd().nameChangeCount = 2;
    pd().boatLicence = 1;
    // These ten-digit times would lose their last digits if they passed through a float on the
    // way, as floats are 128 apart at this size.
    pd().boostXP = 1700000000;
    pd().boostCoins = 1700000500;
    pd().spinner = 1699999999;
    pd().noAds = true;
    pd().reelType = 1;
    pd().weight_unit = 1;
    pd().fish_length_unit = 1;
    // From here to sounds each value differs from the template's 1, so a field that is not loaded
    // back shows up as a mismatch.
    pd().graphicsLevel = 2;
    pd().terrainLevel = 0;
    pd().waterLevel = 2;
    pd().detailsLevel = 0;
    pd().fogLevel = 0;
    pd().music = 0;
    pd().sounds = 0;
    pd().AddItem(0, 1);
    pd().AddLicense(1, "Germany");
    pd().TaskQuestReached(1, 0);
    pd().checkPersonalrecords(0, 0.75f);
    pd().SavePlayerData();
    // A copy by value, not a reference: the next statement destroys the world that owns the game
    // and its profile.
    PlayerData saved = pd();

    // Imitates a restart. The new world and game share no memory with the old ones, so whatever
    // comes back must have come through the store.
    world = std::make_unique<World>();
    Reopen();
    Start();
    PlayerData& back = pd();
    EXPECT_EQ(back.playerName, saved.playerName);
    const auto* s = &saved;
    const auto* b = &back;
    // Pointers to members let one loop compare all of these fields, which must share one type for
    // the list to compile. A new field of that type is covered only once it is added here.
    for (auto field : {&PlayerData::playerLevel, &PlayerData::playerExp, &PlayerData::playerPoints,
                       &PlayerData::playerGoldCoins, &PlayerData::playerSilverCoins, &PlayerData::playerTotalFish,
                       &PlayerData::playerTotalGoldAwards, &PlayerData::playerTotalSilverAwards,
                       &PlayerData::playerTotalBronzeAwards, &PlayerData::nameChangeCount, &PlayerData::boatLicence,
                       &PlayerData::boostXP, &PlayerData::boostCoins, &PlayerData::spinner, &PlayerData::reelType,
                       &PlayerData::weight_unit, &PlayerData::fish_length_unit, &PlayerData::graphicsLevel,
                       &PlayerData::terrainLevel, &PlayerData::waterLevel, &PlayerData::detailsLevel,
                       &PlayerData::fogLevel, &PlayerData::music, &PlayerData::sounds})
        EXPECT_EQ(b->*field, s->*field);
    // Compared with EXPECT_EQ rather than EXPECT_FLOAT_EQ, so the stored text needs enough digits
    // to rebuild exactly the same float.
    EXPECT_EQ(back.playerTotalFishWeight, saved.playerTotalFishWeight);
    EXPECT_EQ(back.brakeReelValue, saved.brakeReelValue);
    EXPECT_EQ(back.speedReelValue, saved.speedReelValue);
    EXPECT_EQ(back.noAds, saved.noAds);
    EXPECT_EQ(back.PlayerRods.size(), 2u);
    // Compares the piece as a whole. Its uniqueId has to survive a restart, since activating,
    // using up and removing find the piece by it.
    EXPECT_EQ(back.PlayerRods[1], saved.PlayerRods[1]);
    EXPECT_EQ(back.PlayerLicense, saved.PlayerLicense);
    EXPECT_EQ(back.PlayerQuest, saved.PlayerQuest);
    EXPECT_EQ(back.PlayerPersonalRecords, saved.PlayerPersonalRecords);
}

TEST_F(Persistence, LicencesLoadByAppending) {
    Start();
    // Start() has already loaded the template's single licence, and this second load adds it
    // again. Code that reloads licences must empty the list first or it gets duplicates.
    pd().LoadPlayerLicenses();
    EXPECT_EQ(pd().PlayerLicense.size(), 2u);
}

TEST_F(Persistence, ResetRewritesStorageAndRebuildsTheProfileInMemory) {
    Start();
    // Not a profile record, yet the reset removes this key as well.
    store->SetString("PrivatePolicy", "Accept");
    pd().playerSilverCoins = 500;
    pd().playerLevel = 4;
    // Together with the lines around it this changes each kind of data, namely plain fields,
    // items, licences, quests and records, so that the checks after the reset have something to
    // undo.
    pd().AddItem(1, 2);
    pd().AddLicense(1, "Germany");
    pd().TaskQuestReached(0, 0);
    pd().checkPersonalrecords(1, 3.f);
    pd().ResetGameProfile();
    EXPECT_FALSE(store->HasKey("PrivatePolicy"));
    // Quests and personal records start out empty, so their keys are deleted. Items and licences
    // have starter content, so theirs are rewritten with the template text.
    EXPECT_FALSE(store->HasKey("PlayerQuests"));
    EXPECT_FALSE(store->HasKey("PlayerPersonalRecords"));
    EXPECT_EQ(Stored("PlayerReels"), kStarter);
    EXPECT_EQ(Stored("PlayerBaits"), kStarter);
    EXPECT_EQ(Stored("PlayerLicence"), R"({"Items":[{"mapID":0,"name":"Poland"}]})");
    // In memory too, so the next periodic save keeps the fresh profile.
    EXPECT_EQ(pd().playerSilverCoins, 0);
    EXPECT_EQ(pd().playerLevel, 1);
    EXPECT_EQ(pd().PlayerReels.size(), 1u);
    EXPECT_EQ(pd().PlayerLicense.size(), 1u);
    EXPECT_TRUE(pd().PlayerQuest.empty());
    EXPECT_TRUE(pd().PlayerPersonalRecords.empty());
    Step(5.f);
    EXPECT_NE(Stored("PlayerData").find(R"("playerSilverCoins":0)"), std::string::npos);
}

TEST_F(Persistence, ABadStoredValueIsKeptAsideAndTheRestStillLoads) {
    // A record with members missing is still valid. It must load as it is and not be counted among
    // the bad ones.
    store->SetString("PlayerData",
                     R"({"Items":[{"playerName":"Kept","playerLevel":3,"playerSilverCoins":77}]})");
    // The text in wear, where a number belongs, makes the entire list unusable: the rods fall back
    // to the template instead of losing just that member.
    store->SetString("PlayerRods", R"({"Items":[{"ID":0,"Ilosc":1,"uniqueId":0,"wear":"broken"}]})");
    store->SetString("PlayerLicence", "not json at all");
    // A valid value beside the broken ones, with ID 1 and uniqueId 55 so that it cannot be
    // mistaken for the template's reel.
    store->SetString("PlayerReels", R"({"Items":[{"ID":1,"Ilosc":1,"uniqueId":55,"wear":80,"isActive":true}]})");
    // Must exist before Start(), because the messages about bad values are written during loading.
    LogCapture log;
    Start();
    EXPECT_EQ(pd().playerName, "Kept");
    EXPECT_EQ(pd().playerSilverCoins, 77);
    ASSERT_EQ(pd().PlayerRods.size(), 1u);  // the template
    EXPECT_EQ(pd().PlayerRods[0].wear, 100);
    ASSERT_EQ(pd().PlayerReels.size(), 1u);  // loaded after the bad keys
    EXPECT_EQ(pd().PlayerReels[0].uniqueId, 55);
    // The licence for map 0 comes from the template that replaced the unreadable text.
    EXPECT_TRUE(pd().checkPlayerLicense(0));
    EXPECT_TRUE(log.Contains("PlayerRods"));
    // The log gives the path to the bad value, with its index and member, not just the key.
    EXPECT_TRUE(log.Contains("Items[0].wear"));
    // The bad texts are kept, never thrown away.
    int kept = 0;
    for (const std::string& line : log.lines())
        if (line.find("kept it under") != std::string::npos) {
            // Cuts the backup key out of the log line. The search for a quote begins at the
            // phrase, because the line may quote other names before it, and the + 1 skips the
            // opening quote. From "kept it under 'abc'" this leaves abc.
            size_t a = line.find('\'', line.find("kept it under")) + 1;
            std::string key = line.substr(a, line.find('\'', a) - a);
            EXPECT_TRUE(store->HasKey(key)) << key;
            ++kept;
        }
    // Two backups, for the rods and the licences. The incomplete "PlayerData" record causes none.
    EXPECT_EQ(kept, 2);
    // The original key now holds the template, so the next start does not meet the bad text again.
    EXPECT_EQ(Stored("PlayerRods"), kStarter);
}

TEST_F(Persistence, AnEmptyStoredTextLeavesTheProfileAlone) {
    // A key that exists without text is not treated like a missing key: the starter piece is not
    // put in, and the list stays empty.
    store->SetString("PlayerRods", "");
    Start();
    EXPECT_TRUE(pd().PlayerRods.empty());
}

// With no screen to ask on, F12 throws nothing away.
TEST_F(Persistence, F12WithoutAScreenKeepsTheProfile) {
    auto* input = InputSystem::Install(*world);
    Start();
    pd().playerSilverCoins = 900;
    // The key is held for one step and released for another, so a reaction to either the press or
    // the release would have had its chance to run.
    input->state.SetKey(KeyCode::F12, true);
    Step(0.05f);
    input->state.SetKey(KeyCode::F12, false);
    Step(0.05f);
    EXPECT_EQ(pd().playerSilverCoins, 900);
}

// The cloud copy is the whole profile as one record; its member order and texts are stored
// data on the player's other devices.
TEST(CloudCopy, TheWholeProfileHasItsExactText) {
    PlayerData pd;
    // One piece is enough to fix the member order. The lists left empty must still appear in the
    // text, as [].
    pd.PlayerRods.push_back({});
    pd.PlayerRods[0].Ilosc = 1;
    pd.PlayerRods[0].isActive = true;
    pd.PlayerLicense.push_back({0, "Poland"});
    pd.PlayerQuickNotification.push_back({"ADD_LICENSE Poland", Sprite("icon/licence")});
    pd.DailyRecordsMessages.emplace_back("p7", 1, 2.5f);
    // The last two arguments are the bait and then the map, as the expected text shows:
    // "baitID":0,"mapID":1.
    pd.DailyRecords.emplace_back("p7", "Ann", "PL", 1, 2.5f, 0, 1);
    pd.CurrentLocationInfo.mapID = 1;
    pd.timeRecordsReset = 1700000000;
    // In this copy the id is text and is written as it stands, unlike in the stored record, where
    // it is always -1.
    pd.playerID = "g-42";
    pd.playerName = "Ola";
    pd.playerSilverCoins = 120;
    // Set in the cloud copy but absent from the "PlayerData" record, as are the location and the
    // daily records.
    pd.vibration = 0;
    const std::string text = json::ToText(pd);
    // There is no "Items" wrapper here. A sprite is written as its path, and a float with a whole
    // value has no decimal point, as in "playerTotalFishWeight":0.
    EXPECT_EQ(text,
        R"({"PlayerRods":[{"ID":0,"Ilosc":1,"uniqueId":0,"wear":100,"isActive":true}],"PlayerReels":[],)"
        R"("PlayerLines":[],"PlayerBaits":[],"PlayerHooks":[],"PlayerFloats":[],"PlayerLicense":[{"mapID":0,)"
        R"("name":"Poland"}],"PlayerPersonalRecords":[],"PlayerQuest":[],"PlayerMessges":[],)"
        R"("PlayerQuickNotification":[{"Text":"ADD_LICENSE Poland","Image":"icon/licence"}],)"
        R"("CurrentLocationInfo":{"mapID":1,"locationType":0,"weatherType":0,"dayType":1,"questID":0,)"
        R"("taskID":0,"tournamentID":0,"typeID":0,"entryFee":0,"timeStart":0,"timeDuration":0,)"
        R"("methodFishing":0},"DailyRecordsMessages":[{"playerID":"p7","fishID":1,"weight":2.5}],)"
        R"("DailyRecords":[{"playerID":"p7","playerName":"Ann","playerCountry":"PL","fishID":1,"weight":2.5,)"
        R"("baitID":0,"mapID":1}],"timeRecordsReset":1700000000,"currentTimeUnix":0,"playerID":"g-42",)"
        R"("playerName":"Ola","playerLevel":1,"playerExp":0,"playerPoints":0,"playerGoldCoins":0,)"
        R"("playerSilverCoins":120,"playerTotalFish":0,"playerTotalFishWeight":0,"playerTotalGoldAwards":0,)"
        R"("playerTotalSilverAwards":0,"playerTotalBronzeAwards":0,"brakeReelValue":0.8,"speedReelValue":0.5,)"
        R"("nameChangeCount":0,"boatLicence":0,"boostXP":0,"boostCoins":0,"spinner":0,"noAds":false,)"
        R"("reelType":0,"weight_unit":0,"fish_length_unit":0,"vibration":0,"graphicsLevel":1,"terrainLevel":1,)"
        R"("waterLevel":1,"detailsLevel":1,"fogLevel":1,"music":1,"sounds":1})");
    // It reads back to the same text; the profile's defaults fill what a copy leaves out.
    EXPECT_EQ(json::ToText(json::FromText<PlayerData>(text)), text);
    auto fresh = json::FromText<PlayerData>(R"({"playerSilverCoins":7})");
    // Members left out take the defaults of PlayerData itself, "Not logged" and "123", and not
    // those of the stored template, "Player" and -1.
    EXPECT_EQ(fresh.playerName, "Not logged");
    EXPECT_EQ(fresh.playerID, "123");
    EXPECT_EQ(fresh.playerSilverCoins, 7);
}

class StoredProfile : public test::ProfileFixture {};

// The stored record carries a numeric id and a device id that are never read back: the id in
// memory survives a load, and a save writes -1 and an empty device id whatever it holds.
TEST_F(StoredProfile, TheIdsInTheRecordAreNeverReadBack) {
    // In memory the id is text, while the record's playerID is a number, so writing this one into
    // the record would change the member's type.
    pd().playerID = "g-42";
    pd().deviceIdentifier = "dev-9";
    pd().playerGoldCoins = 4;
    pd().SavePlayerData();
    const std::string saved = Stored("PlayerData");
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test that does not scan the rest of the text.
    EXPECT_EQ(saved.rfind(R"({"Items":[{"playerName":"Player","playerID":-1,"deviceID":"","playerLevel":1,)", 0), 0u)
        << saved;
    // 77 and "x" differ from the ids in memory, so reading either back would be noticed. The 9
    // gold coins prove that the record itself was loaded.
    store->SetString("PlayerData", R"({"Items":[{"playerID":77,"deviceID":"x","playerGoldCoins":9}]})");
    pd().LoadPlayerData();
    EXPECT_EQ(pd().playerID, "g-42");
    EXPECT_EQ(pd().playerGoldCoins, 9);
    EXPECT_EQ(pd().playerName, "");  // a record without a name reads as an empty one
    pd().SavePlayerData();
    EXPECT_NE(Stored("PlayerData").find(R"("playerID":-1,"deviceID":"")"), std::string::npos);
}
