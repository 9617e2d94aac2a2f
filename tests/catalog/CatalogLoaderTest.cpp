/*
 * Checks that CatalogLoader reads back what was written and that broken content is refused with a
 * message naming the file, the entry and the field. The tests start from SmallCatalog, a set that
 * loads, write it as JSON into a temporary folder and load it from there, so the whole way through
 * the disk is covered. The table test breaks one thing per case, either in the structs before
 * writing or by laying raw text over a finished file. LoadError turns the exception into text to
 * compare. Cases share no folder and no catalog, so their order does not matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/CatalogLoader.h"
#include "core/ContentError.h"
#include "platform/json/JsonHelper.h"
#include "support/TempDir.h"

namespace lakeside {
namespace {

using ::testing::HasSubstr;

// The smallest catalog that loads: one map, two fish, one piece of each gear, a lure.
Catalogs SmallCatalog() {
    // The parts refer to one another by position, so changing the order or size of a list here
    // also changes what the cases further down mean.
    Catalogs c;
    // Index 0 is a filler and not a level: four values give levels 1 to 3. That is why the cases
    // below can use level 4 as the first one that does not exist. Both tables must have the same
    // length.
    c.LevelsExp = {0, 100, 200, 300};
    c.LevelsRankingPoints = {0, 5, 7, 9};

    GameFish roach;
    roach.name = "Roach";
    roach.name_language_key = "FISH_ROACH";
    // One threshold parts two models: a roach below 0.3 shows the first, from 0.3 on the second.
    roach.ModelTypeWeight = {0.3f};
    roach.model = {"fish/roach/0", "fish/roach/1"};
    roach.maxGameWeight = 2;
    // Keys run from weight to length, and the length comes out ten times the curve's value: at
    // weight 2 the curve gives 4.4, so the fish measures 44.
    roach.weightLengthCurve = AnimationCurve({{0.02f, 1.1f}, {2.0f, 4.4f}});
    // Copied from the roach, so thresholds, models and curve are the same and just the name, text
    // key and largest weight differ.
    GameFish pike = roach;
    pike.name = "Pike";
    pike.name_language_key = "FISH_PIKE";
    pike.maxGameWeight = 20;
    // The position is the fish id that baits, map and quest use below: roach is 0 and pike is 1.
    c.gameFish = {roach, pike};

    GameRods rod;
    rod.name = "Rod";
    rod.model = "rod_universal";
    c.gameRods = {rod};
    GameReels reel;
    reel.name = "Reel";
    reel.model = "reel_spinning";
    c.gameReels = {reel};
    GameLines line;
    line.name = "Line";
    line.model = "line_mono";
    c.gameLines = {line};
    GameHooks hook;
    hook.name = "Hook";
    hook.model = "hook_bait";
    c.gameHooks = {hook};
    GameFloats fl;
    fl.name = "Float";
    fl.model = "float_waggler";
    c.gameFloats = {fl};

    GameBaits worm;
    worm.name = "Worm";
    worm.name_language_key = "BAIT_EARTHWORM";
    worm.model = "bait_earthworm";
    worm.acceptFishId = {0};
    GameBaits spinner;
    spinner.name = "Spinner";
    // The worm leaves this flag at its default, which has to mean natural, because entry 0 is the
    // starter bait and a lure is refused there.
    spinner.isNaturalBait = false;
    spinner.model = "lure_spinner";
    spinner.acceptFishId = {1};
    spinner.IdFishImagesForInfo = {1};
    // The worm must stay first; one broken case does no more than swap these two.
    c.gameBaits = {worm, spinner};

    LocationsData map;
    map.name = "Testland";
    map.desc_language_key = "LOCATION_TESTLAND_DESC";
    map.sceneName = "Location_Testland";
    map.ShowFishIdIcons = {0, 1};
    c.locationsData = {map};

    GameFishOnLocation here;
    // Smallest and largest weight for each fish id. Both ranges stay within the species' largest:
    // 1.5 of 2 for the roach, 8 of 20 for the pike.
    here.fishes = {{0, {0.05f, 1.5f}}, {1, {1.0f, 8.0f}}};
    // Map, fish list and quest belong together by index, so the three lists need the same length.
    c.fishLocation = {here};

    GameQuests quest;
    // Must repeat the name of the map at the same index.
    quest.country = "Testland";
    GameQuests::Task any;
    any.taskID = 0;
    // This task has a count for its goal and names no fish. The pike task below has a weight
    // instead; a task needs at least one of the two.
    any.amountFish = 3;
    GameQuests::Task pikeTask;
    pikeTask.taskID = 1;
    pikeTask.fishID = 1;
    // The pike must also live on the quest's map, not just exist in the fish list.
    pikeTask.amountFishTotalWeight = 5;
    // The order has to match the task ids, as each taskID must equal its position.
    quest.tasks = {any, pikeTask};
    c.gameQuests = {quest};
    return c;
}

// The level file is a single object with two named tables and not a list of entries under Items,
// so it needs a type of its own. The member names are the field names in the file and turn up in
// error messages.
struct LevelTables {
    std::vector<int> LevelsExp;
    std::vector<int> LevelsRankingPoints;
    LK_FIELDS(LevelsExp, LevelsRankingPoints)
};

// Replaces the file if it exists, which the table test needs in order to lay raw text over a good
// catalog. Creating a folder that is already there is no error, so repeated calls are fine. Binary
// mode keeps line ends exactly as given.
void WriteText(const test::TempDir& dir, const std::string& file, const std::string& text) {
    std::filesystem::create_directories(dir.path() / "catalog");
    std::ofstream(dir.path() / "catalog" / file, std::ios::binary) << text;
}

// Writes the full set of files the loader wants, as even one missing file is an error. The names
// come from the loader's own constants, so writer and reader cannot drift apart.
void WriteCatalogs(const test::TempDir& dir, const Catalogs& c) {
    WriteText(dir, CatalogLoader::kRodsFile, JsonHelper::ToJson(c.gameRods));
    WriteText(dir, CatalogLoader::kReelsFile, JsonHelper::ToJson(c.gameReels));
    WriteText(dir, CatalogLoader::kLinesFile, JsonHelper::ToJson(c.gameLines));
    WriteText(dir, CatalogLoader::kBaitsFile, JsonHelper::ToJson(c.gameBaits));
    WriteText(dir, CatalogLoader::kHooksFile, JsonHelper::ToJson(c.gameHooks));
    WriteText(dir, CatalogLoader::kFloatsFile, JsonHelper::ToJson(c.gameFloats));
    WriteText(dir, CatalogLoader::kFishFile, JsonHelper::ToJson(c.gameFish));
    WriteText(dir, CatalogLoader::kFishLocationsFile, JsonHelper::ToJson(c.fishLocation));
    WriteText(dir, CatalogLoader::kQuestsFile, JsonHelper::ToJson(c.gameQuests));
    WriteText(dir, CatalogLoader::kLocationsFile, JsonHelper::ToJson(c.locationsData));
    WriteText(dir, CatalogLoader::kLevelsFile, json::ToText(LevelTables{c.LevelsExp, c.LevelsRankingPoints}));
}

// Catches ContentError alone: another kind of exception passes through and fails the test as such.
// The text returned for a load without error matches none of the expected messages, so a check
// that has gone missing shows up as a failure.
std::string LoadError(const test::TempDir& dir) {
    try {
        CatalogLoader::Load(dir.path().string());
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(loaded without error)";
}

// Picks values from several files and depths: a string, a curve, a list of ids, a nested range and
// a table. Exact equality is used for whole values and FLOAT_EQ where a number has been through
// text or arithmetic.
TEST(CatalogLoader, SmallCatalogRoundTrips) {
    test::TempDir dir;
    WriteCatalogs(dir, SmallCatalog());
    Catalogs c = CatalogLoader::Load(dir.path().string());
    ASSERT_EQ(c.gameFish.size(), 2u);
    EXPECT_EQ(c.gameFish[1].name, "Pike");
    // The weight is exactly the curve's last key, 2.0 with 4.4, which gives 44.
    EXPECT_FLOAT_EQ(c.gameFish[0].ConvertWeightFishToLength(2), 44);
    EXPECT_EQ(c.gameBaits[1].acceptFishId, std::vector<int>{1});
    EXPECT_FLOAT_EQ(c.fishLocation[0].fishes[1].weight.y, 8);
    EXPECT_EQ(c.gameQuests[0].tasks[1].fishID, 1);
    EXPECT_EQ(c.LevelsExp.size(), 4u);
    EXPECT_EQ(c.gameHooks[0].weightFishAccept, Vector2(0, 3));  // defaults survive the trip
}

// One way to break the catalog. A case uses edit for content that is well formed but wrong, and
// rawFiles for text that the structs could not have produced, such as a misspelt member.
struct BrokenCase {
    const char* what;
    // Empty in the cases that use raw text.
    std::function<void(Catalogs&)> edit;
    std::vector<std::pair<std::string, std::string>> rawFiles;  // written over the catalog's files
    // A part of the error and not the whole of it, so it may stop before wording that need not be
    // fixed, as after "field strength: ".
    std::string message;
};

// The load ends at the exception, so a case sees one message. A new case should therefore break a
// single rule and leave the rest of the catalog valid, or another check may speak first.
TEST(CatalogLoader, BrokenContentNamesFileEntryAndField) {
    // The small catalog has fish 0 and 1, so ids such as 2, 7, 9, 31 and -1 all miss. The case
    // that drops the pike from the map is different: id 1 still exists, so the message names the
    // fish and says that it does not live there. Entries are counted from 0 and show their name in
    // brackets; fish lists have none of their own and borrow the map's, which is why
    // fish_locations.json reports "Testland", even when the file itself was replaced by raw text.
    const std::vector<BrokenCase> cases = {
        {"unknown fish on a map", [](Catalogs& c) { c.fishLocation[0].fishes[1].fishID = 31; }, {},
         "fish_locations.json: entry 0 (\"Testland\"): field fishes[1].fishID: no fish with id 31"},
        {"unknown fish taking a bait", [](Catalogs& c) { c.gameBaits[1].acceptFishId = {7}; }, {},
         "baits.json: entry 1 (\"Spinner\"): field acceptFishId[0]: no fish with id 7"},
        {"unknown fish icon of a bait", [](Catalogs& c) { c.gameBaits[1].IdFishImagesForInfo = {1, -1}; }, {},
         "baits.json: entry 1 (\"Spinner\"): field IdFishImagesForInfo[1]: no fish with id -1"},
        {"unknown fish icon of a map", [](Catalogs& c) { c.locationsData[0].ShowFishIdIcons = {2}; }, {},
         "locations.json: entry 0 (\"Testland\"): field ShowFishIdIcons[0]: no fish with id 2"},
        {"unknown fish of a task", [](Catalogs& c) { c.gameQuests[0].tasks[1].fishID = 9; }, {},
         "quests.json: entry 0 (\"Testland\"): field tasks[1].fishID: no fish with id 9"},
        {"task fish that is not on the map",
         [](Catalogs& c) { c.fishLocation[0].fishes.pop_back(); }, {},
         "quests.json: entry 0 (\"Testland\"): field tasks[1].fishID: Pike (id 1) does not live on this map"},
        {"starter bait is a lure", [](Catalogs& c) { std::swap(c.gameBaits[0], c.gameBaits[1]); }, {},
         "baits.json: entry 0 (\"Spinner\"): field isNaturalBait: the starter bait must be a natural bait"},
        {"no hooks", [](Catalogs& c) { c.gameHooks.clear(); }, {},
         "hooks.json: no entries; entry 0 is the hook a new player owns"},
        {"task id off its index", [](Catalogs& c) { c.gameQuests[0].tasks[1].taskID = 2; }, {},
         "quests.json: entry 0 (\"Testland\"): field tasks[1].taskID: is 2 but must equal its position 1"},
        {"task without a goal", [](Catalogs& c) { c.gameQuests[0].tasks[0].amountFish = -1; }, {},
         "quests.json: entry 0 (\"Testland\"): field tasks[0]: needs a fish count, a total weight or both"},
        {"task counting to 0 fish", [](Catalogs& c) { c.gameQuests[0].tasks[0].amountFish = 0; }, {},
         "quests.json: entry 0 (\"Testland\"): field tasks[0].amountFish: must be -1 (no count) or at least 1"},
        {"task weighing to 0 kg", [](Catalogs& c) { c.gameQuests[0].tasks[1].amountFishTotalWeight = 0; }, {},
         "quests.json: entry 0 (\"Testland\"): field tasks[1].amountFishTotalWeight: must be -1 (no weight) or greater than 0"},
        {"quest named after another map", [](Catalogs& c) { c.gameQuests[0].country = "Elsewhere"; }, {},
         "quests.json: entry 0 (\"Testland\"): field country: \"Elsewhere\" differs from the map's name"},
        {"more quests than maps", [](Catalogs& c) { c.gameQuests.push_back(c.gameQuests[0]); }, {},
         "quests.json: has 2 entries but locations.json has 1 map; one quest per map"},
        {"fish list missing for a map", [](Catalogs& c) { c.fishLocation.clear(); }, {},
         "fish_locations.json: has 0 entries but locations.json has 1 map;"},
        {"weight range upside down", [](Catalogs& c) { c.fishLocation[0].fishes[0].weight = {1.0f, 0.5f}; }, {},
         "fish_locations.json: entry 0 (\"Testland\"): field fishes[0].weight: smallest 1 is above largest 0.5"},
        {"weight range not positive", [](Catalogs& c) { c.fishLocation[0].fishes[0].weight = {0, 0.5f}; }, {},
         "fish_locations.json: entry 0 (\"Testland\"): field fishes[0].weight: smallest value must be greater than 0"},
        {"map fish above the species' largest",
         [](Catalogs& c) { c.fishLocation[0].fishes[0].weight = {0.1f, 3}; }, {},
         "fish_locations.json: entry 0 (\"Testland\"): field fishes[0].weight: largest 3 kg is above the largest "
         "Roach (2 kg)"},
        {"hook range upside down", [](Catalogs& c) { c.gameHooks[0].weightFishAccept = {2, 1}; }, {},
         "hooks.json: entry 0 (\"Hook\"): field weightFishAccept: smallest 2 is above largest 1"},
        {"gear level beyond the table", [](Catalogs& c) { c.gameRods[0].Level = 99; }, {},
         "rods.json: entry 0 (\"Rod\"): field Level: level 99 does not exist (levels go from 1 to 3)"},
        {"map level beyond the table", [](Catalogs& c) { c.locationsData[0].levelReq = 4; }, {},
         "locations.json: entry 0 (\"Testland\"): field levelReq: level 4 does not exist"},
        {"level tables of different lengths", [](Catalogs& c) { c.LevelsRankingPoints.pop_back(); }, {},
         "levels.json: field LevelsRankingPoints: has 3 values but LevelsExp has 4"},
        {"level needing no experience", [](Catalogs& c) { c.LevelsExp[2] = 0; }, {},
         "levels.json: field LevelsExp[2]: experience for level 2 must be greater than 0"},
        {"species without a model", [](Catalogs& c) { c.gameFish[1].model.clear(); }, {},
         "fish.json: entry 1 (\"Pike\"): field model: a species needs at least one model"},
        {"model thresholds not ascending", [](Catalogs& c) { c.gameFish[0].ModelTypeWeight = {1, 0.5f}; }, {},
         "fish.json: entry 0 (\"Roach\"): field ModelTypeWeight[1]: thresholds must ascend, 0.5 follows 1"},
        {"curve keys not ascending",
         [](Catalogs& c) { c.gameFish[0].weightLengthCurve = AnimationCurve({{1, 3}, {0.5f, 2}}); }, {},
         "fish.json: entry 0 (\"Roach\"): field weightLengthCurve.keys[1].time: keys must ascend in weight"},
        {"bad look colour", [](Catalogs& c) { c.gameFish[0].look.back = "green"; }, {},
         "fish.json: entry 0 (\"Roach\"): field look.back: \"green\" is not a colour \"#RRGGBB\""},
        {"natural bait without a text key", [](Catalogs& c) { c.gameBaits[0].name_language_key = "worm"; }, {},
         "baits.json: entry 0 (\"Worm\"): field name_language_key: \"worm\" is not a text key"},
        {"efficacy beyond a percentage", [](Catalogs& c) { c.gameBaits[1].efficacy = 120; }, {},
         "baits.json: entry 1 (\"Spinner\"): field efficacy: must be a percentage from 0 to 100, found 120"},
        {"lure kind out of range", [](Catalogs& c) { c.gameBaits[1].typeOfLure = GameBaits::TypeLure(4); }, {},
         "baits.json: entry 1 (\"Spinner\"): field typeOfLure: 4 is not one of 0 to 3"},
        {"malformed JSON", nullptr, {{"rods.json", "{\"Items\": [ {\"name\": \"Rod\", "}},
         "rods.json: not valid JSON"},
        {"wrong member type", nullptr,
         {{"reels.json", R"({"Items":[{"name":"Reel","model":"reel_spinning","strength":"strong"}]})"}},
         "reels.json: entry 0 (\"Reel\"): field strength: "},
        {"wrong type deep inside", nullptr,
         {{"fish_locations.json", R"({"Items":[{"fishes":[{"fishID":0,"weight":[0.1,1]},{"fishID":"pike"}]}]})"}},
         "fish_locations.json: entry 0 (\"Testland\"): field fishes[1].fishID: "},
        {"misspelt member", nullptr,
         {{"lines.json", R"({"Items":[{"name":"Line","model":"line_mono","strenght":4}]})"}},
         "lines.json: entry 0 (\"Line\"): field strenght: unknown field"},
        {"list not under Items", nullptr, {{"floats.json", R"([{"name":"Float"}])"}},
         "floats.json: expected an object with the list of entries in \"Items\""},
    };
    for (const auto& c : cases) {
        // The cases run inside one test, so the failure output needs the case's name to tell them
        // apart.
        SCOPED_TRACE(c.what);
        // A new folder and a new catalog per case, so that no broken file or edit reaches the next
        // one.
        test::TempDir dir;
        Catalogs cat = SmallCatalog();
        // Calling an empty std::function would throw, so cases without an edit must be passed
        // over.
        if (c.edit) c.edit(cat);
        WriteCatalogs(dir, cat);
        // Has to come after WriteCatalogs, which would otherwise write the good file over the
        // broken one.
        for (const auto& [file, text] : c.rawFiles) WriteText(dir, file, text);
        // An EXPECT, so one wrong message does not hide the results of the later cases.
        EXPECT_THAT(LoadError(dir), HasSubstr(c.message));
    }
}

TEST(CatalogLoader, MissingFileIsNamed) {
    test::TempDir dir;
    WriteCatalogs(dir, SmallCatalog());
    // The other files stay valid, which leaves the missing one as the sole reason for the error.
    std::filesystem::remove(dir.path() / "catalog" / CatalogLoader::kQuestsFile);
    EXPECT_THAT(LoadError(dir), HasSubstr("quests.json: cannot read"));
}

}  // namespace
}  // namespace lakeside
