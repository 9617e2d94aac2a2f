// The terrain and details levels in a real location: its trees, reeds and lilies are a few
// large meshes round the lake, and the levels' draw distances and density must reach them,
// not only single objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/desktop/PngImage.h"
#include "core/GameManager.h"
#include "platform/render/Terrain.h"
#include "support/GameWindow.h"

using namespace lakeside;

TEST(VegetationLevels, LowerTerrainAndDetailsDrawLessOfALocation) {
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 12, 120);
    PlayerData& pd = GameManager::Instance()->_playerData;
    const std::vector<int> levels = {2, 1, 0};  // terrain and details alike
    std::vector<int> triangles;
    int frames = 0;
    auto enter = [&](int level) {
        pd.terrainLevel = pd.detailsLevel = level;
        pd.waterLevel = 0;  // simple water draws no mirror image, so each frame draws the same
        game.EnterLocation(0, 0, 1);
    };
    bool started = false;
    game.backend().afterFrame = [&](World& w, float) {
        // After the first frame, when the profile has loaded over the defaults.
        if (!started) {
            started = true;
            enter(levels[0]);
            return;
        }
        if (++frames < 90) return;
        triangles.push_back(game.backend().triangles());
        frames = 0;
        if (triangles.size() == levels.size()) w.Quit();
        else enter(levels[triangles.size()]);
    };
    EXPECT_EQ(game.backend().Run(), 0);
    ASSERT_EQ(triangles.size(), levels.size());
    // High, Medium, Low. The ground's coarser grid and the trees' cheaper look alone give
    // Medium about four fifths of High's triangles and Low seven tenths; the trees ending
    // nearer and the details thinned must take more off.
    EXPECT_LT(triangles[1], triangles[0] * 0.75);
    EXPECT_LT(triangles[2], triangles[0] * 0.62);
}

// Past the terrain level's basemap distance the ground is drawn in its texture's mean colour,
// without the texture. Drawn that way from the first metre, the ground must look about as it
// does textured: the same colour, only without the grass's grain.
TEST(VegetationLevels, GroundPastTheBasemapDistanceKeepsItsColour) {
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 12, 120);
    PlayerData& pd = GameManager::Instance()->_playerData;
    const std::vector<float> basemaps = {1e6f, 0};
    std::vector<std::string> shots;
    std::string failure;
    int frames = 0;
    bool started = false;
    game.backend().afterFrame = [&](World& w, float) {
        if (!started) {
            started = true;
            pd.terrainLevel = 2;
            pd.waterLevel = 0;
            game.EnterLocation(0, 0, 1);
            return;
        }
        Terrain* t = Terrain::activeTerrain();
        if (++frames < 90 || !t) return;
        if (frames == 90) t->basemapDistance = basemaps[0];
        if (frames % 10 != 0) return;
        shots.push_back(game.dir().file("ground-" + std::to_string(shots.size()) + ".png"));
        if (!game.backend().SaveScreenshot(shots.back(), failure)) w.Quit();
        if (shots.size() == basemaps.size()) w.Quit();
        else t->basemapDistance = basemaps[shots.size()];
    };
    EXPECT_EQ(game.backend().Run(), 0);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_EQ(shots.size(), basemaps.size());
    // The mean colour of the bank at the angler's feet, clear of the panels and the rod (as a
    // part of a 1280x720 picture). Drawn plain in the material's colour alone, it comes out
    // about 8 steps too blue.
    std::vector<std::array<double, 3>> means;
    for (const std::string& shot : shots) {
        PngImage img;
        ASSERT_TRUE(PngImage::Load(shot, img, failure)) << failure;
        std::array<double, 3> sum{};
        int n = 0;
        for (int y = int(0.97 * img.height); y < int(0.995 * img.height); ++y)
            for (int x = int(0.23 * img.width); x < int(0.42 * img.width); ++x, ++n)
                for (size_t c = 0; c < 3; ++c) sum[c] += img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4 + c];
        for (double& v : sum) v /= std::max(n, 1);
        means.push_back(sum);
    }
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(means[1][c], means[0][c], 4.0) << "channel " << c;
}
