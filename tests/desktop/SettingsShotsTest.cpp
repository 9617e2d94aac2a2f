// Pictures of the settings for the README: the three water modes side by side, the settings
// window, the main menu's free-coins card and a house advert. Run with LAKESIDE_SCREENSHOT_DIR
// set (skipped otherwise): build/tests/desktop/test_desktop --gtest_filter=SettingsShots*
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/GameManager.h"
#include "localisation/LanguageManager.h"
#include "settings/SettingsManager.h"
#include "support/GameWindow.h"

using namespace lakeside;

// Walks through the shots in order, giving each 100 frames: setUp at the start of its turn,
// beforeShot at frame 60, the picture at frame 100.
TEST(SettingsShots, WaterModesTheWindowAndTheAdverts) {
    const char* out = test::GameWindow::PictureFolder();
    if (!out) GTEST_SKIP() << "set LAKESIDE_SCREENSHOT_DIR to make the pictures";
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 11, 160);
    World& world = game.world();
    PlayerData& pd = GameManager::Instance()->_playerData;
    struct Shot {
        const char* file;
        // Either function may be null. Without a setUp the shot keeps the scene its predecessor
        // left, so the order of the table matters: the settings windows open over the last water
        // location.
        std::function<void()> setUp;
        std::function<void()> beforeShot;
    };
    auto water = [&](int level) {
        // level is copied because the closure outlives this call; pd and game are held by
        // reference and last until the test ends.
        return [&, level] {
            // At the high settings, so the far bank's trees stand in the mirror too.
            pd.graphicsLevel = pd.terrainLevel = pd.detailsLevel = 2;
            // Set before EnterLocation, so the location is entered with this water level already
            // in the profile.
            pd.waterLevel = level;
            game.EnterLocation(0, 0, 1);
        };
    };
    auto openSettings = [](int tab) {
        return [tab] {
            if (SettingsManager* m = SettingsManager::Find()) {
                m->openButton();
                m->openContent(tab);
            }
        };
    };
    const std::vector<Shot> shots = {
        {"water-simple.png", water(0), nullptr},
        {"water-reflective.png", water(1), nullptr},
        {"water-refractive.png", water(2), nullptr},
        {"settings-graphics.png", nullptr, openSettings(0)},
        {"settings-game.png", nullptr, openSettings(1)},
        {"settings-german.png", nullptr, [&] {
             // The trailing () runs the closure at once, here inside another one. The language
             // chosen next stays in force after the picture.
             openSettings(3)();
             if (LanguageManager* lm = LanguageManager::Instance()) lm->ChangeLanguage(4);
         }},
        {"settings-keys.png", nullptr, [&] {
             // Goes back to language 0 first, so this picture and those after it are not left in
             // the one chosen above.
             if (LanguageManager* lm = LanguageManager::Instance()) lm->ChangeLanguage(0);
             openSettings(4)();
         }},
        {"menu-free-coins.png",
         [&] {
             // The start menu itself, with no interstitial over it.
             pd.CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Start;
             AdsManager::Instance()->fullscreenAdShowTimer = 100;
             world.LoadScene("MainScene");
         },
         nullptr},
        {"advert-video.png", nullptr, [] { AdsManager::Instance()->ShowRewardedAd(); }},
    };
    size_t at = 0;
    int frames = 0;
    std::string error;
    // The callback only sets up the shots that follow, so the first is started by hand, before
    // Run.
    shots[0].setUp();
    game.backend().afterFrame = [&](World& w, float) {
        ++frames;
        // Equality, not "at least", makes it run once per shot, and leaves 40 frames for the
        // window to open before the picture.
        if (frames == 60 && shots[at].beforeShot) shots[at].beforeShot();
        if (frames < 100) return;
        EXPECT_TRUE(game.Shot(out, shots[at].file, error)) << error;
        if (++at == shots.size()) {
            w.Quit();
            return;
        }
        // Each shot counts from zero again, so the 60 and 100 above hold for every entry.
        frames = 0;
        if (shots[at].setUp) shots[at].setUp();
    };
    EXPECT_EQ(game.backend().Run(), 0);
    EXPECT_EQ(at, shots.size());
}
