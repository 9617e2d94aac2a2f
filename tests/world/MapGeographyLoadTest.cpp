/*
 * Checks the loader of the map outlines, first on the game's own content and then on small broken
 * files written to a temporary folder. The loaded shapes are shared static data, so each refused
 * file is also checked for leaving the earlier map in place. The error texts are compared in part,
 * by searching for the piece that tells where the file is broken.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ContentError.h"
#include "support/TempDir.h"
#include "world/MapGeography.h"

namespace lakeside::test {
namespace {

using G = MapGeography;

// Turns the outcome of a load into text that can be compared. A load that succeeds gives "(no
// error)", which matches none of the expected messages; any other kind of exception passes through
// and fails the test.
std::string LoadError(const std::string& contentDir) {
    try {
        G::Load(contentDir);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(MapGeographyLoad, TheShippedFileGivesLandWaterIceRidgesAndRivers) {
    G::Load(LAKESIDE_SOURCE_CONTENT);
    bool water = false, ice = false;
    for (const G::Shape& s : G::Shapes()) {
        // The flags gather over all shapes, so one water outline and one icy one anywhere in the
        // list are enough.
        water |= s.kind == G::Kind::Water;
        ice |= s.icy;
        EXPECT_GE(s.points.size(), 3u) << s.name;
    }
    EXPECT_EQ(G::Shapes().front().name, "Eurasia");
    EXPECT_TRUE(water);
    EXPECT_TRUE(ice);
    EXPECT_FALSE(G::Ridges().empty());
    EXPECT_FALSE(G::Rivers().empty());
}

// A broken file names the file, the entry and the field, and the map keeps what it had.
TEST(MapGeographyLoad, ABrokenFileIsRefusedWithWhereItIsBroken) {
    // A good load comes first, so there is a known map that the broken files could damage.
    G::Load(LAKESIDE_SOURCE_CONTENT);
    const size_t shapes = G::Shapes().size();
    // The smallest valid outline, three points. Cases that break something else include it, so the
    // loader gets past the land check and reaches the real fault.
    const std::string land = R"({"name": "A", "sheet": "Europe", "kind": "land", "points": [[0, 40], [5, 40], [5, 45]]})";
    // Entries and points are counted from 0: in "point not a pair" the bad outline is the second
    // one, entry 1, and its lone [3] is points[1]. In "latitude" the third point lies 95 degrees
    // north, beyond the pole at 90.
    const struct {
        const char* why;
        std::string text;  // empty: no file at all
        std::string message;
    } cases[] = {
        {"missing", "", "map/geography.json: cannot read"},
        {"not JSON", "{\"shapes\": [", "map/geography.json: not valid JSON"},
        {"not an object", "[]", "map/geography.json: expected an object"},
        {"unknown list", R"({"shapes": [)" + land + R"(], "coasts": []})", "map/geography.json: field coasts: unknown field"},
        {"no land", R"({"shapes": []})", "map/geography.json: field shapes: needs at least one land outline"},
        {"misspelt member", R"({"shapes": [{"name": "A", "sheet": "Europe", "kind": "land", "pionts": []}]})",
         "map/geography.json: shapes entry 0 (\"A\"): field pionts: unknown field"},
        {"point not a pair", R"({"shapes": [)" + land + R"(, {"name": "B", "points": [[1, 2], [3], [4, 5]]}]})",
         "map/geography.json: shapes entry 1 (\"B\"): field points[1]: expected an array of 2 numbers"},
        {"kind", R"({"shapes": [{"name": "A", "sheet": "Europe", "kind": "sea", "points": [[0, 40], [5, 40], [5, 45]]}]})",
         "shapes entry 0 (\"A\"): field kind: must be \"land\" or \"water\""},
        {"sheet", R"({"shapes": [{"name": "A", "sheet": "Asia", "kind": "land", "points": [[0, 40], [5, 40], [5, 45]]}]})",
         "shapes entry 0 (\"A\"): field sheet: must be \"Europe\" or \"America\""},
        {"too few points", R"({"shapes": [{"name": "A", "sheet": "Europe", "kind": "land", "points": [[0, 40], [5, 40]]}]})",
         "shapes entry 0 (\"A\"): field points: needs at least 3 points"},
        {"latitude", R"({"shapes": [{"name": "A", "sheet": "Europe", "kind": "land", "points": [[0, 40], [5, 40], [5, 95]]}]})",
         "shapes entry 0 (\"A\"): field points[2]: must be [degrees east, degrees north]"},
        {"no name", R"({"shapes": [{"sheet": "Europe", "kind": "land", "points": [[0, 40], [5, 40], [5, 45]]}]})",
         "shapes entry 0: field name: must not be empty"},
        {"ridge width", R"({"shapes": [)" + land + R"(], "ridges": [{"name": "R", "sheet": "Europe", "width": 0, "points": [[0, 40], [1, 41]]}]})",
         "ridges entry 0 (\"R\"): field width: must be above 0"},
        {"river of one point", R"({"shapes": [)" + land + R"(], "rivers": [{"name": "V", "sheet": "America", "points": [[-70, 45]]}]})",
         "rivers entry 0 (\"V\"): field points: needs at least 2 points"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no file from the case before can be read by mistake.
        TempDir dir;
        if (!c.text.empty()) {
            // Opening a file for writing does not create its folder, so that has to exist first.
            std::filesystem::create_directories(dir.path() / "map");
            // The stream is a temporary, closed and flushed at the end of this statement, so the
            // whole text is on disk before the load.
            std::ofstream(dir.path() / G::kFile) << c.text;
        }
        const std::string message = LoadError(dir.path().string());
        EXPECT_NE(message.find(c.message), std::string::npos) << c.why << ": " << message;
        // Some cases hold one valid land outline before the fault. A loader that stored shapes as
        // it read them would leave a count of 1 here.
        EXPECT_EQ(G::Shapes().size(), shapes) << c.why;
    }
}

}  // namespace lakeside::test
