// Pictures of the places for the README: run with LAKESIDE_SCREENSHOT_DIR set (skipped
// otherwise), e.g. LAKESIDE_SCREENSHOT_DIR=docs/screenshots build/tests/desktop/test_desktop
// --gtest_filter=LocationShots*
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "support/GameWindow.h"
#include "world/MainScene.h"

using namespace lakeside;

TEST(LocationShots, PlacesInTheirWeather) {
    const char* out = test::GameWindow::PictureFolder();
    if (!out) GTEST_SKIP() << "set LAKESIDE_SCREENSHOT_DIR to make the pictures";
    struct Shot {
        int map, weather, day;  // map -1: the location map of the main menu
        const char* file;
    };
    const Shot shots[] = {{-1, 0, 0, "map.png"},
                          {0, 0, 0, "location-sunset.png"},
                          {3, 3, 2, "location-storm.png"},
                          {4, 1, 1, "location-noon.png"}};
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 11, 120);
    World& world = game.world();
    std::string error;

    size_t at = 0;
    int frames = 0;
    auto start = [&](const Shot& s) {
        frames = 0;
        if (s.map < 0) {
            world.LoadScene("MainScene");
            return;
        }
        // At the high settings, so the far shore keeps its trees (set here: the profile loads
        // over anything set before the first frame).
        PlayerData& pd = GameManager::Instance()->_playerData;
        pd.graphicsLevel = pd.terrainLevel = pd.detailsLevel = 2;
        game.EnterLocation(s.map, s.weather, s.day);
    };
    start(shots[0]);
    game.backend().afterFrame = [&](World& w, float) {
        ++frames;
        if (shots[at].map < 0 && frames == 20)
            if (auto* menu = w.FindObjectOfType<MainScene>()) menu->ShowContentNotAnim(MainScene::Play);
        if (frames < 90) return;
        EXPECT_TRUE(game.Shot(out, shots[at].file, error)) << error;
        if (++at == std::size(shots)) {
            w.Quit();
            return;
        }
        start(shots[at]);
    };
    EXPECT_EQ(game.backend().Run(), 0);
    EXPECT_EQ(at, std::size(shots));
}
