// Pictures of the places for the README: run with LAKESIDE_SCREENSHOT_DIR set (skipped
// otherwise), e.g. LAKESIDE_SCREENSHOT_DIR=docs/screenshots build/tests/desktop/test_desktop
// --gtest_filter=LocationShots*
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/GameSetup.h"
#include "app/desktop/DesktopBackend.h"
#include "core/GameManager.h"
#include "world/MainScene.h"
#include "platform/engine/World.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

using namespace lakeside;

TEST(LocationShots, PlacesInTheirWeather) {
    const char* out = std::getenv("LAKESIDE_SCREENSHOT_DIR");
    if (!out) GTEST_SKIP() << "set LAKESIDE_SCREENSHOT_DIR to make the pictures";
    test::XvfbServer x;
    std::string error;
    ASSERT_TRUE(x.Start(error)) << error;
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    struct Shot {
        int map, weather, day;  // map -1: the location map of the main menu
        const char* file;
    };
    const Shot shots[] = {{-1, 0, 0, "map.png"},
                          {0, 0, 0, "location-sunset.png"},
                          {3, 3, 2, "location-storm.png"},
                          {4, 1, 1, "location-noon.png"}};
    test::TempDir dir;
    World world;
    GameSetup setup;
    GameSetup::Options options;
    options.dataDir = dir.path().string();
    options.offline = true;
    options.seed = 11;
    ASSERT_TRUE(setup.Start(world, options, error)) << error;
    DesktopOptions desk;
    desk.dataDir = setup.dataDir();
    desk.quitAfterSeconds = 120;
    desk.vsync = false;
    DesktopBackend backend(world, desk);
    ASSERT_TRUE(backend.Init(error)) << error;

    size_t at = 0;
    int frames = 0;
    auto start = [&](const Shot& s) {
        frames = 0;
        if (s.map < 0) {
            world.LoadScene("MainScene");
            return;
        }
        auto& trip = GameManager::Instance()->_playerData.CurrentLocationInfo;
        trip.mapID = s.map;
        trip.locationType = PlayerData::CCurrentLocation::Normal;
        trip.weatherType = static_cast<PlayerData::CCurrentLocation::WeatherType>(s.weather);
        trip.dayType = static_cast<PlayerData::CCurrentLocation::DayType>(s.day);
        world.LoadScene(GameManager::Instance()->locationsData[static_cast<size_t>(s.map)].sceneName);
        frames = 0;
    };
    start(shots[0]);
    backend.afterFrame = [&](World& w, float) {
        ++frames;
        if (shots[at].map < 0 && frames == 20)
            if (auto* menu = w.FindObjectOfType<MainScene>()) menu->ShowContentNotAnim(MainScene::Play);
        if (frames < 90) return;
        EXPECT_TRUE(backend.SaveScreenshot(std::string(out) + "/" + shots[at].file, error)) << error;
        if (++at == std::size(shots)) {
            w.Quit();
            return;
        }
        start(shots[at]);
    };
    EXPECT_EQ(backend.Run(), 0);
    EXPECT_EQ(at, std::size(shots));
    setup.Shutdown();
}
