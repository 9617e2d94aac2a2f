/*
 * Builds and drives the small world that the fishing tests share. SetUp opens a preferences store
 * and an empty world, Build fills that world with a catalog, terrain, panels and an angler, and
 * the stepping helpers then advance its clock. Build has to run before a test uses the scene
 * pointers, and again after a TearDown and SetUp within a test, because the old objects are gone
 * with their world.
 */
#include "FishingScene.h"

#include "core/LevelManager.h"
#include "fishing/FishingTemplates.h"
#include "fishing/FishingRope.h"
#include "platform/engine/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "support/TestBank.h"

namespace lakeside::test {

namespace {

Catalogs TestCatalog() {
    Catalogs c;
    GameRods rod;
    rod.name = "Test Rod";
    rod.model = "rod_universal";
    rod.maxRange = 30;
    rod.strength = 3;
    // Entry 1 starts as a copy of entry 0, so the rods differ only in model and range.
    c.gameRods = {rod, rod};
    c.gameRods[1].model = "rod_spinning";
    c.gameRods[1].maxRange = 20;
    GameReels reel;
    reel.model = "reel_spinning";
    reel.strength = 4;
    c.gameReels = {reel};
    GameLines line;
    line.model = "line_mono";
    line.tint = "#D8E0E0";
    line.strength = 2.5f;
    c.gameLines = {line, line};
    GameHooks hook;
    hook.model = "hook_bait";
    c.gameHooks = {hook, hook};
    GameFloats fl;
    fl.model = "float_waggler";
    fl.tint = "#E83A2A";
    c.gameFloats = {fl, fl};
    GameBaits worm;
    worm.model = "bait_earthworm";
    GameBaits spoon;
    spoon.model = "lure_spoon";
    spoon.isNaturalBait = false;
    spoon.typeOfLure = GameBaits::TypeLure::Sinking;
    c.gameBaits = {worm, spoon};
    c.LevelsExp = {0, 50, 80};
    c.LevelsRankingPoints = {0, 1, 2};
    c.fishLocation.resize(1);
    c.gameQuests.resize(1);
    c.locationsData.resize(1);
    return c;
}

}  // namespace

void FishingScene::SetUp() {
    RegisterFishingTemplates();
    Random::InitState(7);
    store = PreferencesStore::Open(dir.file("preferences.db"));
    PlayerPrefs::Use(store.get());
    world = std::make_unique<World>();
    physics = world->AddSystem(std::make_unique<PhysicsWorld>());
    InputSystem::Install(*world);
}

// The order matters: the world goes first, while preferences can still be written, and PlayerPrefs
// lets go of its raw store pointer before the store is destroyed.
void FishingScene::TearDown() {
    world.reset();
    PlayerPrefs::Use(nullptr);
    store.reset();
}

InputState& FishingScene::input() const { return InputSystem::Install(*world)->state; }

void FishingScene::Build(Vector3 at) {
    gm = world->CreateObject("GameManager")->AddComponent<GameManager>(TestCatalog());

    BuildTestBank(*world, kWater, Vector2(100, 140));

    GameObject* jetty = world->CreateObject("Jetty");
    jetty->tag = "Jetty";
    jetty->transform.localPosition = Vector3(0, -0.2f, 29);
    jetty->AddComponent<BoxCollider>()->size = Vector3(4, 1, 4);

    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();

    GameObject* hubObject = world->CreateObject("ScriptsHandler");
    hubObject->AddComponent<LevelManager>();
    hub = hubObject->AddComponent<ScriptsHandler>();

    castPanel = Template::Find("CastPanel").Instantiate(&canvas->transform)->GetComponent<CastPanel>();
    Template::Find("ReelRollPanel").Instantiate(&canvas->transform);
    GameObject* angler = Template::Find("MainPlayer").Instantiate();
    angler->transform.localPosition = at;
    player = angler->GetComponent<MainPlayer>();
    // The profile loads and the rig assembles half a second after the rod appears.
    Step(1.f);
}

void FishingScene::Step(float seconds) {
    // Rounds to whole frames: 0.1 s is 6.4 frames and runs 6, while 0.5 s is exactly 32.
    int n = static_cast<int>(seconds / kFrame + 0.5f);
    Frames(n);
}

void FishingScene::Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
}

void FishingScene::FixedSteps(int n) {
    // The small margin absorbs rounding in the summed clock, which could otherwise cost an extra
    // step. Advancing by half a fixed step at a time means no single advance can run two and
    // overshoot the target.
    double until = world->clock.fixedTime + n * world->clock.fixedDeltaTime - 1e-6;
    while (world->clock.fixedTime < until) world->Step(world->clock.fixedDeltaTime * 0.5f);
}

// Sets the released power directly, bypassing the gauge and the button. The world is not stepped
// afterwards, so the caller must step it for the cast to begin. A failed ASSERT leaves only this
// helper, and the calling test carries on.
void FishingScene::CastWithPower(float power) {
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::READY_FISHING; }, 2.f));
    castPanel->OutPower = power;
}

}  // namespace lakeside::test
