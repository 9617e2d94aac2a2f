// The terrain and details levels in a real location: its trees, reeds and lilies are a few
// large meshes round the lake, and the levels' draw distances and density must reach them,
// not only single objects.
#include <gtest/gtest.h>

#include <vector>

#include "core/GameManager.h"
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
