// Boats on a shipped location: buy the licence at a landing stage, board, row out, stop and
// fish, land at another stage; a motor boat that cannot reach dry land; the premium boat.
#include "BoatScene.h"
#include "platform/render/ParticleSystem.h"

namespace lakeside::test {

// One long trip in which each part starts from the state the part before it left: the licence, the
// boat boarded, the place it was rowed to. Steps that later ones rely on are therefore ASSERTs,
// while plain facts about the state are EXPECTs. A new check that moves the boat or spends gold
// changes what follows.
TEST_F(BoatScene, BuyBoardRowOutFishAndGoAshoreAtAnotherStage) {
    // Enough for a visit but short of the 99 for good, so one purse covers both outcomes: the
    // refusal leaves 50, the visit then leaves 48.
    gm->_playerData.playerGoldCoins = 50;
    Enter("Location_Poland");
    auto stages = Stages();
    ASSERT_EQ(stages.size(), 2u);
    BoatParking* rowing = stages[0]->_currentBoat->isMotorBoat ? stages[1] : stages[0];
    BoatParking* motor = rowing == stages[0] ? stages[1] : stages[0];
    BoatPlastik* boat = rowing->_currentBoat;
    EXPECT_GE(Depth(boat->transform->position()), 1.f) << "moored in deep water";

    WalkOnto(rowing);
    ASSERT_TRUE(rowing->uiCurrentPanel) << "walking into the zone opens the panel";
    GameObject* panel = rowing->uiCurrentPanel.get();
    // Offer and Owned take turns on the same panel: without a licence the first shows, and after
    // the purchase below the second.
    EXPECT_TRUE(ui->Find("Canvas/BoatParkingPanel/Offer")->activeInHierarchy());
    EXPECT_FALSE(ui->Find("Canvas/BoatParkingPanel/Owned")->activeInHierarchy());

    // For good costs 99 gold: refused with a message, nothing paid.
    size_t messages = gm->_playerData.PlayerMessges.size();
    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Offer/BuyForGood"));
    EXPECT_EQ(gm->_playerData.playerGoldCoins, 50);
    EXPECT_EQ(gm->_playerData.boatLicence, 0);
    EXPECT_EQ(gm->_playerData.PlayerMessges.size(), messages + 1) << "too few gold coins says so";
    gm->_playerData.PlayerMessges.clear();
    ui->Step(2);

    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Offer/BuyVisit"));
    EXPECT_EQ(gm->_playerData.playerGoldCoins, 48);
    // The visit is kept as a flag on this stage and not in the player data, which is why
    // boatLicence stays 0 and the other stage still refuses.
    EXPECT_TRUE(rowing->isOneUseLicence);
    EXPECT_EQ(gm->_playerData.boatLicence, 0) << "a visit's licence is not stored";
    EXPECT_FALSE(motor->HasLicence()) << "and is not valid at another stage";
    EXPECT_TRUE(ui->Find("Canvas/BoatParkingPanel/Owned")->activeInHierarchy());

    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Owned/UseBoatButton"));
    ui->Step(2);
    EXPECT_FALSE(rowing->uiCurrentPanel);
    (void)panel;
    ASSERT_EQ(hub->BoardObject.get(), boat->gameObject);
    EXPECT_TRUE(hub->isBoatControlPlayer);
    // Boarding swaps the view: the boat's camera goes on, the head camera goes off, and
    // Camera::main must follow.
    EXPECT_TRUE(boat->boatCamera->enabled());
    EXPECT_FALSE(player->headCamera->enabled());
    EXPECT_EQ(Camera::main(), boat->boatCamera);

    // Row straight out: the strokes of the rowing animation push the boat.
    Vector3 from = boat->transform->position();
    Hold("Vertical", 1, 12);
    Vector3 to = boat->transform->position();
    // Measured on x and z alone, so that bobbing does not count as distance. More than 6 units in
    // 12 seconds means at least half a unit a second on average.
    EXPECT_GT(glm::distance(Vector2(from.x, from.z), Vector2(to.x, to.z)), 6.f);
    // Allows the hull from 0.02 below the water level to 0.22 above it.
    EXPECT_NEAR(to.y, Rod::WaterLevel() + 0.1f, 0.12f) << "the hull floats at its draft";
    EXPECT_EQ(player->playerMode, MainPlayer::IDLE);
    EXPECT_NEAR(glm::distance(player->transform->position(), boat->playerPoint->position()), 0, 0.05f) << "the angler rides along";

    // Under way the boat leaves rings astern; a splash near the camera sits on the water, small.
    ui->input().SetAxis("Vertical", 1);
    // The axis is still held when the wake is checked, since the foam belongs to a boat under way.
    ui->Step(120);
    EXPECT_TRUE(boat->wake->isPlaying()) << "foam astern while under way";
    ui->input().ClearAxis("Vertical");
    Camera* eye = Camera::main();
    // Four units ahead keeps the splash well inside the 10 that the scale check below requires. It
    // is then placed 1 above the water, so the height check proves that the splash moved itself
    // down.
    Vector3 ahead = eye->transform->position() + eye->transform->forward() * 4.f;
    GameObject* splash = hub->waterPluskPrefab.Instantiate();
    ASSERT_NE(splash, nullptr);
    splash->transform.SetPosition(Vector3(ahead.x, Rod::WaterLevel() + 1.f, ahead.z));
    ui->Step(2);
    EXPECT_NEAR(splash->transform.position().y, Rod::WaterLevel(), 1e-3f);
    // Taken after the splash has dropped to the water, as the scale goes by the distance from
    // there: at 4 units it would be 0.2.
    float d = glm::distance(splash->transform.position(), eye->transform->position());
    ASSERT_LT(d, 10.f);
    EXPECT_NEAR(splash->transform.localScale.x, d * 0.05f, 0.01f) << "scaled down by its distance (the boat drifts a little)";

    // Stop steering and fish from the boat.
    player->SetControlBoat();
    ui->Step(30);
    EXPECT_FALSE(hub->isBoatControlPlayer);
    EXPECT_TRUE(player->headCamera->enabled());
    EXPECT_FALSE(boat->boatCamera->enabled());
    // Waits up to 120 steps, 2 seconds, and leaves as soon as the rod is ready; the ASSERT after
    // it tells a timeout from success.
    for (int i = 0; i < 120 && player->playerMode != MainPlayer::READY_FISHING; ++i) ui->Step();
    ASSERT_EQ(player->playerMode, MainPlayer::READY_FISHING) << "water all around: ready to cast";
    world->FindObjectOfType<CastPanel>(true)->OutPower = 0.5f;
    Rod* rod = player->currentRodHandle;
    for (int i = 0; i < 600 && rod->rod_state != Rod::FISHING; ++i) ui->Step();
    ASSERT_EQ(rod->rod_state, Rod::FISHING) << "the cast from the boat lands in the water";
    ui->Step(6);
    // Stages a bite by hand, with the fish and its weight fixed, so that the fight does not depend
    // on a random one.
    rod->isTake = true;
    rod->fishTakeID = 0;
    rod->fishTakeWeight = 1.5f;
    rod->CatchFish();
    ASSERT_TRUE(rod->fish);
    ReelRollPanel* reel = hub->reelRollPanel;
    reel->brake_value = 0.8f;
    CatchFishInfoPanel* caught = nullptr;
    // Up to 7200 steps, two minutes of game time. The loop ends when the catch panel appears, or
    // early when the fish is gone without one, so a lost fish fails at the ASSERT below without
    // waiting out the time.
    for (int i = 0; i < 60 * 120 && !caught; ++i) {
        reel->isRolling = true;
        ui->Step();
        caught = world->FindObjectOfType<CatchFishInfoPanel>();
        // Looks at caught as well, because the rod may already be empty in the step in which the
        // panel appears; that is a landing and not a loss.
        if (!rod->fish && !caught) break;
    }
    reel->isRolling = false;
    ASSERT_NE(caught, nullptr) << "the fish is landed into the boat";
    // The panel goes through its stages first; Release is called after it reaches Done or after 5
    // seconds.
    for (int i = 0; i < 60 * 5 && caught->viewStage != CatchFishInfoPanel::Done; ++i) ui->Step();
    ui->Step();
    caught->Release();
    ui->Step(20);
    EXPECT_EQ(gm->_playerData.playerTotalFish, 1);
    EXPECT_EQ(hub->BoardObject.get(), boat->gameObject) << "still in the boat after the catch";

    // Come alongside the motor boat's stage: its panel offers to go ashore there.
    gm->_playerData.boatLicence = 1;  // held for good now; the panel shows its controls at once
    Vector3 dock = motor->transform->position();
    Vector3 alongside(dock.x, boat->transform->position().y, dock.z);
    // Body and transform are both moved, so that physics and scene agree on the place from the
    // first step. The height stays the boat's own.
    boat->body->MovePosition(alongside);
    boat->transform->SetPosition(alongside);
    ui->Step(10);
    ASSERT_TRUE(motor->uiCurrentPanel);
    EXPECT_TRUE(ui->Find("Canvas/BoatParkingPanel/Owned")->activeInHierarchy());
    // The button that boards a boat also lands the angler when he is already in one, here at a
    // stage that is not the boat's own.
    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Owned/UseBoatButton"));
    ui->Step(5);
    EXPECT_FALSE(hub->BoardObject);
    EXPECT_FALSE(boat->boatCamera->enabled()) << "the boat the angler was in lets its camera go";
    EXPECT_TRUE(player->headCamera->enabled());
    // Landing undoes what boarding did: the angler stands at the stage's spawn point, has no
    // parent, and his body is moved by physics again.
    EXPECT_LT(glm::distance(player->transform->position(), motor->spawnPlayerTerrain->position()), 0.5f);
    EXPECT_FALSE(player->gameObject->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(player->transform->parent(), nullptr);
    // A second of physics: had the deck not held him, he would have sunk by now.
    ui->Step(60);
    EXPECT_GT(player->transform->position().y - Rod::WaterLevel(), 0.9f) << "standing on the deck, not in the lake";

    // Back at the first stage, its boat is fetched from where it was left.
    WalkOnto(rowing);
    ASSERT_TRUE(rowing->uiCurrentPanel);
    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Owned/UseBoatButton"));
    // Few steps, so that drift cannot carry the boat far from its start before the distance is
    // measured.
    ui->Step(3);
    EXPECT_EQ(hub->BoardObject.get(), boat->gameObject);
    EXPECT_LT(glm::distance(boat->transform->position(), boat->startPosition), 0.5f);
}

// The depth under the boat is sampled after each step and not just at the end, because the hull
// could touch the bank and come off again in between.
TEST_F(BoatScene, AMotorBoatNeverRunsAground) {
    // Set before the location is built, so the stage's panel shows its boarding button with no
    // purchase.
    gm->_playerData.boatLicence = 1;
    Enter("Location_Canada");
    BoatParking* stage = nullptr;
    // Would keep the last motor stage if there were several; the ASSERT below catches a location
    // without one.
    for (BoatParking* s : Stages())
        if (s->_currentBoat->isMotorBoat) stage = s;
    ASSERT_NE(stage, nullptr);
    WalkOnto(stage);
    ASSERT_TRUE(stage->uiCurrentPanel);
    ASSERT_TRUE(ui->Click("Canvas/BoatParkingPanel/Owned/UseBoatButton"));
    BoatPlastik* boat = stage->_currentBoat;
    ASSERT_EQ(hub->BoardObject.get(), boat->gameObject);

    // Full throttle astern, back toward the bank, then ahead in a wide turn.
    float shallowest = 100;
    bool engine = false;
    ui->input().SetAxis("Vertical", -1);
    // 20 seconds astern, 1200 steps, then 30 seconds ahead, 1800 steps, both feeding the same
    // minimum.
    for (int i = 0; i < 60 * 20; ++i) {
        ui->Step();
        shallowest = std::min(shallowest, Depth(boat->transform->position()));
        // Remembers that the engine was heard in at least one step, so a moment of silence does
        // not matter.
        engine = engine || boat->audio[0]->isPlaying();
    }
    EXPECT_TRUE(engine);
    // Read while the stick is still full astern, before the axes change.
    EXPECT_NEAR(boat->audio[0]->pitch, 1.2f, 1e-4f);
    ui->input().SetAxis("Vertical", 1);
    ui->input().SetAxis("Horizontal", 1);
    for (int i = 0; i < 60 * 30; ++i) {
        ui->Step();
        shallowest = std::min(shallowest, Depth(boat->transform->position()));
    }
    ui->input().ClearAxis("Vertical");
    ui->input().ClearAxis("Horizontal");
    EXPECT_GT(shallowest, 0.3f) << "the hull stays off the bank";
    EXPECT_NEAR(boat->transform->position().y, Rod::WaterLevel() + 0.1f, 0.15f);
    // The axes are already clear; these steps give the boat time to notice and stop the sound.
    ui->Step(10);
    EXPECT_FALSE(boat->audio[0]->isPlaying()) << "no stick, no engine";

    // The restart button puts the angler ashore and the boat back at its stage.
    player->RestartBoat();
    ui->Step(5);
    EXPECT_FALSE(hub->BoardObject);
    EXPECT_LT(glm::distance(boat->transform->position(), boat->startPosition), 0.3f);
}

// No stage, licence or button comes into it: Enter alone must leave the angler seated. Restarting
// differs from the motor boat above, where the angler is put ashore.
TEST_F(BoatScene, ThePremiumBoatStartsWithTheAnglerAboardAndRestartsInPlace) {
    Enter("Location_Norway");
    auto* premium = world->FindObjectOfType<Motoboat_premium>();
    ASSERT_NE(premium, nullptr);
    EXPECT_EQ(hub->BoardObject.get(), premium->gameObject);
    EXPECT_EQ(player->transform->parent(), premium->playerPoint);
    EXPECT_TRUE(premium->body->isKinematic) << "it holds still while the angler fishes";

    player->SetControlBoat();
    // Taken before the first step under control, so it is the place the restart must bring the
    // boat back to.
    Vector3 start = premium->transform->position();
    Hold("Vertical", 1, 6);
    // Proves that the boat really left, as otherwise the restart check below would pass without
    // any move.
    EXPECT_GT(glm::distance(premium->transform->position(), start), 5.f);
    EXPECT_TRUE(premium->boatCamera->enabled());
    EXPECT_TRUE(premium->hands[0]->activeSelf());

    player->RestartBoat();
    ui->Step(5);
    EXPECT_LT(glm::distance(premium->transform->position(), start), 0.3f);
    EXPECT_EQ(hub->BoardObject.get(), premium->gameObject) << "the angler stays in the seat";
    // Still a child of the seat, so he moved back with the boat.
    EXPECT_EQ(player->transform->parent(), premium->playerPoint);
}

}  // namespace lakeside::test
