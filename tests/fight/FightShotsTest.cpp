// Pictures of a fight for the README: run with LAKESIDE_SCREENSHOT_DIR set (skipped
// otherwise), e.g. LAKESIDE_SCREENSHOT_DIR=docs/screenshots build/tests/test_fight
// --gtest_filter=FightShots*
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/CastPanel.h"
#include "fishing/FindNearWater.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameWindow.h"

using namespace lakeside;

TEST(FightShots, ABiteAndAFight) {
    const char* out = test::GameWindow::PictureFolder();
    if (!out) GTEST_SKIP() << "set LAKESIDE_SCREENSHOT_DIR to make the pictures";
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 5, 240);
    std::string error;
    game.EnterLocation(0);

    // The frame callback plays the fight as a chain of phases, each moving on to the next only
    // when its own condition is met, so a phase that gets stuck shows in the final check on Done.
    enum Phase { Walk, Cast, Wait, Bite, Fight, Done } phase = Walk;
    int frames = 0, phaseFrames = 0;
    game.backend().afterFrame = [&](World& w, float) {
        ++frames;
        ++phaseFrames;
        // The first 59 frames are left for the scene to start. Both counters run on meanwhile, so
        // Walk begins with phaseFrames at 60.
        if (frames < 60) return;
        ScriptsHandler* hub = ScriptsHandler::Instance();
        MainPlayer* p = hub ? hub->mainPlayer : nullptr;
        if (!p) return;
        Rod* rod = p->currentRodHandle;
        // The count restarts with each phase, and the next callback sees 1, so a test for 20 means
        // the twentieth frame of that phase.
        auto next = [&](Phase ph) {
            phase = ph;
            phaseFrames = 0;
        };
        switch (phase) {
            case Walk:
                if (p->playerMode == MainPlayer::READY_FISHING) {
                    next(Cast);
                } else if (phaseFrames % 3 == 0) {
                    // A quarter of a metre forward on every third frame, until the angler is close
                    // enough to the water to be ready.
                    Vector3 to = p->transform->position() + p->transform->forward() * 0.25f;
                    p->transform->SetPosition(to);
                    if (auto* rb = p->GetComponent<Rigidbody>()) rb->MovePosition(to);
                }
                break;
            case Cast:
                if (phaseFrames == 30 && hub->castPanel) hub->castPanel->OutPower = 0.7f;
                if (rod && rod->rod_state == Rod::FISHING) next(Wait);
                break;
            case Wait:
                if (phaseFrames == 60) {
                    // The bite is written into the rod by hand instead of waiting for one, with a
                    // fixed fish and weight.
                    rod->TakeFishDelay = 1000;
                    rod->isTake = true;
                    rod->fishTakeID = 0;
                    rod->fishTakeWeight = 4.2f;
                    next(Bite);
                }
                break;
            case Bite:
                if (phaseFrames == 20) {
                    // The picture has to come before TakeFish, which ends the bite it shows.
                    EXPECT_TRUE(game.Shot(out, "bite.png", error)) << error;
                    rod->TakeFish();
                    hub->reelRollPanel->isRolling = true;
                    next(Fight);
                }
                break;
            case Fight:
                // Twelve frames of reeling pass before the picture; Quit then lets Run return.
                if (phaseFrames == 12) {
                    EXPECT_TRUE(game.Shot(out, "fight.png", error)) << error;
                    next(Done);
                    w.Quit();
                }
                break;
            case Done:
                break;
        }
    };
    EXPECT_EQ(game.backend().Run(), 0);
    EXPECT_EQ(phase, Done);
}
