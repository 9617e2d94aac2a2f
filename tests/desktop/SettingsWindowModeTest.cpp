// The window choices of the settings reach the real window: its size, fullscreen and back,
// and the next start opens as it was left.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/DisplaySettings.h"
#include "settings/SettingsGraphicsUI.h"
#include "settings/SettingsManager.h"
#include "support/GameWindow.h"

using namespace lakeside;

// Requests and readings alternate 20 frames apart: each width is read just before the next change
// is asked for, so the window has had time to follow the previous one.
TEST(SettingsWindowMode, SizeAndFullscreenReachTheWindow) {
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 3, 60);
    World& world = game.world();
    world.LoadScene("MainScene");
    int frames = 0;
    int sizedWidth = 0, fullWidth = 0, backWidth = 0;
    game.backend().afterFrame = [&](World& w, float) {
        ++frames;
        // Looked up afresh each frame, and needed from frame 20 on, when its window is only just
        // being opened.
        auto* ui = w.FindObjectOfType<SettingsGraphicsUI>(true);
        if (!ui) return;
        if (frames == 20) {
            SettingsManager::Find()->openButton();
            ui->ChangeWindowSize(1);  // 1600×900
        }
        if (frames == 40) {
            sizedWidth = Screen::width();
            ui->ChangeWindowMode(1);
        }
        if (frames == 60) {
            fullWidth = Screen::width();
            ui->ChangeWindowMode(0);
        }
        if (frames == 80) {
            // Last reading, taken after leaving fullscreen: the size chosen at frame 20 must have
            // survived the round trip.
            backWidth = Screen::width();
            w.Quit();
        }
    };
    EXPECT_EQ(game.backend().Run(), 0);
    EXPECT_EQ(sizedWidth, 1600);
    EXPECT_NE(fullWidth, 1600) << "fullscreen takes the screen's size";
    // Also catches a run that ended early, since backWidth would still be 0.
    EXPECT_EQ(backWidth, 1600);
    EXPECT_FALSE(RenderSystem::Of(world).fullScreen);
    DisplaySettings::Current() = DisplaySettings{};  // process-wide: leave it as found
}
