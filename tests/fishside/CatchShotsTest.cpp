// Pictures of a fight and of the catch panel for the README: run with LAKESIDE_SCREENSHOT_DIR
// set (skipped otherwise), e.g. LAKESIDE_SCREENSHOT_DIR=docs/screenshots
// build/tests/test_fishside --gtest_filter=CatchShots*
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "core/ScriptsHandler.h"
#include "fishing/CastPanel.h"
#include "fishing/CatchFishInfoPanel.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "platform/engine/World.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "support/GameWindow.h"

using namespace lakeside;

TEST(CatchShots, FightAndCatchPanel) {
    const char* out = test::GameWindow::PictureFolder();
    if (!out) GTEST_SKIP() << "set LAKESIDE_SCREENSHOT_DIR to make the pictures";
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 11, 240);
    std::string error;
    game.EnterLocation(0);

    enum Stage { Walk, Cast, Hook, Fight, Panel, Done } stage = Walk;
    int frames = 0, fightFrames = 0;
    bool fightShot = false;
    game.backend().afterFrame = [&](World& w, float) {
        ++frames;
        if (frames > 60 * 200) {
            ADD_FAILURE() << "stuck at stage " << stage;
            w.Quit();
            return;
        }
        auto* player = w.FindObjectOfType<MainPlayer>();
        if (!player) return;
        InputState& input = InputSystem::Install(w)->state;
        Rod* rod = player->currentRodHandle;
        switch (stage) {
            case Walk:
                if (player->playerMode == MainPlayer::READY_FISHING) {
                    input.ClearAxis("Vertical");
                    w.FindObjectOfType<CastPanel>(true)->OutPower = 0.5f;
                    stage = Cast;
                } else {
                    if ((frames / 20) % 2) input.SetAxis("Vertical", 1);
                    else input.ClearAxis("Vertical");
                }
                break;
            case Cast:
                if (rod && rod->rod_state == Rod::FISHING) stage = Hook;
                break;
            case Hook:
                rod->isTake = true;
                rod->fishTakeID = 0;
                rod->fishTakeWeight = 2.4f;
                rod->CatchFish();
                stage = Fight;
                break;
            case Fight: {
                ReelRollPanel* reel = ScriptsHandler::Instance()->reelRollPanel;
                reel->brake_value = 0.8f;
                reel->isRolling = true;
                if (++fightFrames == 20 && !fightShot) {
                    EXPECT_TRUE(game.Shot(out, "fish-on.png", error)) << error;
                    fightShot = true;
                }
                if (w.FindObjectOfType<CatchFishInfoPanel>()) {
                    reel->isRolling = false;
                    frames = 0;
                    stage = Panel;
                }
                break;
            }
            case Panel:
                if (frames == 60 * 4) {
                    EXPECT_TRUE(game.Shot(out, "catch-panel.png", error)) << error;
                    stage = Done;
                    w.Quit();
                }
                break;
            case Done: break;
        }
    };
    EXPECT_EQ(game.backend().Run(), 0);
    EXPECT_EQ(stage, Done);
}
