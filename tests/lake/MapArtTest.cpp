#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/TextureLibrary.h"
#include "platform/ui/PictureRegistry.h"
#include "world/LocationMap.h"
#include "world/MapArt.h"
#include "world/MapGeography.h"

namespace lakeside::test {

namespace {

using G = MapGeography;

// The outlines come from the shipped content, as the game reads them at start-up.
class ShippedGeography : public ::testing::Environment {
public:
    void SetUp() override { G::Load(LAKESIDE_SOURCE_CONTENT); }
};
[[maybe_unused]] ::testing::Environment* const kShippedGeography =
    ::testing::AddGlobalTestEnvironment(new ShippedGeography);

std::vector<Vector2> TenPins() {
    std::vector<Vector2> pins;
    for (int i = 0; i < 10; ++i) pins.push_back(LocationMap::PointerPosition(i));
    return pins;
}

}  // namespace

// Each pin must stand well inside the land of its own country's coast, not on a shore or in
// the sea, whatever is changed in the outlines or the projections.
TEST(MapGeographyTest, EveryPinStandsInlandOnItsOwnLand) {
    const struct {
        int map;
        const char* land;
        float margin;  // map units of land all round the pin's foot
    } pins[] = {{0, "Eurasia", 30}, {1, "Eurasia", 30}, {2, "Eurasia", 30}, {3, "Eurasia", 15}, {4, "North America", 30},
                {5, "Eurasia", 10}, {6, "Ireland", 8},  {7, "Eurasia", 20}, {8, "Eurasia", 30}, {9, "Eurasia", 30}};
    for (const auto& p : pins) {
        const Vector2 at = LocationMap::PointerPosition(p.map);
        EXPECT_EQ(G::LandAt(at), p.land) << "map " << p.map;
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * Mathf::PI / 4;
            EXPECT_TRUE(G::IsLand(at + p.margin * Vector2(std::cos(a), std::sin(a)))) << "map " << p.map << " direction " << k;
        }
    }
}

// Places that make the map recognisable: seas, straits, lakes and land where they belong.
TEST(MapGeographyTest, SeasLakesAndLandAreWhereTheyBelong) {
    const struct {
        const char* what;
        bool america;
        float lon, lat;
        bool land;
    } places[] = {
        {"Paris", false, 2.35f, 48.86f, true},          {"Madrid", false, -3.7f, 40.4f, true},
        {"Rome", false, 12.8f, 41.9f, true},            {"Athens", false, 23.7f, 38.1f, true},
        {"Moscow", false, 37.6f, 55.75f, true},         {"London", false, -0.1f, 51.5f, true},
        {"Bay of Biscay", false, -4.0f, 45.5f, false},  {"English Channel", false, -2.0f, 50.2f, false},
        {"North Sea", false, 3.0f, 55.0f, false},       {"Baltic Sea", false, 19.0f, 56.5f, false},
        {"Gulf of Bothnia", false, 20.0f, 62.0f, false}, {"Irish Sea", false, -5.0f, 53.8f, false},
        {"Tyrrhenian Sea", false, 12.0f, 40.0f, false}, {"Adriatic", false, 15.5f, 43.0f, false},
        {"Black Sea", false, 34.0f, 43.5f, false},      {"Mediterranean", false, 5.0f, 38.5f, false},
        {"Lake Ladoga", false, 31.5f, 60.9f, false},    {"Toronto", true, -79.4f, 43.9f, true},
        {"Montreal", true, -73.6f, 45.5f, true},        {"Lake Superior", true, -87.5f, 47.6f, false},
        {"Lake Michigan", true, -87.0f, 43.5f, false},  {"Hudson Bay", true, -86.0f, 59.0f, false},
        {"Gulf of St Lawrence", true, -62.0f, 48.0f, false},
    };
    for (const auto& p : places) {
        const Vector2 at = p.america ? G::America(p.lon, p.lat) : G::Europe(p.lon, p.lat);
        EXPECT_EQ(G::IsLand(at), p.land) << p.what << " at " << at.x << ", " << at.y;
    }
    // The two sheets stay apart: the Atlantic lies between Newfoundland and Ireland.
    EXPECT_LT(G::America(-52.7f, 47.6f).x + 40, G::Europe(-10.0f, 52.0f).x);
}

TEST(MapArtTest, PictureIsFramedShadedAndTheSameEveryTime) {
    const std::vector<Vector2> pins = TenPins();
    auto a = MapArt::Paint(pins, 0.25f);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->width, 440);
    ASSERT_EQ(a->height, 225);
    ASSERT_EQ(a->rgba.size(), size_t(440 * 225 * 4));
    auto px = [&](Vector2 map) {
        const int x = int((map.x - (MapArt::kCentre.x - MapArt::kSize.x / 2)) * 0.25f);
        const int y = int((MapArt::kCentre.y + MapArt::kSize.y / 2 - map.y) * 0.25f);
        const uint8_t* p = &a->rgba[(size_t(y) * size_t(a->width) + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Rounded corners are clear; inside the frame everything is opaque.
    EXPECT_EQ(a->rgba[3], 0);
    EXPECT_EQ(a->rgba[a->rgba.size() - 1], 0);
    for (Vector2 at : {Vector2(0, -20), Vector2(-600, 300), Vector2(700, -400)}) EXPECT_EQ(px(at)[3], 255);
    // Land reads green or earthy beside a pin; the open Atlantic is deep blue.
    for (int map : {1, 4, 9}) {
        auto land = px(LocationMap::PointerPosition(map) + Vector2(0, 25));
        EXPECT_GT(land[1], land[2]) << "map " << map;
    }
    auto ocean = px(Vector2(-390, 20));  // mid-Atlantic
    EXPECT_GT(ocean[2], ocean[0] + 40);
    EXPECT_GT(ocean[2], ocean[1]);
    EXPECT_EQ(MapArt::Paint(pins, 0.25f)->rgba, a->rgba);
}

TEST(MapArtTest, RegisteringTheSamePinsKeepsThePicturePainted) {
    const std::vector<Vector2> pins = TenPins();
    MapArt::Register(pins);
    ASSERT_TRUE(PictureRegistry::Known(MapArt::kSprite));
    const uint64_t before = PictureRegistry::revision();
    MapArt::Register(pins);  // every return to the menu builds the map again
    EXPECT_EQ(PictureRegistry::revision(), before);
    std::vector<Vector2> moved = pins;
    moved[0] += Vector2(10, 0);
    MapArt::Register(moved);
    EXPECT_GT(PictureRegistry::revision(), before);
    MapArt::Register(pins);
}

}  // namespace lakeside::test
