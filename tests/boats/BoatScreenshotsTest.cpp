// Pictures of the boats for the README. Runs only when asked to, with a display:
//   LAKESIDE_SCREENSHOT_DIR=docs/screenshots xvfb-run -s "-screen 0 1920x1080x24" test_boats --gtest_filter=BoatScreenshots*
#include <cstdlib>

#include "BoatScene.h"
#include "app/desktop/DesktopBackend.h"

namespace lakeside::test {

// Draws on the same scene as the trip test, but steps through DesktopBackend so that frames exist
// to save.
class BoatScreenshots : public BoatScene {
protected:
    // Steps before saving, so the picture shows the state after that many frames: the default 45
    // are 0.75 seconds. A failed save is an EXPECT, so the later pictures are still taken.
    void Shoot(DesktopBackend& desk, const std::string& name, int frames = 45) {
        for (int i = 0; i < frames; ++i) desk.StepAndDraw(1.f / 60.f);
        std::string error;
        EXPECT_TRUE(desk.SaveScreenshot((std::filesystem::path(outDir) / name).string(), error)) << error;
    }
    // Leaves both axes set on return, unlike Hold, so the boat is still under way in the picture
    // that follows. Another call with zeros lets go of the stick.
    void Drive(DesktopBackend& desk, float x, float y, float seconds) {
        ui->input().SetAxis("Vertical", y);
        ui->input().SetAxis("Horizontal", x);
        for (int i = 0; i < int(seconds * 60); ++i) desk.StepAndDraw(1.f / 60.f);
    }
    std::string outDir;
};

TEST_F(BoatScreenshots, BoatsOnTheWater) {
    const char* dirEnv = std::getenv("LAKESIDE_SCREENSHOT_DIR");
    std::string why;
    // An unset or empty folder skips the test before the display is even asked for.
    if (!dirEnv || !*dirEnv || !DesktopBackend::Available(why)) GTEST_SKIP() << "no screenshot folder or display";
    outDir = dirEnv;
    std::filesystem::create_directories(outDir);
    gm->_playerData.playerGoldCoins = 40;
    DesktopOptions o;
    o.width = 1920;
    o.height = 1080;
    o.vsync = false;
    DesktopBackend desk(*world, o);
    ASSERT_TRUE(desk.Init(why)) << why;
    Enter("Location_Poland");
    auto stages = Stages();
    ASSERT_EQ(stages.size(), 2u);
    // The order of the stages is not assumed; the moored boat tells which stage is which.
    BoatParking* rowing = stages[0]->_currentBoat->isMotorBoat ? stages[1] : stages[0];
    BoatParking* motor = rowing == stages[0] ? stages[1] : stages[0];

    WalkOnto(rowing);
    Shoot(desk, "boat-stage-licence.png");
    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Offer/BuyVisit"));
    Shoot(desk, "boat-stage-board.png", 10);
    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Owned/UseBoatButton"));
    Drive(desk, 0, 1, 10);
    Drive(desk, 1, 0, 2);
    Shoot(desk, "boat-rowing.png", 20);
    Drive(desk, 0, 0, 0.5f);

    // Stop and fish: a fight from the boat.
    player->SetControlBoat();
    // Gives up after 180 frames, 3 seconds, without failing here; the check for FISHING below
    // reports it.
    for (int i = 0; i < 180 && player->playerMode != MainPlayer::READY_FISHING; ++i) desk.StepAndDraw(1.f / 60.f);
    world->FindObjectOfType<CastPanel>(true)->OutPower = 0.6f;
    Rod* rod = player->currentRodHandle;
    for (int i = 0; i < 600 && rod->rod_state != Rod::FISHING; ++i) desk.StepAndDraw(1.f / 60.f);
    ASSERT_EQ(rod->rod_state, Rod::FISHING);
    for (int i = 0; i < 30; ++i) desk.StepAndDraw(1.f / 60.f);
    // The bite is set by hand, fish 0 at weight 3, so the picture does not wait for a random one.
    rod->isTake = true;
    rod->fishTakeID = 0;
    rod->fishTakeWeight = 3.f;
    rod->CatchFish();
    ReelRollPanel* reel = hub->reelRollPanel;
    reel->brake_value = 0.8f;
    for (int i = 0; i < 150; ++i) {
        // Set again before each frame, so rolling does not depend on what the last frame did to
        // the flag.
        reel->isRolling = true;
        desk.StepAndDraw(1.f / 60.f);
    }
    Shoot(desk, "boat-fight.png", 1);
    reel->isRolling = false;
    // Ends the fight before the boat is moved to the other stage.
    player->ResetRod();
    for (int i = 0; i < 30; ++i) desk.StepAndDraw(1.f / 60.f);

    // The motor boat, from its own stage.
    gm->_playerData.boatLicence = 1;
    // Alongside the stage, clear of the motor boat moored off its end.
    Vector3 dock = motor->transform->TransformPoint(Vector3(3, 0, -2));
    BoatPlastik* row = rowing->_currentBoat;
    // Takes x and z from the dock but keeps the boat's own height, so it stays at the level it
    // floats at.
    row->body->MovePosition(Vector3(dock.x, row->transform->position().y, dock.z));
    for (int i = 0; i < 10; ++i) desk.StepAndDraw(1.f / 60.f);
    // With the angler aboard, this same button puts him ashore at the motor boat's stage.
    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Owned/UseBoatButton"));
    for (int i = 0; i < 60; ++i) desk.StepAndDraw(1.f / 60.f);
    WalkOnto(rowing);  // away from the stage and back, as the panel waits for
    WalkOnto(motor);
    // The panel has to be open again, or the next click would find no button.
    ASSERT_TRUE(motor->uiCurrentPanel);
    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Owned/UseBoatButton"));
    Drive(desk, 0, 1, 5);
    Drive(desk, -1, 1, 1.5f);
    Shoot(desk, "boat-motor.png", 10);
    Drive(desk, 0, 0, 0.1f);
}

}  // namespace lakeside::test
