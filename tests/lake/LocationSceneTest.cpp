/*
 * Loads each map's scene and checks that it has the objects fishing needs, then measures the lake
 * bed with downward rays along a line from the spawn point to the lake's centre. The layout check
 * needs no world: it spoils a default SceneLayout in one way at a time and expects Problem() to
 * object.
 */
#include <cmath>

#include "LakeHarness.h"
#include "core/LevelManager.h"
#include "fishing/ScriptsHandler.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "world/LocationScene.h"
#include "world/SceneLayout.h"
#include "world/WeatherManager.h"

namespace lakeside::test {

class LocationScenes : public LakeHarness, public ::testing::WithParamInterface<int> {};

// Depth of the lake bed under a point of the surface, probed as the fishing code does.
float DepthAt(float x, float z, float level) {
    RaycastHit hit;
    // The mask lets only terrain stop the ray. A miss returns the full ray length of 50, so
    // callers must not read values near 50 as a real depth.
    if (!Physics::Raycast(Vector3(x, level, z), Vector3(0, -1, 0), hit, 50.f, 1 << Layers::Terrain)) return 50;
    return hit.distance;
}

TEST_P(LocationScenes, BuildsAPlaceOfItsOwnWithHubWaterAndBanks) {
    const int map = GetParam();
    // Checked before the id is used as an index on the next line.
    ASSERT_LT(size_t(map), gm()->locationsData.size());
    const std::string scene = gm()->locationsData[size_t(map)].sceneName;
    ASSERT_NE(LocationScene::Layout(scene), nullptr) << "no layout read for " << scene;
    Load(scene);

    auto waters = world->FindGameObjectsWithTag("Water");
    ASSERT_EQ(waters.size(), 1u);
    ScriptsHandler* hub = ScriptsHandler::Instance();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->levelManager, nullptr);
    EXPECT_EQ(hub->levelManager->mapID, map);
    EXPECT_EQ(hub->water.get(), waters[0]);
    EXPECT_FALSE(hub->levelManager->normalFish.empty());
    EXPECT_NE(world->Find("Canvas"), nullptr);
    EXPECT_NE(world->Find("Directional Light"), nullptr);
    EXPECT_NE(world->FindObjectOfType<WeatherManager>(), nullptr);
    EXPECT_NE(world->FindWithTag("Terrain"), nullptr);
    EXPECT_NE(world->Find("Jetty"), nullptr);

    const float level = waters[0]->transform.position().y;
    GameObject* spawn = world->Find("SpawnPoint");
    ASSERT_NE(spawn, nullptr);
    Vector3 s = spawn->transform.position();
    RaycastHit ground;
    // Starting 20 above the spawn point with a reach of 40, the ray finds ground up to 20 above or
    // below it.
    ASSERT_TRUE(Physics::Raycast(s + Vector3(0, 20, 0), Vector3(0, -1, 0), ground, 40.f, 1 << Layers::Terrain));
    EXPECT_EQ(ground.gameObject()->tag, "Terrain") << "the spawn point must stand on the bank";
    EXPECT_GT(ground.point.y, level + 0.1f);

    // Walk from the spawn point out toward the middle of the lake.
    const SceneLayout& L = *LocationScene::Layout(scene);
    // These vectors are seen from above, so their y is the world's z.
    Vector2 from(s.x, s.z), dir = glm::normalize(L.lakeCenter - from);
    float shore = -1, deepest = 0, atDrop = 0;
    for (float t = 0; t < glm::length(L.lakeCenter - from); t += 0.25f) {
        Vector2 p = from + dir * t;
        // The ray starts 1 mm above the surface, which the 0.002 limits below allow for.
        float d = DepthAt(p.x, p.y, level + 0.001f);
        if (shore < 0) {
            // The upper limit rejects rays that hit no terrain, which would otherwise pass for
            // deep water.
            if (d > 0.002f && d < 49) shore = t;
            continue;
        }
        if (d < 0.002f) break;  // dry again: an island
        if (t - shore <= 2.0f) EXPECT_LT(d, 0.4f) << "shallows by the bank at " << t - shore << " m";
        // Samples lie 0.25 apart, so 14.0 matches while 13.75 and 14.25 do not. If the walk ends
        // sooner, atDrop stays 0 and the check below fails.
        if (std::fabs(t - shore - 14.f) < 0.13f) atDrop = d;
        deepest = std::max(deepest, d);
    }
    // Stays -1 when no water was met. A value of 0 would put the spawn point itself in the water,
    // so that fails too.
    ASSERT_GT(shore, 0) << "no water ahead of the spawn point";
    EXPECT_GT(atDrop, 1.5f) << "the bed drops off within a cast";
    EXPECT_GT(deepest, 5.f) << "open water deeper than 5 m";
}

// The upper end is exclusive, giving maps 0 to 9.
INSTANTIATE_TEST_SUITE_P(AllMaps, LocationScenes, ::testing::Range(0, 10));

TEST(SceneLayoutCheck, RefusesLayoutsThatCannotBeBuilt) {
    struct Case {
        const char* what;
        void (*spoil)(SceneLayout&);
    } cases[] = {
        {"too few radii", [](SceneLayout& l) { l.shoreRadii = {50, 50}; }},
        {"radius off the terrain", [](SceneLayout& l) { l.shoreRadii = {50, 500, 50}; }},
        {"depths out of order", [](SceneLayout& l) { l.dropDepth = l.maxDepth + 1; }},
        {"bad colour", [](SceneLayout& l) { l.look.grass = {2, 0, 0}; }},
        {"day colours", [](SceneLayout& l) { l.look.dayColors.pop_back(); }},
        {"spawn in the water", [](SceneLayout& l) { l.spawn.back = 0; }},
    };
    // The untouched layout has to be valid, or the cases below would prove nothing about what they
    // spoil.
    EXPECT_EQ(SceneLayout().Problem(), "");
    for (const Case& c : cases) {
        SceneLayout l;
        c.spoil(l);
        EXPECT_NE(l.Problem(), "") << c.what;
    }
}

}  // namespace lakeside::test
