// Cost of one fixed step of a shipped location with the angler fishing from a boat that is
// still moving: the hull's buoyancy and depth probes on top of the rig on the water.
// Run with --benchmark_repetitions=20 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/CatalogLoader.h"
#include "core/GameManager.h"
#include "fishing/BoatPlastik.h"
#include "fishing/CastPanel.h"
#include "fishing/FishModels.h"
#include "fishing/FishingTemplates.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "fishing/ScriptsHandler.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "world/BoatParking.h"
#include "world/LocationScene.h"

using namespace lakeside;

namespace {

void BM_FixedStepFishingFromAMovingBoat(benchmark::State& state) {
    Log::SetLevel("warn");
    auto dir = std::filesystem::temp_directory_path() / "lakeside-boat-bench";
    // Preferences left by an earlier run would change the starting state, so the folder is emptied
    // before the store is opened.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto store = PreferencesStore::Open((dir / "preferences.db").string());
    PlayerPrefs::Use(store.get());
    RegisterFishingTemplates();
    // The fixed seed makes separate runs draw the same random sequence, which keeps their timings
    // comparable.
    Random::InitState(1);
    {
        // The world lives in its own block so that it is destroyed while the preferences store is
        // still installed.
        World world;
        world.AddSystem(std::make_unique<PhysicsWorld>());
        InputState& input = InputSystem::Install(world)->state;
        auto* gm = world.CreateObject("GameManager")->AddComponent<GameManager>(CatalogLoader::Load(LAKESIDE_SOURCE_CONTENT));
        FishModels::RegisterAll(gm->gameFish);
        LocationScene::LoadLayouts(LAKESIDE_SOURCE_CONTENT);
        world.Step(0.02f);
        // The licence is granted before the location is built and before the boat is taken, so
        // code that checks it during either already sees it.
        gm->_playerData.boatLicence = 1;
        LocationScene::Build(world, 0);
        for (int i = 0; i < 5; ++i) world.Step(0.02f);
        auto* player = world.FindObjectOfType<MainPlayer>();
        BoatParking* stage = world.FindObjectOfType<BoatParking>();
        if (!player || !stage) {
            state.SkipWithError("no landing stage on the first location");
            return;
        }
        stage->UseBoat();
        BoatPlastik* boat = stage->_currentBoat;
        input.SetAxis("Vertical", 1);
        // 500 steps of 0.02 s give ten simulated seconds with the axis held, taking the boat off
        // the landing stage before the cast.
        for (int i = 0; i < 500; ++i) world.Step(0.02f);
        input.ClearAxis("Vertical");
        player->SetControlBoat();
        for (int i = 0; i < 200 && player->playerMode != MainPlayer::READY_FISHING; ++i) world.Step(0.02f);
        world.FindObjectOfType<CastPanel>(true)->OutPower = 0.5f;
        Rod* rod = player->currentRodHandle;
        // The wait is capped at 600 steps, twelve simulated seconds, and a null rod ends it at
        // once; the check below turns either outcome into an error, so the timed loop runs only
        // with the rig fishing.
        for (int i = 0; i < 600 && rod && rod->rod_state != Rod::FISHING; ++i) world.Step(0.02f);
        if (!rod || rod->rod_state != Rod::FISHING) {
            state.SkipWithError("the cast from the boat did not land");
            return;
        }
        // The heading is read once, so the push keeps this world direction even if the hull turns
        // later. At 0.4 units a second the boat covers about 0.008 units per step.
        Vector3 drift = boat->transform->forward() * 0.4f;
        for (auto _ : state) {
            // Setting the velocity again before each step stops drag from bringing the hull to
            // rest over a long run, which would make later iterations cheaper than the first. The
            // call itself is part of the measured time.
            boat->body->SetVelocity(drift);  // the boat keeps drifting while the rig fishes
            world.Step(0.02f);
        }
    }
    // The store is a local of this function, so the global pointer is cleared before the store
    // goes away.
    PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_FixedStepFishingFromAMovingBoat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
