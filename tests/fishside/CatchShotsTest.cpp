// Pictures of a fight and of the catch panel for the README: run with LAKESIDE_SCREENSHOT_DIR
// set (skipped otherwise), e.g. LAKESIDE_SCREENSHOT_DIR=docs/screenshots
// build/tests/test_fishside --gtest_filter=CatchShots*
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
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

namespace {

// One fish of a weight hooked, fought and landed; the pictures are taken on the way.
struct Catch {
    // Also decides how the landed fish is presented: 0.6 in the hand, 2.4 in the gripper, 5.5 in
    // the view.
    float weight;
    const char* fightShot;  // null: none
    const char* panelShot;
    int panelFrames;  // after the landing
};

// Plays a whole catch as a small state machine run after every frame, because Run keeps control
// until the game quits. The stages only move forward, each waiting for the game to reach the state
// it needs.
void LandAndShoot(const char* out, const Catch& c) {
    test::GameWindow game;
    std::string startError;
    ASSERT_EQ(game.Start(11, 240, startError), test::GameWindow::Outcome::Ready) << startError;
    std::string error;
    game.EnterLocation(0);

    enum Stage { Walk, Cast, Hook, Fight, Panel, Done } stage = Walk;
    int frames = 0, fightFrames = 0;
    bool fightShot = false;
    // Captures the locals by reference, which holds because Run is called, and returns, within
    // this function.
    game.backend().afterFrame = [&](World& w, float) {
        ++frames;
        // Gives up after 12000 frames, so a stage that is never reached fails the test instead of
        // hanging it.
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
                    // Walks and stands in turns of 20 frames, for instance walking in frames 20 to
                    // 39 and standing in 40 to 59, because the angler gets ready only when
                    // standing still.
                    if ((frames / 20) % 2) input.SetAxis("Vertical", 1);
                    else input.ClearAxis("Vertical");
                }
                break;
            case Cast:
                if (rod && rod->rod_state == Rod::FISHING) stage = Hook;
                break;
            case Hook:
                // Sets the bite by hand, species 0 at the wanted weight, so the picture does not
                // depend on a random fish taking the bait.
                rod->isTake = true;
                rod->fishTakeID = 0;
                rod->fishTakeWeight = c.weight;
                rod->CatchFish();
                stage = Fight;
                break;
            case Fight: {
                ReelRollPanel* reel = ScriptsHandler::Instance()->reelRollPanel;
                // Set again on every frame of the fight to keep the reel turning until the fish is
                // in.
                reel->brake_value = 0.8f;
                reel->isRolling = true;
                if (++fightFrames == 20 && !fightShot && c.fightShot) {
                    EXPECT_TRUE(game.Shot(out, c.fightShot, error)) << error;
                    fightShot = true;
                }
                // The panel's appearance is the sign that the fish has been landed.
                if (w.FindObjectOfType<CatchFishInfoPanel>()) {
                    reel->isRolling = false;
                    // Counting starts over, so panelFrames is measured from the landing and not
                    // from the start of the game.
                    frames = 0;
                    stage = Panel;
                }
                break;
            }
            case Panel:
                if (frames == c.panelFrames) {
                    EXPECT_TRUE(game.Shot(out, c.panelShot, error)) << error;
                    stage = Done;
                    w.Quit();
                }
                break;
            case Done: break;
        }
    };
    EXPECT_EQ(game.backend().Run(), 0);
    // Giving up also ends the run, so only the stage proves that the panel picture was reached.
    EXPECT_EQ(stage, Done);
}

}  // namespace

// The fight, the catch panel, and the three ways a landed fish is shown by its weight.
TEST(CatchShots, FightCatchPanelAndLandings) {
    const char* out = test::GameWindow::PictureFolder();
    if (!out) GTEST_SKIP() << "set LAKESIDE_SCREENSHOT_DIR to make the pictures";
    // Every entry starts a game of its own; only the first also takes a picture of the fight, the
    // others pass null for it.
    for (const Catch& c : {Catch{2.4f, "fish-on.png", "catch-panel.png", 60 * 4}, Catch{0.6f, nullptr, "landing-hand.png", 60 * 4},
                           Catch{2.4f, nullptr, "landing-gripper.png", 60 * 4}, Catch{5.5f, nullptr, "landing-view.png", 60 * 4}}) {
        SCOPED_TRACE(c.panelShot);
        LandAndShoot(out, c);
    }
}
